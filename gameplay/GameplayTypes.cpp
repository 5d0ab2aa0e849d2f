/*
 * Describes the gameplay types to the engine's type registry, so that each is known by a text
 * name, a base type and a list of named fields. One entry point first calls the registration
 * functions of the platform, painting, audio, screen and UI modules, then gives the registry a
 * module named "Game" whose callback describes the game's own types. Some components are described
 * in place through member pointers, while others pass the same registry on to their own Register
 * function.
 */
#include "gameplay/GameplayTypes.h"

#include "audio/AudioFrameworkTypes.h"
#include "gameplay/CameraShake.h"
#include "gameplay/CoinCounter.h"
#include "gameplay/ContactShake.h"
#include "gameplay/CutFlash.h"
#include "gameplay/CutOffFall.h"
#include "gameplay/GameController.h"
#include "gameplay/HintFade.h"
#include "gameplay/LevelSelect.h"
#include "gameplay/SizeMeter.h"
#include "gameplay/GameSounds.h"
#include "gameplay/GrinderBehavior.h"
#include "gameplay/GroundMessage.h"
#include "gameplay/LevelWrap.h"
#include "gameplay/ObjectMovement.h"
#include "gameplay/ObjectPart.h"
#include "gameplay/OutcomeView.h"
#include "gameplay/ParticleManager.h"
#include "gameplay/TouchPanel.h"
#include "gameplay/screen/CanvasScaleController.h"
#include "gameplay/screen/ScreenTypes.h"
#include "painting/TintoraPen.h"
#include "platform/math/MathFields.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystems.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "ui/widgets/WidgetsTypes.h"
#include "ui/windows/WindowsTypes.h"

#include <limits>

// The game's types derive from engine types and hold fields of types from the platform and UI, so
// those modules are registered ahead of "Game". A new module that the game's types build on
// belongs in this leading group too.
void RegisterGameplayTypes() {
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterPhysicsTypes();
    Engine::RegisterParticleTypes();
    Engine::RegisterUITypes();
    RegisterPaintingTypes();
    Core::Audio::RegisterAudioFrameworkTypes();
    Gameplay::RegisterScreenTypes();
    Gameplay::RegisterCanvasScaleController();
    Core::UI::Windows::RegisterWindowsTypes();  // the outcome's windows, the menu, the ground message
    UI::RegisterWidgetsTypes();
    // Calls such as Range, Required or Positive qualify the Field just before them, so a field
    // inserted between the two would take over the rule. The upper limit of levelId leaves room
    // for the number shown to the player: 2147483646 is shown as 2147483647, the largest 32-bit
    // int, and one more would overflow.
    Engine::TypeRegistry::Instance().RegisterModule("Game", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        // With no Field call, the registry learns this type and its base but none of its members.
        Engine::RegisterComponent<ParticleManager>(r, "ParticleManager").Base<Component>();
        Engine::RegisterComponent<ObjectPart>(r, "ObjectPart").Base<Component>().Field("ps", &ObjectPart::ps);
        // The text name and the member pointer are independent: renaming the C++ member alone
        // keeps the registered name, while editing the string changes the name the registry knows.
        Engine::RegisterComponent<ObjectMovement>(r, "ObjectMovement")
            .Base<Component>()
            .Field("objectParts", &ObjectMovement::objectParts)
            .Field("objectCollider", &ObjectMovement::objectCollider)
            .Field("startSpeed", &ObjectMovement::startSpeed);
        // The two collision events are left out because listeners connect to them in code. The
        // cylinderHolder field carries no Required mark here; OnFixedStep throws when it is unset.
        Engine::RegisterComponent<GrinderBehavior>(r, "GrinderBehavior")
            .Base<Component>()
            .Field("xOffset", &GrinderBehavior::xOffset)
            .Field("rotateSpeed", &GrinderBehavior::rotateSpeed)
            .Field("cylinderHolder", &GrinderBehavior::cylinderHolder);
        Engine::RegisterComponent<TouchPanel>(r, "TouchPanel")
            .Base<Component>()
            .Field("slicer", &TouchPanel::slicer)
            .Field("handMaterial", &TouchPanel::handMaterial);
        // A level is only playable with its object, at least one effect (the first gives the
        // pen its first colour), a cut-face material and a target the object can shrink to.
        r.Register<LevelWrap>("LevelWrap")
            .Base<Engine::Object>()
            .Field("levelId", &LevelWrap::levelId)
            .Range(0, std::numeric_limits<int>::max() - 1)  // shown plus one
            .Field("objectMove", &LevelWrap::objectMove)
            .Required()
            .Field("psList", &LevelWrap::psList)
            .Required()
            .NonEmpty()
            .Field("objectMaterial", &LevelWrap::objectMaterial)
            .Required()
            .Field("penData", &LevelWrap::penData)
            .Field("mainColor", &LevelWrap::mainColor)
            .Field("handOffset", &LevelWrap::handOffset)
            .Field("targetValue", &LevelWrap::targetValue)
            .Positive()
            .Field("zoneValue", &LevelWrap::zoneValue)
            .NonNegative();
        // The scene wiring. The controller reports a missing reference itself, on screen and in the
        // log, and plays on without the pieces it can do without.
        Engine::RegisterComponent<GameController>(r, "GameController")
            .Base<Component>()
            .Field("touchPanel", &GameController::touchPanel)
            .Field("grinder", &GameController::grinder)
            .Field("pen", &GameController::pen)
            .Field("hand", &GameController::hand)
            .Field("particleManager", &GameController::particleManager)
            .Field("bloodPs", &GameController::bloodPs)
            .Field("nextButton", &GameController::nextButton)
            .Field("levelText", &GameController::levelText)
            .Field("retryButton", &GameController::retryButton);
        // GroundMessage, HintFade and LevelSelect list their fields in their own .cpp files, so a
        // new editor field for one of them is added there.
        RegisterOutcomeView(r);
        RegisterGroundMessage(r);
        RegisterCoinCounter(r);
        RegisterSizeMeter(r);
        RegisterHintFade(r);
        // Registers two types, the grid and its LevelCell template.
        RegisterLevelSelect(r);
        RegisterGameSounds(r);
        RegisterCameraShake(r);
        RegisterContactShake(r);
        RegisterCutFlash(r);
        RegisterCutOffFall(r);
    });
}
