#pragma once
// The side menu: a panel that slides in from the side when its toggle is switched on and out when
// the toggle is switched off, the back area is touched or a row is chosen. While it is open the
// back area's image (a backdrop) is faded in and the toggle shows its active icon.
//
// The panel is anchored so that +half its width is the closed place and -half its width the open
// one (a panel anchored at the right edge of the screen slides in from the right).
//
// UIMenuController, on the panel's rectangle:
// | when / operation       | behaviour                                                          |
// |------------------------|--------------------------------------------------------------------|
// | wake                   | anchored x := half the panel's width (closed); listens to the      |
// |                        | toggle's changes and to back's click (Hide); hides back's object;  |
// |                        | each placed row in menuOptions: known, and a click on it hides the |
// |                        | menu; normal icon                                                  |
// | the toggle changes     | stops the running slide without completing it; a new sequence      |
// | (Show(value))          | waits `delay`, then slides to the next target over `duration`,     |
// |                        | joined with back's image fading to fadeEndValue (on) or            |
// |                        | fadeStartValue (off) over fadeDuration. On: active icon and back   |
// |                        | shown at once. Off: normal icon and back hidden when the sequence  |
// |                        | completes (so never, if another change stops it first)             |
// | the slide's target     | alternates on every change whatever the value: -(half width x      |
// | (Animate)              | sign(last target)), sign(0) = +1, the half width read anew. The    |
// |                        | first slide goes to -half width                                    |
// | Show() / Hide()        | switch the toggle on / off (nothing when it is already so: the     |
// |                        | toggle raises no change)                                           |
// | SetInteractable(b)     | whether the toggle reacts to input                                 |
// | AddOption(term, icon,  | a copy of optionViewPrefab under `content`, initialised; a click   |
// |   callback)            | runs the callback, then hides the menu. No template: error         |
// |                        | "[AddOption] optionViewPrefab is NULL", nothing made, null returned|
// References that are not set are errors "[OnWake] <field> is NULL"; the menu works without the
// parts they stand for.
//
// MenuOptionView, on a row:
// | operation              | behaviour                                                          |
// |------------------------|--------------------------------------------------------------------|
// | Initialize(t, i, cb)   | SetIcon(i), SetText(t), AddListener(cb)                            |
// | SetIcon(picture)       | no icon: warning "[SetIcon] sprite is NULL"; else the icon's object |
// |                        | shows exactly when a picture is given, and takes it                |
// | SetText(term)          | no label or localization: warning "[SetText] label is NULL"; else  |
// |                        | the label shows the term's text in the current language            |
// | AddListener(cb)        | a click on the row's button runs cb (an empty cb: nothing)         |
// | SetEnabled(b)          | the button ignores clicks while disabled; icon and label take      |
// |                        | normalMaterial or disabledMaterial                                 |
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Image;
class LocalizedText;
class Material;
class RectTransform;
class Sprite;
class Text;
class Toggle;
class TypeRegistry;
}  // namespace Engine

namespace UI {

using MenuAction = std::function<void()>;

class MenuOptionView : public Engine::Component {
public:
    std::shared_ptr<Engine::Image> icon;
    std::shared_ptr<Engine::Text> label;
    std::shared_ptr<Engine::LocalizedText> localization;
    std::shared_ptr<Engine::Button> button;
    std::shared_ptr<Engine::Material> normalMaterial;
    std::shared_ptr<Engine::Material> disabledMaterial;

    void Initialize(const std::string& text, const std::shared_ptr<Engine::Sprite>& image, MenuAction callback);
    void SetIcon(const std::shared_ptr<Engine::Sprite>& image);
    void SetText(const std::string& term);
    void AddListener(MenuAction callback);
    void SetEnabled(bool isEnabled);
};

class UIMenuController : public Engine::Component {
public:
    std::shared_ptr<Engine::Button> back;
    std::shared_ptr<MenuOptionView> optionViewPrefab;
    std::vector<std::shared_ptr<MenuOptionView>> menuOptions;
    std::shared_ptr<Engine::Transform> content;
    std::shared_ptr<Engine::Toggle> menuButton;
    std::shared_ptr<Engine::Image> menuIcon;
    std::shared_ptr<Engine::Sprite> normalIcon;
    std::shared_ptr<Engine::Sprite> activeIcon;
    float duration = 0.0f;
    float delay = 0.0f;
    Engine::Ease moveEase = Engine::Ease::Unset;
    float fadeDuration = 0.0f;
    Engine::Ease fadeEase = Engine::Ease::Unset;
    float fadeEndValue = 0.0f;
    float fadeStartValue = 0.0f;

    std::shared_ptr<MenuOptionView> AddOption(const std::string& text, const std::shared_ptr<Engine::Sprite>& icon,
                                              MenuAction callback);
    void SetInteractable(bool isInteractable);
    void Show();
    void Hide();

    // Half the panel's width, read anew.
    float AbsolutePosition() const;
    // Every row the menu knows: the placed ones, then the added ones.
    const std::vector<std::shared_ptr<MenuOptionView>>& Options() const { return _optionsList; }
    float TargetPosition() const { return _targetPosition; }
    const std::shared_ptr<Engine::Sequence>& RunningSequence() const { return _sequence; }

    void OnWake() override;

private:
    void Show(bool value);
    std::shared_ptr<Engine::Sequence> Animate();
    void CheckIconsVisibility(bool value);
    // Hide, for as long as this menu exists.
    MenuAction HideAction();

    std::shared_ptr<Engine::RectTransform> _rectTransform;
    float _targetPosition = 0.0f;
    std::shared_ptr<Engine::Sequence> _sequence;
    std::vector<std::shared_ptr<MenuOptionView>> _optionsList;
};

void RegisterSideMenuTypes(Engine::TypeRegistry& registry);

}  // namespace UI
