// Drawing the root canvases: every visible graphic's quads are put into canvas space, merged into
// batches of consecutive quads that share a texture and material, and drawn over the screen with
// an orthographic view of the canvas (one canvas unit = scale factor pixels), blended, without
// depth. Vertex colours travel in the tangent attribute (the UI shaders read them from there).
#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIInternal.h"
#include "platform/ui/UISystem.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace UIDetail {
namespace {

// Walks the tree depth first, adding an object's graphics before those of its children, which
// gives the drawing order. An inactive object ends the walk for its whole subtree. Alpha and
// blocks are passed by value, so a group affects its own object and descendants but not its
// siblings.
void Visit(const GameObject& object, const Matrix4x4& parentToCanvas, float alpha, bool blocks, bool root,
           std::vector<PlacedGraphic>& out) {
    if (!object.ActiveSelf()) return;
    for (auto& group : object.GetComponents<CanvasGroup>()) {
        if (!group->Enabled()) continue;
        // A group either restarts from its own values or combines with those above. Under a parent
        // at alpha 0.5, a group at 0.5 gives 0.25, or 0.5 when it ignores parent groups.
        if (group->ignoreParentGroups) {
            alpha = group->alpha;
            blocks = group->blocksRaycasts;
        } else {
            alpha *= group->alpha;
            blocks = blocks && group->blocksRaycasts;
        }
    }
    const Transform& t = object.GetTransform();
    // The root's own transform is left out, so canvas space is the root's local space; each
    // descendant multiplies its local transform onto its parent's.
    Matrix4x4 toCanvas = root ? Matrix4x4(1.0f)
                              : parentToCanvas * TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    for (auto& graphic : object.GetComponents<Graphic>())
        if (graphic->Enabled()) out.push_back({graphic, toCanvas, alpha, blocks});
    for (size_t i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i).Owner(), toCanvas, alpha, blocks, false, out);
}

}  // namespace

void CollectGraphics(const Canvas& canvas, std::vector<PlacedGraphic>& out) {
    Visit(canvas.Owner(), Matrix4x4(1.0f), 1.0f, true, true, out);
}

}  // namespace UIDetail

namespace {

// The three arrays run in parallel, one entry per vertex and four vertices per quad.
struct Batch {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;  // null: the default UI material
    std::vector<Vector3> positions;
    std::vector<Vector2> uv;
    std::vector<Vector4> colors;
};

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Created on first use and then shared. While the shader is missing each call looks it up again,
// but the error is logged once.
std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> material;
    static bool reported = false;
    if (!material) {
        auto shader = Shader::Find("UI/Default");
        if (!shader) {
            if (!reported) Log::Error("the UI cannot draw: shader \"UI/Default\" is missing");
            reported = true;
            return nullptr;
        }
        material = std::make_shared<Material>(shader);
        material->SetName("UI Default");
    }
    return material;
}

// Meshes are kept between frames and refilled; the pool grows to the highest index asked for.
Mesh& PooledMesh(size_t index) {
    static std::vector<std::shared_ptr<Mesh>> pool;
    while (pool.size() <= index) pool.push_back(std::make_shared<Mesh>());
    return *pool[index];
}

void BuildBatches(const Canvas& canvas, std::vector<Batch>& batches) {
    std::vector<UIDetail::PlacedGraphic> graphics;
    UIDetail::CollectGraphics(canvas, graphics);
    const float ppu = canvas.ScaleFactor();
    std::vector<UIVertex> quads;
    for (const auto& placed : graphics) {
        Graphic& g = *placed.graphic;
        Color tint = Multiply(g.color, g.StateTint());
        tint.a *= placed.groupAlpha;
        // Fully transparent graphics are dropped before their quads are built, so they cost no
        // geometry and do not split a batch.
        if (tint.a <= 0.0f) continue;
        quads.clear();
        g.PopulateQuads(quads, ppu);
        if (quads.empty()) continue;
        std::shared_ptr<Texture> texture = g.MainTexture();  // after the quads: text atlases are filled by then
        if (!texture) texture = Graphics::DefaultTexture("white");
        // Only the last batch is compared, because joining an earlier one would change the drawing
        // order: textures A, B, A make three batches.
        if (batches.empty() || batches.back().texture != texture || batches.back().material != g.material)
            batches.push_back({texture, g.material, {}, {}, {}});
        Batch& b = batches.back();
        for (const auto& v : quads) {
            // w = 1 makes the matrix's translation count. The resulting z is dropped, so all
            // vertices lie in the plane z = 0.
            Vector4 p = placed.toCanvas * Vector4(v.position.x, v.position.y, 0.0f, 1.0f);
            b.positions.emplace_back(p.x, p.y, 0.0f);
            b.uv.push_back(v.uv);
            Color c = Multiply(tint, v.color);
            b.colors.emplace_back(c.r, c.g, c.b, c.a);
        }
    }
}

void DrawBatch(Batch& batch, size_t index, const DrawContext& context) {
    std::shared_ptr<Material> material = batch.material;
    if (material) {
        // Works on a copy, so setting the texture below does not change the material the graphic
        // holds.
        material = std::make_shared<Material>(*batch.material, true);  // the picture replaces _MainTex
    } else {
        material = DefaultMaterial();
        if (!material) return;
    }
    // The default material is shared between batches, so its texture has to be set again before
    // each draw.
    material->SetMainTexture(batch.texture);
    Mesh& mesh = PooledMesh(index);
    mesh.Clear();
    // Counted before the positions are moved into the mesh further down, which also means a batch
    // can be drawn only once.
    const size_t quads = batch.positions.size() / 4;
    std::vector<std::uint32_t> indices;
    indices.reserve(quads * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
        std::uint32_t i = q * 4;
        // Corners 0 to 3 become triangles 0, 1, 2 and 0, 2, 3; the next quad uses 4, 5, 6 and 4,
        // 6, 7. Quads must therefore list their corners in order around the edge.
        indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    mesh.SetVertices(std::move(batch.positions));
    mesh.SetUV(std::move(batch.uv));
    mesh.SetTangents(std::move(batch.colors));
    mesh.SetTriangles(std::move(indices));
    Shader& shader = *material->GetShader();
    for (int pass = 0; pass < shader.PassCount(); ++pass)
        Graphics::DrawMesh(mesh, 0, *material, shader, pass, Matrix4x4(1.0f), context);
}

}  // namespace

void UISystem::RenderAll() {
    if (!Device::Current()) return;
    auto canvases = Canvas::RootCanvases();
    if (canvases.empty()) return;
    RenderTexture::BindTarget(nullptr);
    // Runs on across canvases, so each batch drawn in this call has a mesh of its own.
    size_t meshIndex = 0;
    for (auto& canvas : canvases) {
        std::vector<Batch> batches;
        BuildBatches(*canvas, batches);
        Vector2 size = canvas->Size();
        DrawContext context;
        // The view is centred on the canvas origin: a size of 1080 x 1920 spans x from -540 to 540
        // and y from -960 to 960. Vertices at z = 0 fall inside the -1 to 1 depth range.
        context.projection = glm::ortho(-0.5f * size.x, 0.5f * size.x, -0.5f * size.y, 0.5f * size.y, -1.0f, 1.0f);
        for (auto& batch : batches) DrawBatch(batch, meshIndex++, context);
    }
    // Undoes the switch to the screen made above, so later drawing goes to the active target
    // again.
    RenderTexture::BindActiveTarget();
}

}  // namespace Engine
