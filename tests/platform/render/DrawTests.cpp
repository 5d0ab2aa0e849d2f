// Drawing meshes: face culling in the left-handed world, lighting, and a golden image.
#include "platform/render/Graphics.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GlHarness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace Engine {
namespace {

using Testing::GlTest;
using Testing::ReadBack;

// A camera at `eye` looking at the origin: the view matrix flips z so that the camera looks
// down -z in camera space, as the renderer's cameras do.
DrawContext LookAt(const Vector3& eye, float fov = 60.0f) {
    DrawContext c;
    // The direction is the eye negated, so the eye must not be the origin: normalizing a zero
    // vector gives NaNs that would spread through the whole view matrix.
    Vector3 forward = glm::normalize(-eye);
    // Looking nearly straight up or down makes the y axis parallel to forward and their cross
    // product close to zero, so z stands in as the up hint there.
    Vector3 up = std::abs(forward.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Vector3 right = glm::normalize(glm::cross(up, forward));  // left-handed: right = up x forward
    up = glm::cross(forward, right);
    // The axes and the eye are the columns of the camera-to-world matrix, and its inverse takes
    // world points into camera axes. With the eye at (0, 0, -2) the origin lands at z = 2, and the
    // flip in the next statement makes it -2, in front of a GL camera.
    Matrix4x4 cameraToWorld(Vector4(right, 0), Vector4(up, 0), Vector4(forward, 0), Vector4(eye, 1));
    c.view = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
    // The aspect of 1 fits the square 64 x 64 target of DrawTest; another target shape would need
    // its own ratio here.
    c.projection = glm::perspective(glm::radians(fov), 1.0f, 0.3f, 100.0f);
    c.cameraPosition = eye;
    return c;
}

// Gives each test a cleared black 64 x 64 target with 24 depth bits. The base SetUp has to run
// first because it makes the screen active, which would undo the SetActive here.
class DrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        target = RenderTexture::GetTemporary(64, 64, 24);
        RenderTexture::SetActive(target);
        Graphics::ClearRenderTarget(true, true, Color(0, 0, 0, 1));
    }
    // Taken from the pool and not released by the tests; GlTest::TearDown clears the pool while
    // this pointer still holds the texture, as the fixture is destroyed after TearDown.
    std::shared_ptr<RenderTexture> target;
};

TEST_F(DrawTest, AQuadIsSeenFromTheFrontAndCulledFromBehind) {
    auto shader = Shader::Find("Unlit/Color");
    ASSERT_TRUE(shader);
    Material red(shader);
    red.SetColor(Color(1, 0, 0, 1));
    auto quad = SharedPrimitiveMesh(PrimitiveType::Quad);  // faces -z
    ASSERT_TRUE(Graphics::DrawMesh(*quad, 0, red, *shader, 0, Matrix4x4(1.0f), LookAt({0, 0, -2})));
    EXPECT_EQ(ReadBack(target)->GetPixel(32, 32), Color(1, 0, 0, 1)) << "front face drawn";
    // Without this clear the red pixel of the first draw would still be there and the culling
    // check below would fail even when nothing is drawn.
    Graphics::ClearRenderTarget(true, true, Color(0, 0, 0, 1));
    Graphics::DrawMesh(*quad, 0, red, *shader, 0, Matrix4x4(1.0f), LookAt({0, 0, 2}));
    EXPECT_EQ(ReadBack(target)->GetPixel(32, 32), Color(0, 0, 0, 1)) << "back face culled";
}

TEST_F(DrawTest, XRunsToTheRightOfACameraLookingAlongZ) {
    auto shader = Shader::Find("Unlit/Color");
    Material green(shader);
    green.SetColor(Color(0, 1, 0, 1));
    // The scale applies first, so the offset stays 0.5 and is not shrunk to 0.2. At distance 3
    // with a 60 degree view the centre projects to 0.5 * 1.732 / 3 = 0.289, about column 41 of 64.
    // Column 44 is checked for the cube and column 20, about as far left of the middle, for
    // background.
    Matrix4x4 right = glm::translate(Matrix4x4(1.0f), Vector3(0.5f, 0, 0)) * glm::scale(Matrix4x4(1.0f), Vector3(0.4f));
    Graphics::DrawMesh(*SharedPrimitiveMesh(PrimitiveType::Cube), 0, green, *shader, 0, right, LookAt({0, 0, -3}));
    auto image = ReadBack(target);
    EXPECT_EQ(image->GetPixel(44, 32), Color(0, 1, 0, 1));
    EXPECT_EQ(image->GetPixel(20, 32), Color(0, 0, 0, 1));
}

TEST_F(DrawTest, DiffuseLightFollowsTheNormal) {
    auto shader = Shader::Find("Lit/Diffuse");
    ASSERT_TRUE(shader);
    Material white(shader);
    DrawContext c = LookAt({0, 0, -3});
    c.lightDirection = Vector3(0, 0, -1);  // light from the camera's side: the front face is lit fully
    c.lightColor = Color(0.5f, 0.5f, 0.5f, 1);
    // Ambient and light add up: 0.25 + 0.5 * 1 = 0.75, and 0.75 * 255 = 191.25 is stored as 191.
    // The material sets no colour, so the result also relies on the shader's default being white.
    c.ambient = Color(0.25f, 0.25f, 0.25f, 1);
    Graphics::DrawMesh(*SharedPrimitiveMesh(PrimitiveType::Quad), 0, white, *shader, 0, Matrix4x4(1.0f), c);
    EXPECT_EQ(ReadBack(target)->GetPixel(32, 32), Color::FromBytes(191, 191, 191, 255));  // 0.75
}

TEST_F(DrawTest, LitPrimitivesMatchTheGoldenImage) {
    auto shader = Shader::Find("Lit/Diffuse");
    ASSERT_TRUE(shader);
    DrawContext c = LookAt({2.5f, 2.0f, -3.5f}, 50.0f);
    c.lightDirection = glm::normalize(Vector3(-0.4f, 0.8f, -0.45f));
    c.lightColor = Color(1, 1, 1, 1);
    c.ambient = Color(0.2f, 0.2f, 0.25f, 1);
    struct Item {
        PrimitiveType type;
        Vector3 position;
        Color color;
    };
    // The golden image depends on every number here and on the camera and light above, so changing
    // one of them means writing the image anew.
    const Item items[] = {{PrimitiveType::Cube, {-0.9f, 0, 0.4f}, {0.9f, 0.3f, 0.2f, 1}},
                          {PrimitiveType::Sphere, {0.6f, 0, -0.5f}, {0.2f, 0.7f, 0.3f, 1}},
                          {PrimitiveType::Cylinder, {0.7f, 0, 1.1f}, {0.3f, 0.4f, 0.9f, 1}}};
    for (const Item& item : items) {
        Material m(shader);
        m.SetColor(item.color);
        Matrix4x4 world = glm::translate(Matrix4x4(1.0f), item.position) * glm::scale(Matrix4x4(1.0f), Vector3(0.8f));
        Graphics::DrawMesh(*SharedPrimitiveMesh(item.type), 0, m, *shader, 0, world, c);
    }
    EXPECT_TRUE(Testing::MatchesGolden(*ReadBack(target), "lit_primitives"));
}

}  // namespace
}  // namespace Engine
