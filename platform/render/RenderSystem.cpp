/*
 * Ties rendering into the frame loop through two runtime systems, one drawing the cameras and one
 * ageing the temporary render textures.
 */
#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

namespace Engine {

void RenderSystem::Install(Runtime& runtime) {
    RegisterRenderTypes();
    // The Cameras slot stands for both systems, so a second Install adds neither again.
    if (runtime.FindSystem(FrameSlots::Cameras)) return;
    runtime.AddSystem(FrameSlots::Cameras, [] { RenderFrame(); });
    runtime.AddSystem(FrameSlots::RenderTexturePool, [] { RenderTexture::TickPool(); });
}

void RenderSystem::RenderFrame() {
    // Set before the device check, so shader time moves on even without a device.
    if (Runtime::HasCurrent()) Graphics::SetShaderTime(Time::Now());
    Device* device = Device::Current();
    if (!device) return;
    // What no camera draws over reads as black, not as the last frame.
    RenderTexture::BindTarget(nullptr);
    device->Clear(true, Color(0, 0, 0, 1), true);
    for (auto& camera : Camera::AllCameras()) camera->Render();
    // Cameras may leave another target bound, so the active one is bound again.
    RenderTexture::BindActiveTarget();
}

}  // namespace Engine
