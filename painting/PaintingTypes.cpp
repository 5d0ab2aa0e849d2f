// Registration of the painting components, so content can name them. Fields keep their editor
// names; `uvcam` names a Camera component, `stampTexture` a texture asset.
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "painting/TintoraStamp.h"
#include "platform/math/MathFields.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneTypes.h"

// Makes PainterStruct and the pen, stamp and surface components known to the type registry. Each
// Field call ties a text name to a member, so a member can be renamed in code while its string
// stays, but changing a string breaks content that uses the old one.
void RegisterPaintingTypes() {
    // The scene and render registrations are called before the module below, whose components name
    // Engine::Component as their base and whose fields refer to cameras and textures.
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    // The lambda captures nothing and works on the registry it is handed, so it relies on no local
    // state of this function whenever it is run.
    Engine::TypeRegistry::Instance().RegisterModule("Game.Painting", [](Engine::TypeRegistry& r) {
        // This is registered as a plain type with no component base, unlike the three that follow.
        r.Register<PainterStruct>("PainterStruct")
            .Field("radius", &PainterStruct::radius)
            .Field("opacity", &PainterStruct::opacity)
            .Field("smoothTip", &PainterStruct::smoothTip)
            .Field("smoothTipExponent", &PainterStruct::smoothTipExponent)
            .Field("eraser", &PainterStruct::eraser)
            .Field("keepTarget", &PainterStruct::keepTarget)
            .Field("paintInvisible", &PainterStruct::paintInvisible);
        // The pen lists no radius, opacity or tip settings of its own; those names belong to
        // PainterStruct above.
        Engine::RegisterComponent<TintoraPen>(r, "TintoraPen")
            .Base<Engine::Component>()
            .Field("color", &TintoraPen::color)
            .Field("penDown", &TintoraPen::penDown)
            .Field("uvcam", &TintoraPen::uvcam);
        Engine::RegisterComponent<TintoraStamp>(r, "TintoraStamp")
            .Base<Engine::Component>()
            .Field("stampTexture", &TintoraStamp::stampTexture)
            .Field("stampPixelSize", &TintoraStamp::stampPixelSize)
            .Field("stampAngle", &TintoraStamp::stampAngle)
            .Field("stampOpacity", &TintoraStamp::stampOpacity)
            .Field("enableTint", &TintoraStamp::enableTint)
            .Field("tintColor", &TintoraStamp::tintColor)
            .Field("tintStrength", &TintoraStamp::tintStrength)
            .Field("stampActive", &TintoraStamp::stampActive)
            .Field("deactiveStampAfterAttempt", &TintoraStamp::deactiveStampAfterAttempt)
            .Field("paintInvisible", &TintoraStamp::paintInvisible)
            .Field("uvcam", &TintoraStamp::uvcam);
        // PaintingFiles builds its paths from uniqueName, prependAppDir and savePath, so editing
        // them in content makes load look elsewhere and miss earlier saves. Working state that the
        // painting code also uses, such as tps, materialNames and lastFadeTime, is not listed, so
        // content cannot set it through this registration.
        Engine::RegisterComponent<TintoraPaintable>(r, "TintoraPaintable")
            .Base<Engine::Component>()
            .Field("radiusFactor", &TintoraPaintable::radiusFactor)
            .Field("penOpacityFactor", &TintoraPaintable::penOpacityFactor)
            .Field("eraserRadiusFactor", &TintoraPaintable::eraserRadiusFactor)
            .Field("eraserOpacityFactor", &TintoraPaintable::eraserOpacityFactor)
            .Field("preserveAlphaPen", &TintoraPaintable::preserveAlphaPen)
            .Field("stampScaleFactor", &TintoraPaintable::stampScaleFactor)
            .Field("preserveAlphaStamp", &TintoraPaintable::preserveAlphaStamp)
            .Field("fadeFactor", &TintoraPaintable::fadeFactor)
            .Field("fadeTimeSeconds", &TintoraPaintable::fadeTimeSeconds)
            .Field("fadeIntervalSeconds", &TintoraPaintable::fadeIntervalSeconds)
            .Field("uniqueName", &TintoraPaintable::uniqueName)
            .Field("persistent", &TintoraPaintable::persistent)
            .Field("keepOld", &TintoraPaintable::keepOld)
            .Field("prependAppDir", &TintoraPaintable::prependAppDir)
            .Field("savePath", &TintoraPaintable::savePath)
            .Field("deferTextureAllocation", &TintoraPaintable::deferTextureAllocation)
            .Field("maxDistance", &TintoraPaintable::maxDistance)
            .Field("materialIndexWhitelist", &TintoraPaintable::materialIndexWhitelist);
    });
}
