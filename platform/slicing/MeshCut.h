#pragma once
// Cutting a mesh in two by a plane, with a cap that closes each part (the geometry only; see
// MeshSlicer.h for cutting scene objects).
//
// Sides: a point's side is the sign of normal . p + distance. The upper part is what lies on the
// side the normal points to, the lower part the other side. Points within a small tolerance of
// the plane (1e-5 of the mesh's box diagonal) count as on it. A triangle lying in the plane goes
// to the part it closes: facing along the normal (material below it) to the lower part, whose
// cap then covers only the rest of the section; facing against the normal, or of no area, to
// the upper part. The mesh is cut only when it has vertices strictly on both sides; otherwise
// (the plane misses it, or only touches it at a vertex, an edge or a face) there is no cut.
// Lengths and sides are worked in double, so any normal a float holds ((1e-30, 0, 0) and
// (1e30, 0, 0) alike) and meshes of any size a float holds are cut.
//
// Cut faces: triangles crossing the plane are split along it; new vertices sit on the crossed
// edges, shared by the triangles on both sides of the edge and by the neighbouring triangles,
// and take normals, tangents and texture coordinates interpolated along the edge. Every closed
// outline of the section is capped: concave outlines, several pieces and holes alike. The cap
// shares its outline points exactly with the cut faces (the parts stay watertight), faces out
// of its part (+normal on the lower part, -normal on the upper part), has tangents along the
// first projection axis, and texture coordinates spanning `region` over the box of the whole
// section in the projection basis u = normalize(normal x up) (normal x forward when the normal
// is vertical), v = u x normal.
//
// Sub-meshes: each part keeps the source's sub-meshes in order (some may be empty); the cap is
// added to sub-mesh `capSubMesh` when that is a valid index, else it becomes a new sub-mesh at
// the end. Attributes the source lacks are left out, except texture coordinates, which every
// part has (zero on faces whose source had none).
//
// Cost: linear in the number of vertices and triangles (expected, with hashing), plus the
// triangulation of the section (about n log n in its points; see PolygonTriangulator.h).
#include "platform/math/Frustum.h"
#include "platform/math/Math.h"

#include <memory>
#include <optional>

namespace Engine {

class Mesh;

// The part of a texture the cap's texture coordinates span; (0, 0) is the bottom-left corner.
struct TextureRegion {
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 1.0f;
    float endY = 1.0f;

    // A pixel rectangle of a width x height texture (the rectangle's size clamped to the texture).
    static TextureRegion FromPixels(int textureWidth, int textureHeight, int x, int y, int width, int height);
    // Maps a coordinate of the unit square into the region.
    Vector2 Map(const Vector2& uv) const { return Vector2(startX + uv.x * (endX - startX), startY + uv.y * (endY - startY)); }
};

struct MeshSlice {
    std::shared_ptr<Mesh> upper;  // the side the normal points to
    std::shared_ptr<Mesh> lower;  // the opposite side
    int capSubMesh = 0;           // the sub-mesh holding the cap in both parts
    bool capAppended = true;      // the cap is a sub-mesh of its own, after the source's
};

// Cuts `mesh` by `plane` (in the mesh's own space; the normal need not be of unit length).
// Returns nothing when there is no cut (see above) or the mesh holds non-finite positions.
std::optional<MeshSlice> SliceMesh(const Mesh& mesh, const Plane& plane, const TextureRegion& region = {},
                                   int capSubMesh = -1);

}  // namespace Engine
