/*
 * Keeps one process-wide content root and joins relative paths to it; a changed root affects only
 * later Resolve calls.
 */
#include "platform/render/RenderAssets.h"

#include <cstdlib>

namespace Engine::RenderAssets {
namespace {
std::string& Root() {
    // The environment is read once, on first use; an empty variable counts as unset.
    static std::string root = [] {
        const char* env = std::getenv("GRINDER_CONTENT_DIR");
        return std::string(env && *env ? env : "content");
    }();
    return root;
}
}  // namespace

void SetContentRoot(const std::string& directory) { Root() = directory; }
const std::string& ContentRoot() { return Root(); }

std::string Resolve(const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    const std::string& root = Root();
    // An empty root must return early, since back() needs a character.
    if (root.empty()) return relative;
    return root.back() == '/' ? root + relative : root + "/" + relative;
}

}  // namespace Engine::RenderAssets
