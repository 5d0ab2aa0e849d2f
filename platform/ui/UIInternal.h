#pragma once
// Shared by the UI's drawing and hit testing (not part of the UI's interface): the graphics of
// a root canvas in drawing order, with their placement in canvas space and the effect of the
// canvas groups above them.
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <vector>

namespace Engine {

class Canvas;
class Graphic;

namespace UIDetail {

struct PlacedGraphic {
    std::shared_ptr<Graphic> graphic;
    Matrix4x4 toCanvas{1.0f};  // the graphic's local space to canvas space
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
};

// Active graphics under the root canvas, parents before children, siblings in order.
// Disabled graphics are left out.
void CollectGraphics(const Canvas& canvas, std::vector<PlacedGraphic>& out);

// The first object from `start` upwards with an enabled component implementing I.
template <typename I>
std::shared_ptr<GameObject> FindHandler(const std::shared_ptr<GameObject>& start) {
    for (auto object = start; object;) {
        if (object->IsAlive() && object->ActiveInHierarchy())
            for (const auto& c : object->Components())
                if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return object;
        Transform* parent = object->GetTransform().Parent();
        object = parent ? parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace UIDetail
}  // namespace Engine
