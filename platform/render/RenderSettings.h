#pragma once
// Project-wide render settings. The colour space decides whether sRGB conversions happen at all:
// in Gamma mode (the mobile default and this game's setting) textures and targets store and
// return what is written, with no conversion anywhere; in Linear mode colour textures and
// default-mode render textures are sRGB (decoded on sampling, encoded on write) and colour
// properties are converted from sRGB to linear before they reach shaders.
#include "platform/math/Color.h"

namespace Engine {

enum class ColorSpace { Gamma, Linear };

class RenderSettings {
public:
    // Read when textures are created and colours are bound: change it before loading content.
    static ColorSpace GetColorSpace() { return _colorSpace; }
    static void SetColorSpace(ColorSpace space) { _colorSpace = space; }

    // Ambient light added by the lit shaders (as authored colour).
    static Color AmbientLight() { return _ambient; }
    static void SetAmbientLight(const Color& c) { _ambient = c; }

private:
    static inline ColorSpace _colorSpace = ColorSpace::Gamma;
    static inline Color _ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

// sRGB transfer functions on one channel value in [0, 1].
float SrgbToLinear(float c);
float LinearToSrgb(float c);

}  // namespace Engine
