#pragma once
// The demo models' materials: the renderer's own instances when it has at least `needed` slots,
// else none, with an error naming the model and what needs it (once per caller, through `told`).
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <optional>
#include <vector>

namespace PaintingDemo {

std::optional<std::vector<std::shared_ptr<Engine::Material>>> ModelMaterials(Engine::Renderer& model, size_t needed,
                                                                              const char* user, bool& told);
// Reports once (through `told`) that `user` on `object` has no `what` on its object.
void ReportMissing(const char* user, const std::string& object, const char* what, bool& told);

}  // namespace PaintingDemo
