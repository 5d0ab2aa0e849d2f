/*
 * Gives the demo controllers a model's materials only after counting the slots and looking for
 * gaps, and logs a failure through a flag the caller owns.
 */
#include "painting/demo/ModelMaterials.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace PaintingDemo {

std::optional<std::vector<std::shared_ptr<Engine::Material>>> ModelMaterials(Engine::Renderer& model, size_t needed,
                                                                              const char* user, bool& told) {
    // The count is tested first, so the loop below cannot index past the end when the model has
    // too few slots.
    if (model.SharedMaterials().size() >= needed) {
        auto materials = model.Materials();
        bool complete = true;
        for (size_t i = 0; i < needed; ++i) complete = complete && materials[i];
        if (complete) return materials;
    }
    if (!told) {
        told = true;
        Engine::Log::Error("{}: the model \"{}\" needs {} materials and has {} (or an empty slot); it is left as it is", user,
                           model.Owner().Name(), needed, model.SharedMaterials().size());
    }
    return std::nullopt;
}

void ReportMissing(const char* user, const std::string& object, const char* what, bool& told) {
    // A caller that passes the same flag to both functions gets one message in all, whichever
    // problem comes first.
    if (told) return;
    told = true;
    Engine::Log::Error("{} on \"{}\": no {} on its object", user, object, what);
}

}  // namespace PaintingDemo
