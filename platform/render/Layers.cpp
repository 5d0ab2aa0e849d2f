/*
 * Maps layer names to numbers and back through the current runtime's settings, fetched anew on
 * each call.
 */
#include "platform/render/Layers.h"

#include "platform/scene/Runtime.h"

namespace Engine {
namespace {
const ProjectSettings& Settings() {
    static const ProjectSettings defaults;
    return Runtime::HasCurrent() ? Runtime::Current().Settings() : defaults;
}
}  // namespace

// An empty name is refused before the lookup, so it cannot match a layer that has no name.
int LayerMask::NameToLayer(const std::string& name) { return name.empty() ? -1 : Settings().LayerFromName(name); }

std::string LayerMask::LayerToName(int layer) { return Settings().LayerToName(layer); }

// Bits are combined with OR, so duplicates change nothing: names on layers 0 and 5 give 33.
std::uint32_t LayerMask::GetMask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const std::string& n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0 && layer < kLayerCount) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
