#pragma once
// Render layers by name: 32 numbered layers, named in the project settings of the current
// runtime (the built-in defaults when no runtime exists). A game object is on one layer; a
// camera's culling mask has bit n set when it draws layer n.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    // The number of the layer with that name, or -1.
    static int NameToLayer(const std::string& name);
    // The name of a layer, or "" when it has none (or the number is out of range).
    static std::string LayerToName(int layer);
    // Mask with the bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(const std::vector<std::string>& names);
};

}  // namespace Engine
