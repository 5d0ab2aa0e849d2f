#pragma once
// Where the render layer finds its files: shaders under "<root>/shaders", and meshes and
// textures by paths relative to the root. The root defaults to the GRINDER_CONTENT_DIR
// environment variable, else "content" in the working directory; the application sets it.
#include <string>

namespace Engine::RenderAssets {

void SetContentRoot(const std::string& directory);
const std::string& ContentRoot();
// `relative` joined to the root ("Meshes/Rock.obj" -> "<root>/Meshes/Rock.obj"); absolute
// paths are returned unchanged.
std::string Resolve(const std::string& relative);

}  // namespace Engine::RenderAssets
