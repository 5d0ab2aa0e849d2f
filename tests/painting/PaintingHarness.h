#pragma once
// The painting tests' harness: one headless GL host for the program, and per test a runtime
// whose project has the layer "Tintora" (8), a fixed wall clock, and builders for images,
// position texels and small painted scenes.
#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "painting/TintoraStamp.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PaintingTest {

using Engine::Color;
using Processor = TintoraPaintable::TextureProcessor;

inline constexpr int kTintoraLayer = 8;
// 2023-11-14 22:13:20 UTC, the wall clock every test starts at.
inline constexpr double kStartSeconds = 1700000000.0;

class PaintingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1) { runtime->Step(frames, 1.0 / 60.0); }
    static void SetClock(double unixSeconds);

    // An RGBA8 image of one colour (no mip chain).
    static std::shared_ptr<Engine::Texture2D> Solid(int width, int height, const Color& color);
    // A material of "Unlit/Texture" showing `texture`.
    static std::shared_ptr<Engine::Material> TexturedMaterial(const std::shared_ptr<Engine::Texture>& texture,
                                                              const std::string& name = "Mat");
    // A position texture (not pooled) holding (u, v, id, 1), or (0, 0, 0, 0) for a miss.
    std::shared_ptr<Engine::RenderTexture> Position(float u, float v, int id);
    std::shared_ptr<Engine::RenderTexture> Miss();
    // The position of texel (x, y)'s centre on an image of w x h.
    std::shared_ptr<Engine::RenderTexture> AtTexel(float x, float y, int w, int h, int id) {
        return Position(x / static_cast<float>(w), y / static_cast<float>(h), id);
    }
    // The whole of a render texture as an RGBA8 image.
    static std::shared_ptr<Engine::Texture2D> Read(const std::shared_ptr<Engine::RenderTexture>& rt);
    static Color PixelOf(const std::shared_ptr<Engine::RenderTexture>& rt, int x, int y) { return Read(rt)->GetPixel(x, y); }

    // A live object drawing a 1 x 1 quad (facing -z) at `position` with the given materials.
    std::shared_ptr<Engine::GameObject> MakeQuad(const std::string& name, const Engine::Vector3& position,
                                                 std::vector<std::shared_ptr<Engine::Material>> materials);
    // A pen (or stamp) object at z = -2 looking along +z at (x, y), with an orthographic child
    // camera of half-height `size` as its uvcam.
    std::shared_ptr<TintoraPen> MakePen(float x, float y, float size = 0.25f);
    std::shared_ptr<TintoraStamp> MakeStamp(float x, float y, float size = 0.25f);

    std::unique_ptr<Engine::Runtime> runtime;
    size_t poolInUseAtStart = 0;

private:
    std::shared_ptr<Engine::Camera> MakeDetectionCamera(Engine::GameObject& holder, float size);
};

}  // namespace PaintingTest
