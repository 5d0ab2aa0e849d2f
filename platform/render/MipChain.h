#pragma once
// Mip levels of an image, built on the CPU. A texture uploaded with pixels gets its chain from
// here rather than from the GPU: generating mips on the GPU is a draw per level, and a software
// rasteriser (llvmpipe) first waits for all queued drawing before it makes one, which turned every
// level load into a stall.
//
//   level sizes      each level halves the width and height of the one above, rounding down, to
//                    1 x 1 (the GL rule); MipLevelCount counts level 0 too
//   filter           an area-weighted box: a texel averages the part of the level above that it
//                    covers, 2 x 2 texels for even sizes; for odd sizes the texels that straddle
//                    two texels of the level below count by how much of them each one covers
//   8-bit channels   averaged and rounded to the nearest value; in SRGBA8 the colour channels
//                    are averaged as linear light (alpha as stored), as GL filters sRGB textures
//   float channels   averaged as floats (RGBA32F, and RG16F, whose CPU layout is two floats)
//   sizes below 1    treated as 1
#include "platform/render/GpuTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

int MipLevelCount(int width, int height);

// The next level of `pixels` (width x height in the CPU layout of `format`, rows bottom first):
// max(1, width / 2) x max(1, height / 2) texels in the same layout.
std::vector<std::uint8_t> NextMipLevel(const std::uint8_t* pixels, int width, int height, PixelFormat format);

}  // namespace Engine
