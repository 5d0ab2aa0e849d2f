// The side menu: where it rests after waking, the alternating slide target, the backdrop and icon
// switching at the start of an opening and the end of a closing, interrupted slides, rows placed
// and added, localized labels and disabled rows.
#include "tests/ui/widgets/WidgetsHarness.h"

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/Instantiate.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"
#include "ui/widgets/SideMenu.h"

#include <gmock/gmock.h>

namespace WidgetsTest {
namespace {

using ::testing::ElementsAre;

// Drives a menu controller through clicks, Show, Hide and stepped time, and checks the panel's
// position, the backdrop, the icon and the order of events. SetUp builds the objects, fills in the
// controller's fields and only then activates them, so the menu wakes with everything in place.
// Show and Hide change the toggle, and that change starts a sequence: 0.1 s of delay, then a 0.3 s
// slide with a 0.2 s fade beside it. Toggle changes and row actions both write to notes, which
// makes their order visible.
class SideMenu : public WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        Engine::Localization::LoadJson(R"({"languages": ["English", "Russian"], "terms": {
            "Menu/Sound": {"English": "Sound", "Russian": "Звук"},
            "Menu/Restart": {"English": "Restart", "Russian": "Заново"}}})",
                                       "test terms");
        // Loaded before any row is built, since BuildRow makes both of a row's materials from it.
        shader = Engine::Shader::LoadFile(std::string(GRINDER_CONTENT_DIR) + "/shaders/UI/Grayscale.shader", "UI/Grayscale");
        normal = std::make_shared<Engine::Sprite>();
        active = std::make_shared<Engine::Sprite>();

        back = Filling("Back", nullptr);
        back->AddComponent<Engine::Image>()->SetColor({0, 0, 0, 0});
        back->AddComponent<Engine::Button>();
        // A panel 200 wide at the right edge: +100 is just off screen, -100 just on it.
        panel = Element("Panel", {1, 0}, {1, 1}, {0, 0}, {200, 0});
        panel->AddComponent<Engine::Image>();
        content = Filling("Content", panel);
        content->SetActive(true);  // shows with the panel
        placed = Row("Placed", content);
        toggleObject = Element("Toggle", {1, 1}, {1, 1}, {-30, -30}, {40, 40});
        toggleObject->AddComponent<Engine::Image>();
        toggle = toggleObject->AddComponent<Engine::Toggle>();
        icon = Filling("Icon", toggleObject)->AddComponent<Engine::Image>();
        // The icon covers the toggle; leaving it out of hit testing lets the pointer reach the
        // toggle's own image.
        icon->raycastTarget = false;
        // AddOption makes its rows from this object, which stays outside the canvas. It gets its
        // RectTransform by hand because Element does not build it.
        rowTemplate = Engine::GameObject::CreateTemplate("RowTemplate");
        rowTemplate->AddComponent<Engine::RectTransform>();
        templateView = BuildRow(rowTemplate);

        menu = panel->AddComponent<UI::UIMenuController>();
        menu->back = back->GetComponent<Engine::Button>();
        menu->optionViewPrefab = templateView;
        // Listed before the menu wakes, so this row closes the menu when pressed just as the added
        // ones do.
        menu->menuOptions = {placed};
        menu->content = content->TransformPtr();
        menu->menuButton = toggle;
        menu->menuIcon = icon;
        menu->normalIcon = normal;
        menu->activeIcon = active;
        // A whole slide takes 0.1 + 0.3 = 0.4 s, and the fade is over at 0.1 + 0.2 = 0.3 s. Linear
        // easing makes the position and alpha at any moment plain fractions.
        menu->duration = 0.3f;
        menu->delay = 0.1f;
        menu->moveEase = Engine::Ease::Linear;
        menu->fadeDuration = 0.2f;
        menu->fadeEase = Engine::Ease::Linear;
        menu->fadeEndValue = 0.6f;
        menu->fadeStartValue = 0.0f;
        toggle->OnValueChanged.Subscribe([this](bool on) { notes.push_back(on ? "on" : "off"); });
        // Must stay last. The backdrop is switched on here as well, and the waking menu hides it
        // again and moves the panel from 0 to its closed place.
        for (auto& object : {back, panel, toggleObject}) object->SetActive(true);
    }
    void TearDown() override {
        // The terms are static and would otherwise still be loaded in the next test.
        Engine::Localization::Clear();
        WidgetsFixture::TearDown();
    }

    // A row: an icon, a localized label, and the row's own button.
    std::shared_ptr<UI::MenuOptionView> BuildRow(const std::shared_ptr<Engine::GameObject>& row) {
        row->AddComponent<Engine::Image>();
        auto view = row->AddComponent<UI::MenuOptionView>();
        view->button = row->AddComponent<Engine::Button>();
        auto iconObject = Engine::GameObject::CreateTemplate("Icon");
        iconObject->GetTransform().SetParent(&row->GetTransform(), false);
        view->icon = iconObject->AddComponent<Engine::Image>();
        auto labelObject = Engine::GameObject::CreateTemplate("Label");
        labelObject->GetTransform().SetParent(&row->GetTransform(), false);
        view->label = labelObject->AddComponent<Engine::Text>();
        view->localization = labelObject->AddComponent<Engine::LocalizedText>();
        view->localization->target = view->label;
        // Two separate material objects from one shader, so that comparing pointers tells which of
        // them a row is using.
        view->normalMaterial = std::make_shared<Engine::Material>(shader);
        view->disabledMaterial = std::make_shared<Engine::Material>(shader);
        return view;
    }
    // A live row in the canvas: as wide as its parent, 60 high, its centre 40 below the parent's
    // top. It is activated only once its view is complete.
    std::shared_ptr<UI::MenuOptionView> Row(const std::string& name, const std::shared_ptr<Engine::GameObject>& parent) {
        auto row = Element(name, {0, 1}, {1, 1}, {0, -40}, {0, 60}, parent);
        auto view = BuildRow(row);
        row->SetActive(true);
        return view;
    }

    // Measured from the parent's right edge to the panel's centre, so half the panel's width is
    // the distance to either resting place.
    float X() const { return Rect<Engine::RectTransform>(panel)->AnchoredPosition().x; }
    float BackAlpha() const { return back->GetComponent<Engine::Image>()->Alpha(); }
    bool BackShown() const { return back->ActiveSelf(); }
    bool ActiveIcon() const { return icon->GetSprite() == active; }

    std::shared_ptr<Engine::Shader> shader;
    std::shared_ptr<Engine::Sprite> normal, active;
    std::shared_ptr<Engine::GameObject> back, panel, content, toggleObject, rowTemplate;
    std::shared_ptr<Engine::Toggle> toggle;
    std::shared_ptr<Engine::Image> icon;
    std::shared_ptr<UI::MenuOptionView> placed, templateView;
    std::shared_ptr<UI::UIMenuController> menu;
    std::vector<std::string> notes;
};

TEST_F(SideMenu, WakesClosedAndAlternatesItsTargetOnEveryChange) {
    EXPECT_FLOAT_EQ(X(), 100.0f);
    EXPECT_FALSE(BackShown());
    EXPECT_FALSE(ActiveIcon());

    Click({180, 170});  // the toggle in the top right corner
    EXPECT_EQ(notes, std::vector<std::string>{"on"});
    EXPECT_TRUE(BackShown());  // at once, before the slide
    EXPECT_TRUE(ActiveIcon());
    StepMs(100);  // the delay
    EXPECT_FLOAT_EQ(X(), 100.0f);
    StepMs(150);
    // 150 of the slide's 300 ms have passed: halfway from +100 to -100.
    EXPECT_NEAR(X(), 0.0f, 1e-3);
    // The fade also waits for the delay, so it has run 150 of 200 ms: 0.75 x 0.6 = 0.45.
    EXPECT_NEAR(BackAlpha(), 0.45f, 1e-4);
    StepMs(150);
    EXPECT_FLOAT_EQ(X(), -100.0f);
    EXPECT_FLOAT_EQ(BackAlpha(), 0.6f);

    Click({-100, 0});  // the back area, left of the panel
    EXPECT_EQ(notes, (std::vector<std::string>{"on", "off"}));
    // One millisecond short of the 400 ms that the closing takes, so the next step shows the exact
    // moment of the switch.
    StepMs(399);
    EXPECT_TRUE(BackShown());  // until the closing sequence completes
    EXPECT_TRUE(ActiveIcon());
    StepMs(1);
    EXPECT_FLOAT_EQ(X(), 100.0f);
    EXPECT_FALSE(BackShown());
    EXPECT_FALSE(ActiveIcon());
    EXPECT_FLOAT_EQ(BackAlpha(), 0.0f);

    // A wider panel slides to plus or minus its new half width.
    Rect<Engine::RectTransform>(panel)->SetSizeDelta({300, 0});
    menu->Show();
    StepMs(400);
    // The half width is taken when a slide starts, not kept from waking: 300 / 2 = 150.
    EXPECT_FLOAT_EQ(menu->TargetPosition(), -150.0f);
    EXPECT_FLOAT_EQ(X(), -150.0f);
}

TEST_F(SideMenu, ShowWhileOpenAndHideWhileClosedChangeNothing) {
    // The toggle is already off, so no change is reported and no sequence is made.
    menu->Hide();
    EXPECT_EQ(menu->RunningSequence(), nullptr);
    menu->Show();
    auto opening = menu->RunningSequence();
    menu->Show();
    // The same sequence object shows that the second call did not restart the slide.
    EXPECT_EQ(menu->RunningSequence(), opening);
    EXPECT_EQ(notes, std::vector<std::string>{"on"});
}

TEST_F(SideMenu, AChangeDuringASlideStopsItAndStartsFromWhereThePanelIs) {
    menu->Show();
    // After the delay and 150 of 300 ms the panel is at 0, and the closing slide starts from
    // there.
    StepMs(250);  // half way open
    menu->Hide();
    StepMs(100 + 150);  // the closing slide's delay, then half of it: from 0 towards +100
    EXPECT_NEAR(X(), 50.0f, 1e-3);
    EXPECT_TRUE(BackShown());
    StepMs(150);
    EXPECT_FLOAT_EQ(X(), 100.0f);
    EXPECT_FALSE(BackShown());

    // Opening again before the closing sequence completes: its completion never runs.
    menu->Show();
    StepMs(400);
    menu->Hide();
    // The delay and a third of the closing slide: the panel is at about -33 when it is sent back.
    StepMs(200);
    menu->Show();
    // Longer than the 200 ms that the closing had left and the 400 ms of the new opening together.
    // A completion left over from the closing would have hidden the backdrop by now.
    StepMs(1000);
    EXPECT_FLOAT_EQ(X(), -100.0f);
    EXPECT_TRUE(BackShown());
    EXPECT_TRUE(ActiveIcon());
}

TEST_F(SideMenu, RowsRunTheirActionThenCloseTheMenu) {
    auto added = menu->AddOption("Menu/Restart", normal, [this] { notes.push_back("restart"); });
    ASSERT_NE(added, nullptr);
    // Neither a sprite nor an action: the icon's object is switched off, and a press only closes
    // the menu.
    auto plain = menu->AddOption("Menu/Sound", nullptr, {});
    EXPECT_EQ(added->GetTransform().Parent(), &content->GetTransform());
    EXPECT_THAT(menu->Options(), ElementsAre(placed, added, plain));
    EXPECT_TRUE(added->icon->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(plain->icon->GetGameObject()->ActiveSelf());

    const struct {
        std::shared_ptr<UI::MenuOptionView> row;
        std::vector<std::string> notes;
    } cases[] = {
        {placed, {"on", "off"}},
        {added, {"on", "restart", "off"}},
        {plain, {"on", "off"}},
    };
    // No time passes between cases. The row pressed last has already put the toggle off, so each
    // Show reports a new "on" even though the panel is still on its way.
    for (const auto& c : cases) {
        notes.clear();
        menu->Show();
        c.row->button->Press();
        EXPECT_EQ(notes, c.notes);
    }

    menu->optionViewPrefab = nullptr;
    // Without a template no row can be made: the call logs an error and returns null, so callers
    // have to check the result.
    EXPECT_EQ(menu->AddOption("Menu/Sound", nullptr, {}), nullptr);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "[AddOption] optionViewPrefab is NULL"));
}

TEST_F(SideMenu, RowLabelsFollowTheLanguageAndDisabledRowsIgnoreClicks) {
    auto row = menu->AddOption("Menu/Sound", nullptr, [this] { notes.push_back("sound"); });
    EXPECT_EQ(row->label->GetText(), "Sound");
    // The label changes with no call on the row itself.
    Engine::Localization::SetCurrentLanguage("Russian");
    EXPECT_EQ(row->label->GetText(), "Звук");

    row->SetEnabled(false);
    EXPECT_EQ(row->icon->GetMaterial(), row->disabledMaterial);
    EXPECT_EQ(row->label->GetMaterial(), row->disabledMaterial);
    row->button->Press();
    EXPECT_TRUE(notes.empty());
    row->SetEnabled(true);
    EXPECT_EQ(row->label->GetMaterial(), row->normalMaterial);
    row->button->Press();
    // No "off" follows, unlike in the test before: the menu was never opened, so closing it
    // changes nothing.
    EXPECT_EQ(notes, std::vector<std::string>{"sound"});

    // With its image and label gone, the row logs a warning for each setter and carries on.
    row->icon.reset();
    row->label.reset();
    row->SetIcon(normal);
    row->SetText("Menu/Restart");
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "[SetIcon] sprite is NULL"));
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "[SetText] label is NULL"));
}

}  // namespace
}  // namespace WidgetsTest
