/*
 * Drives the stamp through its `stampActive` flag on a timer, and in the frame that raises the
 * flag also copies the stamp's image and tint to the model.
 */
#include "painting/demo/TTRStampController.h"

#include "painting/TintoraStamp.h"
#include "painting/demo/ModelMaterials.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

void TTRStampController::OnFirstFrame() {
    stamp = GetComponent<TintoraStamp>();
    delta = updateInterval;
    Step(Engine::Time::DeltaTime());
}

void TTRStampController::OnUpdate() { Step(Engine::Time::DeltaTime()); }

void TTRStampController::Step(float frameTime) {
    if (!stampMesh) return;
    if (!stamp) return PaintingDemo::ReportMissing("TTRStampController", Owner().Name(), "TintoraStamp", _told);
    delta += frameTime;
    if (delta < updateInterval) {
        // A stamp that met no surface leaves its own flag set; clearing it here keeps it from
        // trying again before the next interval.
        stamp->stampActive = false;
        return;
    }
    stamp->stampActive = true;
    delta = 0.0f;
    auto materials = PaintingDemo::ModelMaterials(*stampMesh, 3, "TTRStampController", _told);
    if (!materials) return;
    (*materials)[2]->SetMainTexture(stamp->stampTexture);
    (*materials)[2]->SetColor(stamp->enableTint ? stamp->tintColor : Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    stampMesh->SetMaterials(std::move(*materials));
}
