/*
 * Registers the widget components as one module, UI.Widgets, in the shared type registry. The UI,
 * tween and audio registrations are called first; the module's function then passes its registry
 * on to the register function of each widget group.
 */
#include "ui/widgets/WidgetsTypes.h"

#include "platform/math/MathFields.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "audio/AudioFrameworkTypes.h"
#include "ui/widgets/AudioMuteSwitch.h"
#include "ui/widgets/ButtonAnimations.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/LuckyPrize.h"
#include "ui/widgets/Message.h"
#include "ui/widgets/SideMenu.h"
#include "ui/widgets/ToggleSwitch.h"

namespace UI {

void RegisterWidgetsTypes() {
    Engine::RegisterUITypes();
    Engine::RegisterTweenTypes();
    Core::Audio::RegisterAudioFrameworkTypes();
    // A new group of widgets needs its own call in this list, while a component added to an
    // existing group belongs in that group's register function.
    Engine::TypeRegistry::Instance().RegisterModule("UI.Widgets", [](Engine::TypeRegistry& r) {
        RegisterSideMenuTypes(r);
        Core::UI::RegisterMessageTypes(r);
        RegisterLuckyPrizeTypes(r);
        Core::UI::RegisterToggleSwitchTypes(r);
        RegisterButtonAnimationTypes(r);
        RegisterButtonTypes(r);
        RegisterAudioMuteSwitchTypes(r);
    });
}

}  // namespace UI
