#pragma once
// LevelWrap: one level, a data asset at "Levels/LevelWrap_" + index in the resource folders.
#include "painting/PainterStruct.h"
#include "platform/base/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

#include <memory>
#include <vector>

class ObjectMovement;
namespace Engine {
class Material;
class ParticleSystem;
}  // namespace Engine

class LevelWrap : public Engine::Object {
public:
    int LevelId() const { return levelId; }
    const std::shared_ptr<ObjectMovement>& objectMovement() const { return objectMove; }
    const std::vector<std::shared_ptr<Engine::ParticleSystem>>& Ps() const { return psList; }
    const std::shared_ptr<Engine::Material>& ObjectMaterial() const { return objectMaterial; }
    const PainterStruct& PenData() const { return penData; }
    const Engine::Color& MainColor() const { return mainColor; }
    const Engine::Vector3& HandOffset() const { return handOffset; }
    float TargetValue() const { return targetValue; }
    float ZoneValue() const { return zoneValue; }

    // Editor fields (read through the properties above).
    int levelId = 0;                                          // shown (plus one) and reported
    std::shared_ptr<ObjectMovement> objectMove;               // the object's template
    std::vector<std::shared_ptr<Engine::ParticleSystem>> psList;  // effects at the grinder; at least one
    std::shared_ptr<Engine::Material> objectMaterial;         // the cut face
    PainterStruct penData;
    Engine::Color mainColor;                                  // the pen's colour between pieces
    Engine::Vector3 handOffset{0.0f};                         // the hand relative to the object
    float targetValue = 0.0f;                                 // the size to reach
    float zoneValue = 0.0f;                                   // the tolerance around it
};
