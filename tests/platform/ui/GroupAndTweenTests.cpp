// Canvas groups (alpha over children, interactability) and the UI's ready-made tweens, including
// a panel that slides and fades with a sequence.
#include "tests/platform/ui/UIHarness.h"

#include "platform/ui/Selectable.h"
#include "platform/ui/UITweens.h"

namespace UITest {
namespace {

using Engine::CanvasGroup;
using Engine::Ease;

using CanvasGroups = UIFixture;

// Group alphas multiply on the way up from the leaf: 0.4 x 0.5 = 0.2. With ignoreParentGroups set,
// the walk stops at the inner group, so the outer 0.5 drops out and 0.4 remains.
TEST_F(CanvasGroups, AlphaMultipliesDownTheHierarchy) {
    auto outer = Element("Outer", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto inner = Element("Inner", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, outer);
    auto leaf = Box("Leaf", {0, 0}, {10, 10}, inner);
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(*leaf).alpha, 0.2f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(*leaf).alpha, 0.4f);
    innerGroup->SetAlpha(3.0f);  // alpha stays within 0..1
    EXPECT_FLOAT_EQ(innerGroup->Alpha(), 1.0f);
}

// The button's own setting is never touched here; the group above it alone makes it
// non-interactable.
TEST_F(CanvasGroups, NonInteractableGroupDisablesControlsBelow) {
    auto group = Element("Group", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto button = Box("Button", {0, 0}, {40, 40}, group)->AddComponent<Engine::Button>();
    EXPECT_TRUE(button->IsInteractable());
    group->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    // No frame runs in this test, so the tint is brought up to date by hand before it is read.
    button->UpdateTint();
    EXPECT_FLOAT_EQ(button->targetGraphic->StateTint().a, button->colors.disabledColor.a);
}

class UITweens : public UIFixture {
protected:
    // Advances the tweens directly, without a runtime step, so a test chooses the exact elapsed
    // time. Update takes seconds, hence the division.
    void StepMs(int ms) { Engine::TweenManager::Of(*runtime).Update(static_cast<float>(ms) / 1000.0f); }
};

// Linear easing makes the expected values plain proportions. After 0.25 s the group is a quarter
// of the way from 1 to 0, and the image is halfway from 1 to 0.5, so both stand at 0.75.
TEST_F(UITweens, FadeCanvasGroupAndImageAlpha) {
    auto object = Box("Faded", {0, 0}, {10, 10});
    auto group = object->AddComponent<CanvasGroup>();
    auto image = object->GetComponent<Engine::Image>();
    Engine::Tweens::Fade(group, 0.0f, 1.0f)->SetEase(Ease::Linear);
    Engine::Tweens::Fade(image, 0.5f, 0.5f)->SetEase(Ease::Linear);  // an Image is a Graphic
    StepMs(250);
    EXPECT_NEAR(group->Alpha(), 0.75f, 1e-5);
    EXPECT_NEAR(image->GetColor().a, 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.0f);  // only alpha changes
    StepMs(250);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
}

// The parent spans x from -100 to 100. Halfway through, the anchors are 0.25 and 0.75, so the
// handle spans -50 to 50 and its centre is at 0. At the end they are 0.5 and 1, which puts the
// centre at 50.
TEST_F(UITweens, AnchoredPositionAndAnchorsMoveTheElement) {
    auto parent = Element("Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto handle = Element("Handle", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, parent);
    auto rect = handle->GetComponent<Engine::RectTransform>();
    Engine::Tweens::AnchorMin(rect, {0.5f, 0.0f}, 1.0f)->SetEase(Ease::Linear);
    Engine::Tweens::AnchorMax(rect, {1.0f, 1.0f}, 1.0f)->SetEase(Ease::Linear);
    StepMs(500);
    EXPECT_NEAR(rect->AnchorMin().x, 0.25f, 1e-5);
    EXPECT_NEAR(handle->GetTransform().LocalPosition().x, 0.0f, 1e-3);  // centre of [-50, 50]
    StepMs(500);
    EXPECT_NEAR(handle->GetTransform().LocalPosition().x, 50.0f, 1e-3);  // right half: [0, 100]

    // The anchored position is an offset from the place the anchors give: halfway it is 15, so the
    // local x is 50 + 15 = 65.
    Engine::Tweens::AnchorPos(rect, {30.0f, -10.0f}, 0.2f)->SetEase(Ease::Linear);
    StepMs(100);
    EXPECT_NEAR(rect->AnchoredPosition().x, 15.0f, 1e-4);
    EXPECT_NEAR(rect->AnchoredPosition().y, -5.0f, 1e-4);
    EXPECT_NEAR(handle->GetTransform().LocalPosition().x, 65.0f, 1e-3);
}

// The side menu's slide: a delayed sequence moves x while a joined fade runs with it.
TEST_F(UITweens, PanelSlidesAndFadesWithASequence) {
    // The panel travels 200 units in 0.4 s, so 0.1 s of movement brings it from 150 to 100, while
    // the 0.2 s fade is already half done.
    auto panel = Box("Panel", {150, 0}, {100, 200});
    auto rect = panel->GetComponent<Engine::RectTransform>();
    auto group = panel->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f);
    int completes = 0;
    auto seq = Engine::Tweens::NewSequence();
    seq->SetDelay(0.1f);
    seq->Append(Engine::Tweens::AnchorPosX(rect, -50.0f, 0.4f)->SetEase(Ease::Linear));
    // Join starts the fade together with the move appended just before it; a second Append would
    // run it afterwards.
    seq->Join(Engine::Tweens::Fade(group, 1.0f, 0.2f)->SetEase(Ease::Linear));
    seq->OnComplete([&completes] { ++completes; });
    // This step uses up exactly the 0.1 s delay, so the panel has not moved yet.
    StepMs(100);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 150.0f);
    StepMs(100);  // 0.1 s into both
    EXPECT_NEAR(rect->AnchoredPosition().x, 100.0f, 1e-3);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4);
    // The steps now add up to 0.5 s, the delay plus the longer of the two tweens, so the sequence
    // completes, and does so once.
    StepMs(300);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(completes, 1);
}

// The panel is destroyed 0.1 s into a 1 s fade. The later 2 s step would be long enough to finish
// the sequence if it were still alive, so a false flag and a count of zero show that it was
// dropped rather than completed.
TEST_F(UITweens, DestroyedPanelEndsItsTweensQuietly) {
    auto panel = Box("Panel", {0, 0}, {100, 100});
    auto group = panel->AddComponent<CanvasGroup>();
    bool completed = false;
    Engine::Tweens::NewSequence()
        ->Append(Engine::Tweens::Fade(group, 0.0f, 1.0f))
        ->OnComplete([&completed] { completed = true; });
    StepMs(100);
    Engine::DestroyImmediate(panel);
    StepMs(2000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Engine::TweenManager::Of(*runtime).ActiveCount(), 0u);
}

// The error comes when the tween is made, not at a later update. Fade accepts groups as well as
// graphics, so its null needs a type.
TEST_F(UITweens, NullComponentIsTheCallersError) {
    EXPECT_THROW(Engine::Tweens::Fade(std::shared_ptr<CanvasGroup>(), 1.0f, 1.0f), Engine::MissingObjectError);
    EXPECT_THROW(Engine::Tweens::AnchorPos(nullptr, {0, 0}, 1.0f), Engine::MissingObjectError);
}

}  // namespace
}  // namespace UITest
