/*
 * Registers the demo components under the names and fields by which scenes can set them up. The
 * scene, render, UI and painting types go first, because the demo fields refer to types such as
 * labels and mesh renderers.
 */
#include "painting/demo/PaintingDemoTypes.h"

#include "painting/TintoraPen.h"
#include "painting/demo/TTRMouseMovement.h"
#include "painting/demo/TTRPenController.h"
#include "painting/demo/TTRPenMovement.h"
#include "painting/demo/TTRStampController.h"
#include "platform/math/MathFields.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

void RegisterPaintingDemoTypes() {
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterUITypes();
    RegisterPaintingTypes();
    // Run-time state stays out of the field lists: `pen` and `stamp` are looked up at the first
    // frame, and the controllers' `delta` is overwritten there, so a stored value would be lost.
    Engine::TypeRegistry::Instance().RegisterModule("Game.PaintingDemo", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        Engine::RegisterComponent<TTRMouseMovement>(r, "TTRMouseMovement").Base<Component>().Field("fpsTM", &TTRMouseMovement::fpsTM);
        Engine::RegisterComponent<TTRPenMovement>(r, "TTRPenMovement")
            .Base<Component>()
            .Field("minPosition", &TTRPenMovement::minPosition)
            .Field("maxPosition", &TTRPenMovement::maxPosition)
            .Field("stepSize", &TTRPenMovement::stepSize);
        Engine::RegisterComponent<TTRPenController>(r, "TTRPenController")
            .Base<Component>()
            .Field("penMesh", &TTRPenController::penMesh)
            .Field("updateInterval", &TTRPenController::updateInterval);
        // The string names are separate from the C++ members, so renaming a member does not rename
        // its field.
        Engine::RegisterComponent<TTRStampController>(r, "TTRStampController")
            .Base<Component>()
            .Field("stampMesh", &TTRStampController::stampMesh)
            .Field("updateInterval", &TTRStampController::updateInterval);
    });
}
