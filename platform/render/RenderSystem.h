#pragma once
// The render phase of the frame. Install adds it to a runtime (once; see Runtime.h for the order):
//   FrameSlots::Cameras            clears the screen, then renders every enabled camera by depth
//   FrameSlots::RenderTexturePool  one frame passes for the pool of temporary render textures
// It also registers the render types (RegisterRenderTypes) and hands the game time to shaders.
namespace Engine {

class Runtime;

class RenderSystem {
public:
    static void Install(Runtime& runtime);
    // Renders every enabled camera now, as the render phase does.
    static void RenderFrame();
};

}  // namespace Engine
