/*
 * Registers the particle settings enums and structs with the reflection registry, tying each
 * content name to a member. The strings are the keys content is written with, so renaming one
 * breaks existing content even though the code still compiles. How a value is parsed follows from
 * the member's type: ranges go through the ParticleMinMax traits, colours through ParseColor.
 * Material and Texture are only forward declared in the header, hence their includes here.
 */
#include "platform/particles/ParticleModules.h"

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace Engine {

void RegisterParticleModuleTypes(TypeRegistry& r) {
    // The numbers must match the enumerators' values, which count from 0 in declaration order;
    // inserting an enumerator in the header shifts the later ones.
    r.RegisterEnum<ParticleSimulationSpace>("Engine.ParticleSimulationSpace", {{"Local", 0}, {"World", 1}});
    r.RegisterEnum<ParticleStopAction>("Engine.ParticleStopAction", {{"None", 0}, {"Destroy", 1}, {"Disable", 2}});
    r.RegisterEnum<ParticleShapeType>("Engine.ParticleShapeType",
                                      {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}});
    r.RegisterEnum<ParticleSortMode>("Engine.ParticleSortMode", {{"None", 0}, {"Distance", 1}});

    // The start ranges accept a number or a pair: 5 gives min = max = 5, while [0.4, 0.8] keeps
    // both ends.
    r.Register<ParticleMainModule>("Engine.ParticleMainModule")
        .Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("maxParticles", &ParticleMainModule::maxParticles)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("stopAction", &ParticleMainModule::stopAction);

    r.Register<ParticleBurst>("Engine.ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);

    r.Register<ParticleEmissionModule>("Engine.ParticleEmissionModule")
        .Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);

    // The rotation is a Vector3, so it takes exactly three Euler degrees; a four-number quaternion
    // is rejected here, unlike in a Quaternion field.
    r.Register<ParticleShapeModule>("Engine.ParticleShapeModule")
        .Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radiusThickness", &ParticleShapeModule::radiusThickness)
        .Field("boxSize", &ParticleShapeModule::boxSize)
        .Field("position", &ParticleShapeModule::position)
        .Field("rotation", &ParticleShapeModule::rotation)
        .Field("randomDirectionAmount", &ParticleShapeModule::randomDirectionAmount);

    r.Register<ParticleGradientKey>("Engine.ParticleGradientKey")
        .Field("time", &ParticleGradientKey::time)
        .Field("color", &ParticleGradientKey::color);

    // Evaluate walks the keys in stored order and stops at the first whose time is not below t, so
    // content must list them by ascending time. Alpha 1 at time 0 and 0 at time 1 gives 0.75 at t
    // = 0.25. An empty list yields white, leaving the colour unchanged.
    r.Register<ParticleColorOverLifetime>("Engine.ParticleColorOverLifetime")
        .Field("enabled", &ParticleColorOverLifetime::enabled)
        .Field("keys", &ParticleColorOverLifetime::keys);

    r.Register<ParticleSizeOverLifetime>("Engine.ParticleSizeOverLifetime")
        .Field("enabled", &ParticleSizeOverLifetime::enabled)
        .Field("start", &ParticleSizeOverLifetime::start)
        .Field("end", &ParticleSizeOverLifetime::end);

    // A range such as [-180, 180] lets particles spin either way; a single number gives them all
    // the same speed.
    r.Register<ParticleRotationOverLifetime>("Engine.ParticleRotationOverLifetime")
        .Field("enabled", &ParticleRotationOverLifetime::enabled)
        .Field("angularVelocity", &ParticleRotationOverLifetime::angularVelocity);

    r.Register<ParticleRendererModule>("Engine.ParticleRendererModule")
        .Field("enabled", &ParticleRendererModule::enabled)
        .Field("material", &ParticleRendererModule::material)
        .Field("texture", &ParticleRendererModule::texture)
        .Field("sortingOrder", &ParticleRendererModule::sortingOrder)
        .Field("sortMode", &ParticleRendererModule::sortMode);
}

}  // namespace Engine
