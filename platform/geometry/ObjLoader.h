#pragma once
// Wavefront OBJ reading. Supported: v, vt, vn, f (polygons are fanned into triangles; v, v/t,
// v//n and v/t/n corners; negative indices count from the end), usemtl (each material name
// starts a sub-mesh, in order of first use), and o/g/s/mtllib (ignored). OBJ files are
// right-handed, so x is negated and the corner order reversed, as exporting tools expect;
// missing normals are computed and tangents are always computed.
//
// Errors name "<file>:<line>": numbers that are not finite floats (nan, inf, 1e39), normals of
// zero length, indices of positions / texture coordinates / normals that are 0 or past those
// defined so far, faces of fewer than three corners, unknown statements, and a file without faces.
#include "platform/geometry/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct ObjResult {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::string> subMeshMaterials;  // "usemtl" name of each sub-mesh ("" = none)
};

// Throws ContentError("<origin>:<line>", what) on malformed text.
ObjResult ParseObj(const std::string& text, const std::string& origin);
// Throws ContentError naming the file when it cannot be read or parsed.
ObjResult LoadObjFile(const std::string& path);

}  // namespace Engine
