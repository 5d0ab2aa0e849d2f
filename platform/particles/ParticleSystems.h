#pragma once
// The particle module's place in the frame, and its drawing.
//
// Install adds two frame systems to a runtime (once; Runtime.h has their place in the frame):
//   FrameSlots::Particles        advances every enabled particle system on an active object by
//                                the frame's scaled delta (steps of at most 0.03 s), after tweens
//   FrameSlots::ParticleDrawing  draws the particles of all systems for every enabled camera, over
//                                what the cameras drew and under the UI
//
// Drawing: every particle is a camera-facing quad. Quads of all systems that share a material,
// layer, sorting order and sort mode go into one dynamic mesh (a batch), drawn with one call per
// shader pass and camera. A camera draws the batches of the layers in its culling mask, in
// ascending sorting order, then render queue. The quad's corners are spread in the vertex
// shader from the particle's centre in view space, so one mesh serves every camera. Vertex
// layout of a batch (the render layer's fixed attributes):
//   inPosition = the particle's centre in world space
//   inNormal   = (corner x, corner y, 0): the corner's offset in view space, size and spin applied
//   inTangent  = the particle's colour (RGBA)
//   inTexCoord = the corner's texture coordinate, (0, 0) at the lower left
// Shaders for it live in content/shaders/Particles/ (AlphaBlended, Additive).
//
// Cost: building the batches is linear in the systems and particles (a distance-sorted batch adds
// the sort of its particles): systems find their batch through a hash of what they share, and
// each vertex stream is written once, at its final size, then handed to the batch's mesh.
//
// The particle systems of a process form one set (main thread only), so one runtime at a time
// should have these systems installed.
#include <cstddef>

namespace Engine {

class Camera;
class Runtime;

// Registers Engine.ParticleSystem with its settings types and enums (once; also registers the
// render and scene types it builds on).
void RegisterParticleTypes();

struct ParticleRenderStats {
    std::size_t batches = 0;    // non-empty batches built this frame
    std::size_t quads = 0;      // particles drawn (per camera)
    std::size_t drawCalls = 0;  // draw calls made this frame, all cameras
};

class ParticleSystems {
public:
    // Registers the types and adds the two frame systems above (a second call adds nothing).
    // Returns nothing to remove: the systems live as long as the runtime.
    static void Install(Runtime& runtime);

    // Advances every active system by `deltaSeconds` (the Animate system's work).
    static void Update(float deltaSeconds);

    // Builds this frame's batches and draws them for every enabled camera (the Render system's
    // work). Without a render device it does nothing.
    static void Render();
    // Builds the batches now (no device needed); Render does it first.
    static void BuildBatches();
    // Draws the batches built last for one camera into its target (or the screen).
    static void DrawForCamera(const Camera& camera);

    static ParticleRenderStats LastStats();
    // Drops the batches' meshes and the materials made for texture overrides.
    static void ReleaseResources();
};

}  // namespace Engine
