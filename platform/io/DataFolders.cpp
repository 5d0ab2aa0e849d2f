/*
 * Works out the data and config folders on first request and keeps them in one static record, to
 * which the getters return references. Asking for either folder fills in the paths still empty and
 * creates both; SetDataDir only stores new paths and clears the ready flag, so the next request
 * creates them.
 */
#include "platform/io/DataFolders.h"

#include "platform/io/Files.h"

#include <cstdlib>

#ifndef GRINDER_CONTENT_DIR
#define GRINDER_CONTENT_DIR "content"
#endif

namespace Engine {
namespace {
struct Folders {
    std::string data, config, content = GRINDER_CONTENT_DIR;
    bool ready = false;
};
Folders& State() {
    static Folders f;
    return f;
}

std::string XdgFolder(const char* variable, const char* fallback) {
    // An empty variable counts as unset, and so does an empty HOME, for which the current folder
    // stands in.
    if (const char* v = std::getenv(variable); v && *v) return Files::Join(v, "grinder");
    const char* home = std::getenv("HOME");
    return Files::Join(Files::Join(home && *home ? home : ".", fallback), "grinder");
}

Folders& Ready() {
    Folders& f = State();
    if (!f.ready) {
        if (f.data.empty()) f.data = XdgFolder("XDG_DATA_HOME", ".local/share");
        if (f.config.empty()) f.config = XdgFolder("XDG_CONFIG_HOME", ".config");
        Files::CreateDirectories(f.data);
        Files::CreateDirectories(f.config);
        f.ready = true;
    }
    return f;
}
}  // namespace

const std::string& DataFolders::PersistentDataPath() { return Ready().data; }
const std::string& DataFolders::ConfigPath() { return Ready().config; }

void DataFolders::SetDataDir(const std::string& dir) {
    Folders& f = State();
    f.data = dir;
    f.config = Files::Join(dir, "config");
    f.ready = false;
}

const std::string& DataFolders::ContentPath() { return State().content; }
void DataFolders::SetContentPath(const std::string& dir) { State().content = dir; }

}  // namespace Engine
