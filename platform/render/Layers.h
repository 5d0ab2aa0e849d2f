#pragma once
// Render layers: 32 numbered layers with optional names. A game object is on one layer; a
// camera's culling mask has bit n set when it draws layer n. Layer 0 is "Default"; the project
// settings name the others.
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
    // Names a layer (an empty name removes it); numbers outside 0..31 are ignored.
    static void SetLayerName(int layer, const std::string& name);
    // Back to only "Default" on layer 0.
    static void ResetNames();
};

}  // namespace Engine
