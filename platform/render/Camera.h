#pragma once
// Camera: renders the renderers on its culling mask's layers into its target texture (or the
// screen), perspective or orthographic.
//
// Camera space follows the GL convention: the camera looks down -z there, although the world is
// left-handed, so WorldToCameraMatrix is a z flip times the inverse of the camera's placement
// (without scale). Projections use the GL clip convention (z in [-w, w]).
//
// Enabled cameras render every frame in order of `depth` (lower first) through the render
// system. Render and RenderWithShader render once, now, whether the camera is enabled or not.
#include "platform/math/Color.h"
#include "platform/math/Frustum.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class RenderTexture;
class Shader;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };  // Skybox clears like SolidColor

class Camera : public Component {
public:
    // Editor fields.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    int cullingMask = -1;  // bit n draws layer n; -1 = every layer
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture;

    // Width / height: set explicitly, else the pixel size of the target (or the screen).
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.0f; }
    int PixelWidth() const;
    int PixelHeight() const;

    std::uint32_t CullingMask() const { return static_cast<std::uint32_t>(cullingMask); }
    void SetCullingMask(std::uint32_t mask) { cullingMask = static_cast<int>(mask); }

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    // The six planes of the view frustum (left, right, bottom, top, near, far; normals inward).
    FrustumPlanes CalculateFrustumPlanes() const;

    // Renders once, now, into the target texture (or the screen) with all of the camera's
    // settings. A camera that is rendering cannot render again (logged, ignored).
    void Render();
    // Renders once with `shader` in place of the objects' shaders. An empty tag draws every
    // visible renderer with it; otherwise objects whose shader lacks the tag, or whose tag value
    // differs from the replacement shader's, are skipped. Objects' material values still apply.
    void RenderWithShader(const std::shared_ptr<Shader>& shader, const std::string& replacementTag);
    bool IsRendering() const { return _rendering; }

    // The first enabled camera tagged "MainCamera", or null.
    static std::shared_ptr<Camera> Main();
    // Enabled cameras on active objects, by depth (stable for equal depths).
    static std::vector<std::shared_ptr<Camera>> AllCameras();

private:
    void RenderInternal(Shader* replacement, const std::string& tag);

    float _aspect = 0.0f;
    bool _rendering = false;
};

}  // namespace Engine
