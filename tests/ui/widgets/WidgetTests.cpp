// The small widgets, stepped by exact milliseconds: the message's timeline and its restart midway,
// the progress text, the switch's anchors, the press-and-release scale, the spinner, and the
// links the support and link buttons open.
#include "tests/ui/widgets/WidgetsHarness.h"

#include "audio/AudioManager.h"
#include "core/managers/ManagersHolder.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Preferences.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Links.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/Text.h"
#include "ui/widgets/AudioMuteSwitch.h"
#include "ui/widgets/ButtonAnimations.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/LuckyPrize.h"
#include "ui/widgets/Message.h"
#include "ui/widgets/ToggleSwitch.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace WidgetsTest {
namespace {

using ::testing::HasSubstr;

// Builds small widgets by hand, fills in their fields, activates them and steps time by exact
// amounts, then compares alpha, position, scale or text with values worked out from durations and
// easing curves. Widgets holds the shared builders; LinkButtons adds a handler that records links
// in place of opening them. The error and info texts that widgets log are checked too, so their
// wording is part of what these tests fix. Some tests touch state that outlives the fixture, such
// as stored preferences and the link handler, and clear it by hand.
class Widgets : public WidgetsFixture {
protected:
    // The offset is how far the message drifts from its place. The group starts fully clear so
    // that the fade-in begins at zero, and activation comes last, when the fields are set and the
    // counter is subscribed.
    std::shared_ptr<Core::UI::Message> NewMessage(Vector2 offset) {
        auto object = Element("Message", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
        auto message = object->AddComponent<Core::UI::Message>();
        message->canvasGroup = object->AddComponent<Engine::CanvasGroup>();
        message->canvasGroup->SetAlpha(0.0f);
        message->rectTransform = Rect<Engine::RectTransform>(object);
        message->text = object->AddComponent<Engine::Text>();
        message->offset = offset;
        message->OnMessageDeleted.Subscribe([this] { ++deleted; });
        object->SetActive(true);
        return message;
    }
    // The button is returned before activation: the caller adds the component under test, sets its
    // fields and then activates the object.
    std::shared_ptr<Engine::Button> ButtonWith(const std::string& name) {
        auto object = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
        object->AddComponent<Engine::Image>();
        return object->AddComponent<Engine::Button>();
    }
    // Finished animations, summed over all the messages that one test makes.
    int deleted = 0;
};

TEST_F(Widgets, AMessageFadesInDriftsFadesOutAndReturnsToItsPlace) {
    auto message = NewMessage({0, 100});
    message->AnimateMessage("+1");
    EXPECT_EQ(message->text->GetText(), "+1");
    // The fade-in takes the first 0.5 s, and the drift does not start until it is over.
    StepMs(500);
    EXPECT_FLOAT_EQ(message->canvasGroup->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(message->rectTransform->AnchoredPosition().y, 0.0f);
    StepMs(375);  // half of the 0.75 s drift; default easing OutQuad: 0.75 of the way
    EXPECT_NEAR(message->rectTransform->AnchoredPosition().y, 75.0f, 1e-3);
    // The fade-out starts together with the drift but lasts 0.85 s. OutQuad is t x (2 - t), and
    // with t = 375 / 850 = 0.441 it has gone 0.688 of the way, which leaves an alpha of about
    // 0.312.
    EXPECT_NEAR(message->canvasGroup->Alpha(), 1.0f - (375.0f / 850) * (2 - 375.0f / 850), 1e-4);
    // Brings the total to 500 + 375 + 474 = 1349 ms, one short of the end at 500 + 850 = 1350.
    StepMs(474);
    EXPECT_EQ(deleted, 0);
    StepMs(1);  // 1.35 s after the call
    EXPECT_EQ(deleted, 1);
    // The message goes back to its place at the end, when it is already clear, so the jump is not
    // seen.
    EXPECT_FLOAT_EQ(message->rectTransform->AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(message->canvasGroup->Alpha(), 0.0f);
}

TEST_F(Widgets, AMessageAnimatedAgainMidwayStartsFromWhereItIs) {
    auto message = NewMessage({0, 100});
    message->AnimateMessage("first");
    StepMs(875);  // y = 75
    message->AnimateMessage("second");
    // The first animation had 1350 - 875 = 475 ms left and would have ended within this step; the
    // count of zero shows that the second call stopped it.
    StepMs(1349);
    EXPECT_EQ(deleted, 0);  // the first animation never ends
    StepMs(1);
    EXPECT_EQ(deleted, 1);
    // The place to return to is read when an animation starts, so an interrupted message settles
    // where it was caught.
    EXPECT_NEAR(message->rectTransform->AnchoredPosition().y, 75.0f, 1e-3);  // the new rest place

    auto still = NewMessage({0, 0});  // no offset: it only fades
    still->AnimateMessage("fade");
    // Without an offset the length stays the same: 875 + 475 = 1350 ms.
    StepMs(875);
    EXPECT_FLOAT_EQ(still->rectTransform->AnchoredPosition().y, 0.0f);
    StepMs(475);
    EXPECT_EQ(deleted, 2);
}

TEST_F(Widgets, TheProgressTextFormatsTheSliderInTheCurrentCulture) {
    auto block = Element("Prize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    auto prize = block->AddComponent<UI::LuckyPrize>();
    // Each text fills the block and is returned before activation; the objects are switched on
    // together further down.
    auto text = [&](const std::string& name) { return Element(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, block)->AddComponent<Engine::Text>(); };
    prize->title = text("Title");
    prize->memory = text("Memory");
    prize->progress = text("Progress");
    auto sliderObject = Element("Slider", {0, 0}, {1, 0}, {0, 0}, {0, 20}, block);
    prize->slider = sliderObject->AddComponent<Engine::Slider>();
    prize->slider->maxValue = 10;
    prize->slider->value = 3;
    prize->titleText = "Lucky prize";
    prize->memoryTextTemplate = "Spin again";
    prize->maxSliderValue = 10;
    for (auto& o : {block, prize->title->GetGameObject(), prize->memory->GetGameObject(), prize->progress->GetGameObject(), sliderObject})
        o->SetActive(true);
    // The widget does its preparation on the first frame, as the log text checked at the end
    // shows, so a step has to pass before the texts are read.
    runtime->Step();  // the first frame
    EXPECT_EQ(prize->progress->GetText(), "3/10");
    EXPECT_EQ(prize->title->GetText(), "Lucky prize");
    EXPECT_EQ(prize->memory->GetText(), "Spin again");
    // The memory text is filled in but starts hidden.
    EXPECT_FALSE(prize->memory->GetGameObject()->ActiveSelf());

    prize->SetMaxValue(20);
    // The new maximum reaches the text and the slider at once, with no frame in between, and the
    // value stays 3.
    EXPECT_EQ(prize->progress->GetText(), "3/20");
    EXPECT_FLOAT_EQ(prize->slider->MaxValue(), 20.0f);

    // The decimal sign comes from the culture, and whole values show no decimals. In the last case
    // {0,5} pads to five characters, right-aligned: "0.1" has three, so two spaces go before it.
    const struct {
        const char* culture;
        float value;
        const char* textTemplate;
        const char* expected;
    } cases[] = {
        {"en-US", 2.5f, "{0}/{1}", "2.5/20"},
        {"ru-RU", 2.5f, "{0}/{1}", "2,5/20"},
        {"ru-RU", 3.0f, "{0}/{1}", "3/20"},
        {"en-US", 0.1f, "{0,5} of {1}", "  0.1 of 20"},
    };
    for (const auto& c : cases) {
        Engine::NumberFormat::SetCurrent(c.culture);
        prize->progressTextTemplate = c.textTemplate;
        prize->slider->SetValue(c.value);
        prize->UpdateProgress();
        EXPECT_EQ(prize->progress->GetText(), c.expected) << c.culture << " " << c.textTemplate;
    }
    Engine::NumberFormat::SetCurrent("");

    // The brace is never closed. A template that cannot be formatted is logged as an error, and
    // the text keeps its last good value.
    prize->progressTextTemplate = "{0";
    prize->UpdateProgress();
    EXPECT_EQ(prize->progress->GetText(), "  0.1 of 20");
    auto errors = logs.Texts(Engine::LogLevel::Error);
    // Exactly two for the whole test, so the valid templates above logged nothing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[OnFirstFrame] button is NULL");  // the block was built without one
    EXPECT_THAT(errors[1], HasSubstr("[UpdateProgress] progressTextTemplate \"{0\""));
}

TEST_F(Widgets, TheSwitchDrivesTheAnchorsOfItsFillAndHandle) {
    auto track = Element("Switch", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    track->AddComponent<Engine::Image>();
    auto toggle = track->AddComponent<Engine::Toggle>();
    // Both parts start with anchors the widget would not choose, so the values read later can only
    // come from the widget.
    auto fill = Element("Fill", {0.2f, 0.2f}, {0.3f, 0.3f}, {0, 0}, {0, 0}, track);
    auto handle = Element("Handle", {0.4f, 0.4f}, {0.6f, 0.6f}, {0, 0}, {0, 0}, track);
    auto loose = Engine::GameObject::Create("Loose");  // a handle outside any rectangle is left alone
    auto looseRect = loose->AddComponent<Engine::RectTransform>();
    auto widget = track->AddComponent<Core::UI::ToggleSwitch>();
    widget->toggle = toggle;
    widget->fillRect = Rect<Engine::RectTransform>(fill);
    widget->handleRect = Rect<Engine::RectTransform>(handle);
    for (auto& o : {track, fill, handle}) o->SetActive(true);
    auto& h = *widget->handleRect;

    EXPECT_EQ(widget->fillRect->AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(widget->fillRect->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(h.AnchorMin(), Vector2(0.4f, 0.4f));  // the handle's zero-length tweens land at the next update
    StepMs(1);
    // Off puts the handle over the left half of the track, x 0..0.5; on puts it over the right
    // half, 0.5..1.
    EXPECT_EQ(h.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(h.AnchorMax(), Vector2(0.5f, 1));
    // The widget records the anchors of both parts as driven by it.
    EXPECT_TRUE(Engine::HasAll(widget->Tracker().PropertiesOf(h), Engine::DrivenProperties::Anchors));
    EXPECT_TRUE(Engine::HasAll(widget->Tracker().PropertiesOf(*widget->fillRect), Engine::DrivenProperties::Anchors));

    toggle->SetIsOn(true);
    StepMs(250);  // half of 0.5 s, OutQuad: 0.75 of the way
    // Both edges travel 0.5, so at 0.75 of the way they have moved 0.375: from 0 to 0.375 and from
    // 0.5 to 0.875.
    EXPECT_NEAR(h.AnchorMin().x, 0.375f, 1e-5);
    EXPECT_NEAR(h.AnchorMax().x, 0.875f, 1e-5);
    StepMs(250);
    EXPECT_EQ(h.AnchorMin(), Vector2(0.5f, 0));
    EXPECT_EQ(h.AnchorMax(), Vector2(1, 1));
    // Still one entry for each part: switching does not add them again.
    EXPECT_EQ(widget->Tracker().Count(), 2u);

    widget->handleRect = looseRect;
    looseRect->SetAnchorMin({0.1f, 0.1f});
    // Called by hand to make the widget take up the replaced handle. A handle without a parent
    // gets no tweens and no tracker entry, and the former handle's entry goes, which leaves the
    // fill alone.
    widget->OnWake();  // takes the parents again: the loose one has none
    StepMs(10);
    EXPECT_EQ(looseRect->AnchorMin(), Vector2(0.1f, 0.1f));
    EXPECT_EQ(widget->Tracker().Count(), 1u);
}

TEST_F(Widgets, APressShrinksTheButtonAndAReleaseScalesItBackFromWhereItIs) {
    auto button = ButtonWith("Next");
    button->GetGameObject()->AddComponent<UI::Buttons::ScaleButtonAnimation>();
    button->GetGameObject()->SetActive(true);
    auto scale = [&] { return button->GetTransform().LocalScale().x; };

    Send(Engine::PointerInput::Type::Down, {0, 0});
    StepMs(50);  // sine in-out at half of 0.1 s
    // The press shrinks the button from 1 to 0.95, and sine in-out is exactly halfway at half
    // time: 1 - 0.025 = 0.975.
    EXPECT_NEAR(scale(), 0.975f, 1e-5);
    Send(Engine::PointerInput::Type::Up, {0, 0});
    StepMs(150);  // half of 0.3 s, from 0.975
    // The release goes from the scale it finds back to 1: 0.975 + 0.025 / 2 = 0.9875.
    EXPECT_NEAR(scale(), 0.9875f, 1e-5);
    Send(Engine::PointerInput::Type::Down, {0, 0});
    EXPECT_FLOAT_EQ(scale(), 1.0f);  // a new press starts from 1
    StepMs(100);
    EXPECT_FLOAT_EQ(scale(), 0.95f);
    // The interrupted release still had 150 ms to run and only 100 have passed, so zero shows that
    // the new press ended it.
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 0u);
}

TEST_F(Widgets, TheSpinnerTurnsByItsSpeedEveryPhysicsStep) {
    auto spinner = Element("Spinner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    spinner->AddComponent<UI::Animations::RotationAnimation>()->speed = 3.0f;
    spinner->SetActive(true);
    // The speed is in degrees per fixed step, not per second: 5 x 3 = 15.
    runtime->Step(1, 0.1);  // five fixed steps of 0.02 s
    EXPECT_NEAR(spinner->GetTransform().LocalEulerAngles().z, 15.0f, 1e-3);
}

TEST_F(Widgets, TheAudioSwitchFollowsAndSetsTheMuteFlagOfItsKind) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // stored flags.
    auto dir = std::filesystem::temp_directory_path() / ("grinder-widgets-" + std::to_string(::getpid()));
    Engine::DataFolders::SetDataDir(dir.string());  // a mute is stored at once
    using Core::ManagersSystem::ManagersHolder;
    // The first part of the test needs no audio manager to be registered. One left from earlier is
    // removed; if there is none, the lookup throws, and that is the state wanted, so the exception
    // is dropped.
    try {
        ManagersHolder::RemoveManager(*ManagersHolder::GetManager<Core::Audio::AudioManager>());
    } catch (const Engine::KeyNotFoundError&) {
    }
    // 1 means muted. It has to be stored before the audio manager is created below, which takes
    // its starting state from it.
    Engine::Preferences::SetInt("Music", 1);
    // Builds a whole switch: the toggle, a visual with a handle but no fill, and the mute
    // component for the given kind. The toggle starts on, so one that is off after the first frame
    // was put off by the stored flag.
    auto make = [&](const std::string& name, Core::Audio::AudioType kind) {
        auto object = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
        object->AddComponent<Engine::Image>();
        auto toggle = object->AddComponent<Engine::Toggle>();
        toggle->isOn = true;
        auto handle = Element("Handle", {0, 0}, {1, 1}, {0, 0}, {0, 0}, object);
        auto visual = object->AddComponent<Core::UI::ToggleSwitch>();
        visual->toggle = toggle;
        visual->handleRect = Rect<Engine::RectTransform>(handle);
        object->AddComponent<UI::AudioMuteSwitch>()->kind = kind;
        handle->SetActive(true);
        object->SetActive(true);
        return toggle;
    };
    auto orphan = make("Orphan", Core::Audio::AudioType::Music);
    runtime->Step();
    orphan->SetIsOn(false);  // no audio manager: it only says so
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Info, "[AudioMuteSwitch] Music switched off (no audio manager: nothing muted)"));

    auto audio = Engine::GameObject::Create("Audio")->AddComponent<Core::Audio::AudioManager>();
    auto music = make("Music", Core::Audio::AudioType::Music);
    auto sound = make("Sound", Core::Audio::AudioType::Sound);
    runtime->Step();
    EXPECT_FALSE(music->IsOn());  // muted by the stored flag
    EXPECT_TRUE(sound->IsOn());
    // The visual follows as well: a right edge of 0.5 is the handle's off position.
    EXPECT_FLOAT_EQ(music->GetComponent<Core::UI::ToggleSwitch>()->handleRect->AnchorMax().x, 0.5f);

    // On means not muted, so the flag is inverted: the manager is unmuted and 0 is stored at once.
    music->SetIsOn(true);
    EXPECT_FALSE(audio->IsMuted(Core::Audio::AudioType::Music));
    EXPECT_EQ(Engine::Preferences::GetInt("Music"), 0);
    // The other direction: a mute made straight on the manager moves the toggle of that kind and
    // leaves the other alone.
    audio->Mute(Core::Audio::AudioType::Sound, true);  // another control
    EXPECT_FALSE(sound->IsOn());
    EXPECT_TRUE(music->IsOn());
    Engine::Preferences::DeleteKey("Music");
    Engine::Preferences::DeleteKey("Sound");
    std::filesystem::remove_all(dir);
}

class LinkButtons : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // The handler is static and holds a pointer to this fixture, so TearDown has to remove it
        // before the fixture is destroyed.
        Engine::Links::SetHandler([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        Engine::Links::SetHandler({});
        Widgets::TearDown();
    }
    // Links in the order they were asked for; none of them is really opened.
    std::vector<std::string> opened;
};

TEST_F(LinkButtons, TheSupportMailCarriesTheEscapedSubjectAndTheDeviceInformation) {
    auto button = ButtonWith("Support");
    auto support = button->GetGameObject()->AddComponent<UI::SupportButton>();
    support->supportEmail = "help@example.org";
    support->subjectText = "Help me";
    button->GetGameObject()->SetActive(true);
    button->Press();
    ASSERT_EQ(opened.size(), 1u);
    const std::string& link = opened[0];
    EXPECT_THAT(link, ::testing::StartsWith(
                          "mailto:help@example.org?subject=Help%20me&body=%0a%0a%0a%0a%0a%0a__________%0a%0a%20Technical"
                          "%20Information%3a%20%0a%0aDevice%20Model%3a%20PC%0a%0aOS%3a%20Linux"));
    EXPECT_THAT(link, ::testing::EndsWith("%0a%0aUUID%3a%20" + Engine::DeviceInfo::UniqueIdentifier() + "%0a%0a__________"));
    // Spaces and line feeds must all be escaped, as %20 and %0a. A raw plus sign would be
    // ambiguous, since some readers take it for a space, so a literal one becomes %2b.
    EXPECT_EQ(link.find_first_of(" +\n"), std::string::npos);
    EXPECT_EQ(UI::SupportButton::MyEscapeUrl("a+b c"), "a%2bb%20c");

    // A missing address is logged but does not stop the mail: the link still opens, with an empty
    // recipient and the same subject.
    support->supportEmail.clear();
    button->Press();
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "[SendMessage] supportEmail is NULL"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_THAT(opened[1], ::testing::StartsWith("mailto:?subject=Help%20me&body="));
}

TEST_F(LinkButtons, TheLinkButtonOpensItsLinkAndTheReloadButtonLoadsTheSceneAgain) {
    auto link = ButtonWith("Link");
    link->GetGameObject()->AddComponent<Core::UI::Buttons::UrlButton>()->url = "https://example.org/grinder";
    link->GetGameObject()->SetActive(true);
    link->Press();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/grinder"});

    std::vector<std::string> loads;
    // The scene has no objects; the test needs only the names that the loads report.
    runtime->SetSceneSource([](const std::string&) { return std::vector<std::shared_ptr<Engine::GameObject>>{}; });
    runtime->SceneLoaded().Subscribe([&](const std::string& name) { loads.push_back(name); });
    // Gives the runtime a current scene for the button to load again. The subscription above is
    // already in place, so this load is the first entry.
    runtime->LoadSceneNow("Level");
    auto reload = ButtonWith("Restart");
    reload->GetGameObject()->AddComponent<Core::UI::Buttons::ReloadSceneButton>();
    reload->GetGameObject()->SetActive(true);
    // The press only asks for the load, so the list still has one entry until the frame is
    // stepped.
    reload->Press();
    EXPECT_EQ(loads, std::vector<std::string>{"Level"});
    runtime->Step();  // loads at the end of the frame
    EXPECT_EQ(loads, (std::vector<std::string>{"Level", "Level"}));
}

}  // namespace
}  // namespace WidgetsTest
