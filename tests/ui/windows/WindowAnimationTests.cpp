// The six animators, stepped by exact milliseconds of the tween system: when each one's sound
// plays and its callbacks run (the timing table of WindowAnimations.h), zero durations, empty
// lists, a position list that is too short, the values they leave behind.
#include "tests/ui/windows/WindowsHarness.h"

#include "platform/audio/AudioClip.h"
#include "platform/ui/Graphic.h"
#include "ui/windows/animations/WindowAnimations.h"

#include <gmock/gmock.h>

namespace WindowsTest {
namespace {

using namespace UI::Windows::Animations;
using Core::UI::Windows::WindowAnimator;
using Engine::Vector2;
using Engine::Vector3;

// The builders below are used by the cases' functions, so they are public.
class Animators : public WindowsFixture {
public:
    void SetUp() override {
        WindowsFixture::SetUp();
        AddMutedAudio();
        clip = Engine::AudioClip::Create("Click", 1, 8000, std::vector<float>(80, 0.0f));
    }
    // Updates the tweens directly without running a frame, so whatever waits for the end of a
    // frame, such as a destroyed object, needs runtime->Step() as well.
    void StepMs(int ms) { Engine::TweenManager::Of(*runtime).Update(static_cast<float>(ms) / 1000.0f); }

    // A window object with a canvas group; it wakes when Activate is called.
    std::shared_ptr<Engine::GameObject> NewWindow() {
        // Replaces window and group, which the builders below work on, so everything built
        // afterwards belongs to the newest window. It stays inactive so that an animator's fields
        // can be filled before its wake reads them.
        window = Child(manager->GetGameObject(), "Window");
        window->SetActive(false);
        group = window->AddComponent<Engine::CanvasGroup>();
        return window;
    }
    std::shared_ptr<Engine::RectTransform> Element(const std::string& name) {
        return Child(window, name)->GetComponent<Engine::RectTransform>();
    }
    // Starts inactive; the cover animation is expected to switch it on when it appears and off
    // again at its end.
    std::shared_ptr<Engine::Image> Backdrop() {
        auto object = Child(window, "Backdrop");
        object->SetActive(false);
        return object->AddComponent<Engine::Image>();
    }
    std::shared_ptr<Engine::CanvasGroup> Item(const std::string& name) {
        return Child(window, name)->AddComponent<Engine::CanvasGroup>();
    }
    // Both clips are the same, so opening and closing leave the same "sound" entry in events. Call
    // it before the window is activated, or the animator would wake without its fields.
    template <typename T>
    std::shared_ptr<T> Animator() {
        auto animator = window->AddComponent<T>();
        animator->openWindowClip = clip;
        animator->closeWindowClip = clip;
        return animator;
    }
    // Writes into the list that also receives the sounds, which makes the order of sound and
    // callback visible.
    Core::UI::Windows::WindowCallback Note(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }

    std::shared_ptr<Engine::AudioClip> clip;
    std::shared_ptr<Engine::GameObject> window;
    std::shared_ptr<Engine::CanvasGroup> group;
};

// Every animator, built with durations whose callbacks fall at distinct times.
struct TimingCase {
    const char* name;
    // Builds on the fixture's current window, so NewWindow has to come first and activation after
    // it.
    std::function<std::shared_ptr<WindowAnimator>(Animators&)> make;
    int appearMs;     // when Appear's callback runs (0: inside the call)
    int disappearMs;  // when Disappear's callback runs
    bool soundAtEnd;  // the sound comes just before the callback, not at the start
};

std::shared_ptr<WindowAnimator> MakeFade(Animators& f) {
    auto a = f.Animator<FadeWindowAnimation>();
    a->content = f.group;  // fadeDuration 0.4 by default
    return a;
}
// fadeDuration is the length of one half: 250 ms to cover, then the content is switched, then 250
// ms to uncover, 500 ms in all.
std::shared_ptr<WindowAnimator> MakeFadeInFadeOut(Animators& f) {
    auto a = f.Animator<FadeInFadeOutWindowAnimation>();
    a->background = f.Backdrop();
    a->content = f.Element("Content")->GetGameObject();
    a->fadeDuration = 0.25f;
    a->fadeInValue = 1.0f;
    return a;
}
// Appear's callback runs inside the call although the panel still has 300 ms to travel;
// Disappear's waits for the move to end.
std::shared_ptr<WindowAnimator> MakeMove(Animators& f) {
    auto a = f.Animator<MoveWindowAnimation>();
    a->target = f.Element("Panel");
    a->moveDuration = 0.3f;
    a->moveStartPosition = {0, 1000, 0};
    a->moveEndPosition = {0, -1000, 0};
    return a;
}
// The three position lists run parallel to elements and need an entry for each. The third element
// starts at 2 x 0.1 s and moves for 0.2 s, hence 0.4 s. Appearing, the 0.5 s fade runs alongside
// and decides the end (500 ms); disappearing, the 0.2 s fade follows the moves (600 ms).
std::shared_ptr<WindowAnimator> MakeMoveElements(Animators& f) {
    auto a = f.Animator<MoveElementsWindowAnimation>();
    a->content = f.group;
    for (int i = 0; i < 3; ++i) {
        a->elements.push_back(f.Element("Row" + std::to_string(i)));
        a->startPositions.push_back({-500.0f, i * 100.0f, 0});
        a->defaultPositions.push_back({0, i * 100.0f, 0});
        a->endPositions.push_back({500.0f, i * 100.0f, 0});
    }
    a->moveDuration = 0.2f;
    a->moveInterval = 0.1f;  // the moves take 0.4 s; the fade in 0.5 s, the fade out 0.2 s
    return a;
}
// Scaling and fading run together, so the longer one sets the callback's time: 300 ms, not 300 +
// 200.
std::shared_ptr<WindowAnimator> MakeScale(Animators& f) {
    auto a = f.Animator<ScaleWindowAnimation>();
    a->background = f.Backdrop();
    a->scaleDuration = 0.3f;
    a->scaleValue = {1, 1};
    a->fadeDuration = 0.2f;
    a->fadeInValue = 0.6f;
    return a;
}
// The vanishing list is separate from the appearing one: it runs backwards and leaves out Item0.
// Its second item starts at 100 ms and the callback is due at 500 ms, so one item takes 400 ms.
std::shared_ptr<WindowAnimator> MakeAppearingSequence(Animators& f) {
    auto a = f.Animator<AppearingSequenceWindowAnimation>();
    for (int i = 0; i < 3; ++i) a->appearingItems.push_back(f.Item("Item" + std::to_string(i)));
    a->disappearingItems = {a->appearingItems[2], a->appearingItems[1]};  // the last starts at 0.1 s
    return a;
}

const TimingCase kTimings[] = {
    {"Fade", MakeFade, 400, 400, false},
    {"FadeInFadeOut", MakeFadeInFadeOut, 500, 500, true},
    {"Move", MakeMove, 0, 300, false},
    {"MoveElements", MakeMoveElements, 500, 600, false},
    {"Scale", MakeScale, 300, 300, false},
    {"AppearingSequence", MakeAppearingSequence, 600, 500, false},
};

// Brackets each callback to the millisecond: nothing at one millisecond before its time, there at
// its time, and no second call within another second. For Fade that means checks at 399, 400 and
// 1400 ms.
TEST_F(Animators, SoundAndCallbackComeWhenTheTimingTableSays) {
    for (const auto& c : kTimings) {
        for (bool appear : {true, false}) {
            // Every combination gets a new fixture, which empties events and drops tweens left
            // from the run before.
            TearDown();
            SetUp();
            NewWindow();
            auto animator = c.make(*this);
            window->SetActive(true);
            int at = appear ? c.appearMs : c.disappearMs;
            SCOPED_TRACE(std::string(c.name) + (appear ? " Appear" : " Disappear"));
            if (appear)
                animator->Appear(Note("callback"));
            else
                animator->Disappear(Note("callback"));
            std::vector<std::string> soundFirst = {"sound"};
            if (at == 0) {
                EXPECT_THAT(events, ::testing::ElementsAre("sound", "callback"));
                continue;
            }
            // Checked before any tween update, so a sound at the start must come from within the
            // call itself.
            EXPECT_EQ(events, c.soundAtEnd ? std::vector<std::string>{} : soundFirst);
            StepMs(at - 1);
            EXPECT_EQ(events, c.soundAtEnd ? std::vector<std::string>{} : soundFirst);
            StepMs(1);
            EXPECT_THAT(events, ::testing::ElementsAre("sound", "callback"));
            StepMs(1000);
            EXPECT_EQ(events.size(), 2u);
        }
    }
}

// A zero duration does not make the callback synchronous: it stays out of the call and runs at the
// next update, however short, and then once only. Callers can thus rely on Appear and Disappear
// returning first with these animators.
TEST_F(Animators, ZeroDurationsAndEmptyListsEndAtTheNextTweenUpdate) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<WindowAnimator>(Animators&)> make;
    } cases[] = {
        {"Fade", [](Animators& f) {
             // The cast is unchecked but matches, since MakeFade creates exactly this type; the
             // field is changed while the window is still inactive.
             auto a = std::static_pointer_cast<FadeWindowAnimation>(MakeFade(f));
             a->fadeDuration = 0;
             return std::shared_ptr<WindowAnimator>(a);
         }},
        {"FadeInFadeOut", [](Animators& f) {
             auto a = std::static_pointer_cast<FadeInFadeOutWindowAnimation>(MakeFadeInFadeOut(f));
             a->fadeDuration = 0;
             return std::shared_ptr<WindowAnimator>(a);
         }},
        {"MoveElements without elements", [](Animators& f) {
             auto a = f.Animator<MoveElementsWindowAnimation>();
             a->content = f.group;
             // Without elements the fades alone would give the step its length, so both have to be
             // zero too.
             a->fadeInDuration = a->fadeOutDuration = 0;
             return std::shared_ptr<WindowAnimator>(a);
         }},
        {"Scale", [](Animators& f) {
             auto a = std::static_pointer_cast<ScaleWindowAnimation>(MakeScale(f));
             a->scaleDuration = a->fadeDuration = 0;
             return std::shared_ptr<WindowAnimator>(a);
         }},
        {"AppearingSequence without items", [](Animators& f) {
             return std::shared_ptr<WindowAnimator>(f.Animator<AppearingSequenceWindowAnimation>());
         }},
    };
    for (const auto& c : cases) {
        for (bool appear : {true, false}) {
            TearDown();
            SetUp();
            SCOPED_TRACE(std::string(c.name) + (appear ? " Appear" : " Disappear"));
            NewWindow();
            auto animator = c.make(*this);
            window->SetActive(true);
            int calls = 0;
            auto callback = [&calls] { ++calls; };
            if (appear)
                animator->Appear(callback);
            else
                animator->Disappear(callback);
            EXPECT_EQ(calls, 0);
            StepMs(1);
            EXPECT_EQ(calls, 1);
            StepMs(100);
            EXPECT_EQ(calls, 1);
        }
    }
}

TEST_F(Animators, APositionListShorterThanTheElementsEndsTheStepWithoutItsCallback) {
    NewWindow();
    auto animator = std::static_pointer_cast<MoveElementsWindowAnimation>(MakeMoveElements(*this));
    window->SetActive(true);
    // Shortened after the wake, so that the failure comes from Appear.
    animator->defaultPositions.pop_back();
    int calls = 0;
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well. Its
    // element number counts from 0, so element 2 is the third.
    try {
        animator->Appear([&calls] { ++calls; });
        ADD_FAILURE() << "Appear went through with two positions for three elements";
    } catch (const Engine::IndexError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("defaultPositions has 2 entries, element 2 has none"));
    }
    // Far beyond the 500 ms a complete Appear takes, so a callback left over from the failed step
    // would have shown itself.
    StepMs(2000);
    EXPECT_EQ(calls, 0);

    // Short start positions fail the wake itself: the animator is left out, with the reason logged.
    NewWindow();
    auto broken = std::static_pointer_cast<MoveElementsWindowAnimation>(MakeMoveElements(*this));
    // Before activation this time, because the wake already uses the start positions. The failure
    // does not come out of SetActive as an exception; it is kept in WakeFailed and logged.
    broken->startPositions.resize(1);
    window->SetActive(true);
    EXPECT_TRUE(broken->WakeFailed());
    EXPECT_THAT(::testing::PrintToString(logs.Texts(Engine::LogLevel::Error)), ::testing::HasSubstr("startPositions has 1 entries"));
}

TEST_F(Animators, MoveElementsStaggersByTheIntervalAndZeroMovesThemTogether) {
    // Unset easing is the default OutQuad: share = t (2 - t) at t = elapsed / 0.2 s.
    const struct {
        float interval;
        // At 150 ms with interval 0.1 the first element has t = 0.75, share 0.9375, x = -31.25;
        // the second has run 50 ms, t = 0.25, share 0.4375, x = -281.25; the third starts at 200
        // ms and still stands at -500.
        float expectedX[3];  // at 150 ms, from -500 to 0
    } cases[] = {
        {0.1f, {-500.0f * (1 - 0.9375f), -500.0f * (1 - 0.4375f), -500.0f}},
        {0.0f, {-500.0f * (1 - 0.9375f), -500.0f * (1 - 0.9375f), -500.0f * (1 - 0.9375f)}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        NewWindow();
        auto animator = std::static_pointer_cast<MoveElementsWindowAnimation>(MakeMoveElements(*this));
        animator->moveInterval = c.interval;
        window->SetActive(true);
        StepMs(1);  // the wake's zero-length fade; the elements stand at their start places
        for (const auto& e : animator->elements) EXPECT_FLOAT_EQ(e->AnchoredPosition().x, -500.0f);
        // An empty callback is accepted.
        animator->Appear({});
        StepMs(150);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(animator->elements[i]->AnchoredPosition().x, c.expectedX[i], 1e-3) << "interval " << c.interval << " element " << i;
    }
}

// Four windows follow one another in one fixture. Earlier ones are not destroyed, so the updates
// go on reaching them, but the checks look at the newest.
TEST_F(Animators, WakeStatesAndWhatTheAnimationsLeaveBehind) {
    NewWindow();
    auto scale = std::static_pointer_cast<ScaleWindowAnimation>(MakeScale(*this));
    // Different values for x and y, so that swapped axes would be noticed.
    scale->unscaleValue = {0.5f, 0.25f};
    window->SetActive(true);
    EXPECT_EQ(window->GetTransform().LocalScale(), Vector3(0.5f, 0.25f, 0.0f));  // widened with z = 0
    scale->Appear({});
    // The 200 ms fade is over by then as well, so scale and backdrop alpha can both be read at
    // their final values.
    StepMs(300);
    EXPECT_EQ(window->GetTransform().LocalScale(), Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(scale->background->Alpha(), 0.6f);

    NewWindow();
    auto fade = std::static_pointer_cast<FadeWindowAnimation>(MakeFade(*this));
    window->SetActive(true);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);  // the wake's fade has no duration: it lands at the next update
    StepMs(1);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);

    NewWindow();
    auto cover = std::static_pointer_cast<FadeInFadeOutWindowAnimation>(MakeFadeInFadeOut(*this));
    window->SetActive(true);
    // The wake hides the content, and it stays hidden until the cover is complete.
    EXPECT_FALSE(cover->content->ActiveSelf());
    cover->Appear({});
    EXPECT_TRUE(cover->background->GetGameObject()->ActiveSelf());
    StepMs(250);  // covered: the content is shown, the cover fades back
    EXPECT_TRUE(cover->content->ActiveSelf());
    StepMs(250);
    EXPECT_FALSE(cover->background->GetGameObject()->ActiveSelf());

    NewWindow();
    auto move = std::static_pointer_cast<MoveWindowAnimation>(MakeMove(*this));
    window->SetActive(true);
    move->Appear({});
    EXPECT_EQ(move->target->AnchoredPosition(), Vector2(0, 1000));
    StepMs(150);  // InOutQuad at half way
    // Half way from 1000 is 500, so the appearing panel is heading for y = 0. moveEndPosition, at
    // -1000, plays no part here; a move towards it would be at 0 by now.
    EXPECT_NEAR(move->target->AnchoredPosition().y, 500.0f, 1e-3);
}

// The two fades overlap on the same group: Appear runs from 0 to 400 ms, Disappear from 100 to 500
// ms. Both callbacks run, each at its own time, and the group ends at the alpha of the one started
// last.
TEST_F(Animators, ADisappearStartedDuringTheAppearDoesNotStopIt) {
    NewWindow();
    auto animator = MakeFade(*this);
    window->SetActive(true);
    // Lets the wake's fade land first, so that it does not mix with the two under test.
    StepMs(1);
    animator->Appear(Note("appeared"));
    StepMs(100);
    animator->Disappear(Note("disappeared"));
    StepMs(300);  // both fades end now; the later one, built last, writes last
    EXPECT_THAT(events, ::testing::ElementsAre("sound", "sound", "appeared"));
    StepMs(100);
    EXPECT_THAT(events, ::testing::ElementsAre("sound", "sound", "appeared", "disappeared"));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(Animators, ASoundWithoutAnAudioManagerEndsTheStepAndADestroyedWindowEndsItsAnimationQuietly) {
    Unregister<Core::Audio::AudioManager>();
    NewWindow();
    auto animator = MakeFade(*this);
    window->SetActive(true);
    int calls = 0;
    // The missing manager surfaces as an exception from Appear itself, so the caller has to expect
    // it.
    EXPECT_THROW(animator->Appear([&calls] { ++calls; }), Engine::KeyNotFoundError);
    StepMs(1000);
    EXPECT_EQ(calls, 0);
    // The failed step leaves no tween behind that could run the callback later.
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 0u);

    AddMutedAudio();
    // The same animator works again once a manager is registered; the failed attempt has not
    // spoilt it.
    animator->Appear([&calls] { ++calls; });
    // A quarter of the 400 ms fade, so the window is destroyed while its tween is running.
    StepMs(100);
    Engine::Destroy(window);
    runtime->Step();  // the window goes at the end of the frame
    StepMs(1000);
    EXPECT_EQ(calls, 0);
    // The exception above went to the caller and not to the log, and the tween that lost its
    // window ended without an error.
    EXPECT_TRUE(logs.Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace WindowsTest
