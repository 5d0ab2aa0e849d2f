#pragma once
// Reading the screen back in GPU tests: the default framebuffer as an image, and a colour check
// that allows for the rounding of 8-bit channels. Alpha is not compared: what the screen keeps in
// it depends on the blend, not on what the test drew.
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Testing {

// The screen's `width` x `height` pixels from the lower-left corner.
inline std::shared_ptr<Engine::Texture2D> ReadScreen(int width, int height) {
    Engine::RenderTexture::SetActive(nullptr);
    auto image = std::make_shared<Engine::Texture2D>(width, height, Engine::PixelFormat::RGBA8, false);
    image->ReadPixels({0, 0, width, height}, 0, 0);
    return image;
}

// Red, green and blue of the pixel (x, y) within two steps of 255 of `expected`.
inline void ExpectColor(const Engine::Texture2D& image, int x, int y, Engine::Color expected) {
    Engine::Color c = image.GetPixel(x, y);
    EXPECT_NEAR(c.r, expected.r, 2.0f / 255) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, expected.g, 2.0f / 255) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, expected.b, 2.0f / 255) << "at " << x << "," << y;
}

}  // namespace Testing
