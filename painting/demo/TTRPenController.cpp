/*
 * Counts frame time in `delta` and, at the end of an interval, fetches the model's materials,
 * recolours two of them from the pen and sets them back.
 */
#include "painting/demo/TTRPenController.h"

#include "painting/TintoraPen.h"
#include "painting/demo/ModelMaterials.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

void TTRPenController::OnFirstFrame() {
    pen = GetComponent<TintoraPen>();
    delta = updateInterval;
    Step(Engine::Time::DeltaTime());
}

void TTRPenController::OnUpdate() { Step(Engine::Time::DeltaTime()); }

void TTRPenController::Step(float frameTime) {
    if (!penMesh) return;
    delta += frameTime;
    if (delta < updateInterval) return;
    // Time beyond the interval is dropped, not carried over, so intervals run up to a frame long.
    delta = 0.0f;
    if (!pen) return PaintingDemo::ReportMissing("TTRPenController", Owner().Name(), "TintoraPen", _told);
    auto materials = PaintingDemo::ModelMaterials(*penMesh, 3, "TTRPenController", _told);
    if (!materials) return;
    // Slot 0 keeps its look; a red of 0.9 becomes 0.3 in slot 1.
    const Engine::Color& c = pen->color;
    (*materials)[1]->SetColor(Engine::Color(c.r / 3.0f, c.g / 3.0f, c.b / 3.0f, c.a / 3.0f));
    (*materials)[2]->SetColor(c);
    penMesh->SetMaterials(std::move(*materials));
}
