/*
 * Slides a menu panel in and out and wires its rows to it. The toggle holds the open or closed
 * state: the public Show and Hide only switch it, and its change event calls the private
 * Show(bool), which builds the slide, the fade and the icon change. Placed and added rows both get
 * HideAction as a click listener, so choosing one comes back through the toggle. OnWake must run
 * before any of this, since it finds the rectangle to move and connects the toggle.
 */
#include "ui/widgets/SideMenu.h"

#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace UI {
namespace {
void Missing(const char* operation, const char* field) { Engine::Log::Error("[{}] {} is NULL", operation, field); }
}  // namespace

// ---- MenuOptionView ----

void MenuOptionView::Initialize(const std::string& text, const std::shared_ptr<Engine::Sprite>& image, MenuAction callback) {
    SetIcon(image);
    SetText(text);
    AddListener(std::move(callback));
}

void MenuOptionView::SetIcon(const std::shared_ptr<Engine::Sprite>& image) {
    if (!icon) {
        Engine::Log::Warning("[SetIcon] sprite is NULL");
        return;
    }
    // Without a picture the whole icon object is hidden; the sprite is still assigned below, so
    // the earlier picture is not kept.
    icon->GetGameObject()->SetActive(image != nullptr);
    icon->SetSprite(image);
}

void MenuOptionView::SetText(const std::string& term) {
    if (!label || !localization) {
        Engine::Log::Warning("[SetText] label is NULL");
        return;
    }
    // The label is only tested above; its text arrives through localization, so `term` is a lookup
    // key and not the words shown.
    localization->SetTerm(term);
}

void MenuOptionView::AddListener(MenuAction callback) {
    // An empty callback leaves before the button check, so a row with neither action nor button
    // logs no error.
    if (!callback) return;
    if (!button) {
        Missing("AddListener", "button");
        return;
    }
    // Adds a listener and replaces none. That lets a row carry its own callback and the menu's
    // hide together, but a second Initialize with the same callback makes it run twice per click.
    Keep(button->OnClick.Connect(std::move(callback)));
}

void MenuOptionView::SetEnabled(bool isEnabled) {
    if (button) button->SetEnabled(isEnabled);
    const auto& material = isEnabled ? normalMaterial : disabledMaterial;
    if (icon) icon->SetMaterial(material);
    if (label) label->SetMaterial(material);
}

// ---- UIMenuController ----

float UIMenuController::AbsolutePosition() const { return _rectTransform ? _rectTransform->GetRect().width * 0.5f : 0.0f; }

MenuAction UIMenuController::HideAction() {
    // A row keeps this action in its click connection and may outlive the menu, so the action
    // holds an ObjectRef and looks the menu up at each click. A shared pointer here would also
    // form a ring, as the menu's _optionsList owns the rows.
    Engine::ObjectRef<UIMenuController> self(std::static_pointer_cast<UIMenuController>(shared_from_this()));
    return [self] {
        if (auto menu = self.Get()) menu->Hide();
    };
}

void UIMenuController::OnWake() {
    _rectTransform = GetComponent<Engine::RectTransform>();
    // Other missing references are logged and skipped, but without the rectangle there is nothing
    // to slide, so this one throws.
    if (!_rectTransform) throw Engine::MissingReferenceError("[OnWake] UIMenuController: the panel has no RectTransform");
    // Only x changes and y stays as placed: a panel 400 wide starts at x = 200.
    _rectTransform->SetAnchoredPosition({AbsolutePosition(), _rectTransform->AnchoredPosition().y});
    if (menuButton)
        Keep(menuButton->OnValueChanged.Connect([this](bool value) { Show(value); }));
    else
        Missing("OnWake", "menuButton");
    if (back) {
        Keep(back->OnClick.Connect([this] { Hide(); }));
        back->GetGameObject()->SetActive(false);
    } else {
        Missing("OnWake", "back");
    }
    for (const auto& option : menuOptions) {
        if (!option) {
            Missing("OnWake", "menuOptions entry");
            // Skipping empty entries keeps nulls out of _optionsList, and so out of what Options
            // returns for placed rows.
            continue;
        }
        _optionsList.push_back(option);
        option->AddListener(HideAction());
    }
    CheckIconsVisibility(false);
}

void UIMenuController::Show() {
    if (menuButton) menuButton->SetIsOn(true);
}

void UIMenuController::Hide() {
    if (menuButton) menuButton->SetIsOn(false);
}

void UIMenuController::SetInteractable(bool isInteractable) {
    if (menuButton) menuButton->SetInteractable(isInteractable);
}

void UIMenuController::Show(bool value) {
    // Ends the old slide before a new one moves the same x. Its completion callback is dropped
    // too, so opening again during a closing slide does not hide back afterwards.
    if (_sequence) _sequence->Kill();
    auto sequence = Animate();
    if (back)
        if (auto backdrop = back->GetComponent<Engine::Image>())
            sequence->Join(Engine::Tweens::Fade(backdrop, value ? fadeEndValue : fadeStartValue, fadeDuration)->SetEase(fadeEase));
    _sequence = sequence;
    // Opening shows back at once so that its fade-in can be seen; hiding it before the end of a
    // closing sequence would cut the fade-out short.
    if (value)
        CheckIconsVisibility(true);
    else
        sequence->OnComplete([this] { CheckIconsVisibility(false); });
}

std::shared_ptr<Engine::Sequence> UIMenuController::Animate() {
    float sign = _targetPosition >= 0.0f ? 1.0f : -1.0f;
    // With a width of 400 the target goes from 0 to -200, then 200, then -200, since zero counts
    // as positive. The toggle's value is not consulted, so the toggle must be off at wake for
    // direction and value to agree. If the width has become 500 by the time the menu closes from
    // -200, the new target is 250.
    _targetPosition = -(AbsolutePosition() * sign);
    auto sequence = Engine::Tweens::NewSequence();
    // Tied to the menu: a sequence running when the menu goes ends quietly with it.
    sequence->SetTarget(shared_from_this());
    sequence->SetDelay(delay);
    sequence->Append(Engine::Tweens::AnchorPosX(_rectTransform, _targetPosition, duration)->SetEase(moveEase));
    return sequence;
}

void UIMenuController::CheckIconsVisibility(bool value) {
    if (menuIcon) menuIcon->SetSprite(value ? activeIcon : normalIcon);
    if (back) back->GetGameObject()->SetActive(value);
}

std::shared_ptr<MenuOptionView> UIMenuController::AddOption(const std::string& text,
                                                            const std::shared_ptr<Engine::Sprite>& icon,
                                                            MenuAction callback) {
    if (!optionViewPrefab) {
        Engine::Log::Error("[AddOption] optionViewPrefab is NULL");
        return nullptr;
    }
    auto option = Engine::Instantiate(*optionViewPrefab, content.get());
    option->Initialize(text, icon, std::move(callback));
    // Connected after Initialize so that the row's own callback comes before the hide. With an
    // empty callback, a click only closes the menu.
    option->AddListener(HideAction());
    _optionsList.push_back(option);
    return option;
}

void RegisterSideMenuTypes(Engine::TypeRegistry& r) {
    using Engine::Component;
    Engine::RegisterComponent<MenuOptionView>(r, "UI.MenuOptionView")
        .Base<Component>()
        .Field("icon", &MenuOptionView::icon)
        .Field("label", &MenuOptionView::label)
        .Field("localization", &MenuOptionView::localization)
        .Field("button", &MenuOptionView::button)
        .Field("normalMaterial", &MenuOptionView::normalMaterial)
        .Field("disabledMaterial", &MenuOptionView::disabledMaterial);
    // Lists the fields configured from outside. The target position, the sequence and the row list
    // are working state, filled by OnWake, AddOption and the slides.
    Engine::RegisterComponent<UIMenuController>(r, "UI.UIMenuController")
        .Base<Component>()
        .Field("back", &UIMenuController::back)
        .Field("optionViewPrefab", &UIMenuController::optionViewPrefab)
        .Field("menuOptions", &UIMenuController::menuOptions)
        .Field("content", &UIMenuController::content)
        .Field("menuButton", &UIMenuController::menuButton)
        .Field("menuIcon", &UIMenuController::menuIcon)
        .Field("normalIcon", &UIMenuController::normalIcon)
        .Field("activeIcon", &UIMenuController::activeIcon)
        .Field("duration", &UIMenuController::duration)
        .Field("delay", &UIMenuController::delay)
        .Field("moveEase", &UIMenuController::moveEase)
        .Field("fadeDuration", &UIMenuController::fadeDuration)
        .Field("fadeEase", &UIMenuController::fadeEase)
        .Field("fadeEndValue", &UIMenuController::fadeEndValue)
        .Field("fadeStartValue", &UIMenuController::fadeStartValue);
}

}  // namespace UI
