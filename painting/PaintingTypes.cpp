#include "painting/TintoraPen.h"
#include "platform/math/MathFields.h"
#include "platform/scene/SceneTypes.h"

void RegisterPaintingTypes() {
    Engine::RegisterSceneTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Game.Painting", [](Engine::TypeRegistry& r) {
        r.Register<PainterStruct>("PainterStruct")
            .Field("radius", &PainterStruct::radius)
            .Field("opacity", &PainterStruct::opacity)
            .Field("smoothTip", &PainterStruct::smoothTip)
            .Field("smoothTipExponent", &PainterStruct::smoothTipExponent)
            .Field("eraser", &PainterStruct::eraser)
            .Field("keepTarget", &PainterStruct::keepTarget)
            .Field("paintInvisible", &PainterStruct::paintInvisible);
        Engine::RegisterComponent<TintoraPen>(r, "TintoraPen")
            .Base<Engine::Component>()
            .Field("color", &TintoraPen::color);
    });
}
