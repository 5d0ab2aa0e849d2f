#pragma once
// Built-in meshes, in local units, all with normals, tangents and texture coordinates:
//   Cube      1 x 1 x 1, centred; each face maps the whole texture, upright as seen from outside
//   Sphere    radius 0.5
//   Cylinder  radius 0.5, from y = -1 to y = 1, with caps
//   Capsule   radius 0.5, from y = -1 to y = 1 (hemispheres centred at y = +-0.5)
//   Plane     10 x 10 in the x-z plane facing +y, 10 x 10 cells
//   Quad      1 x 1 in the x-y plane facing -z (towards a camera looking along +z)
#include "platform/geometry/Mesh.h"

#include <memory>
#include <string>

namespace Engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// A new mesh of that shape (the caller may change it).
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);
// One shared mesh per shape, made at first use; callers must not change it.
std::shared_ptr<Mesh> SharedPrimitiveMesh(PrimitiveType type);
// A closed torus around the y axis (ring radius, tube radius, segments around and across), faces
// looking outwards, seam vertices doubled as a textured mesh has them: 2 * around * tube triangles.
std::shared_ptr<Mesh> CreateTorusMesh(float ringRadius, float tubeRadius, int around, int tube);
// "Cube", "Sphere", ... -> the type; false for an unknown name.
bool PrimitiveTypeFromName(const std::string& name, PrimitiveType& type);

}  // namespace Engine
