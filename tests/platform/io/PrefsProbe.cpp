// A second process for the preferences tests: `prefs_probe DIR set KEY N` stores and saves an
// integer; `prefs_probe DIR get KEY` prints it (or -1).
#include "platform/io/DataFolders.h"
#include "platform/io/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    Engine::DataFolders::SetDataDir(argv[1]);
    std::string op = argv[2];
    if (op == "set" && argc == 5) {
        Engine::Preferences::SetInt(argv[3], std::atoi(argv[4]));
        Engine::Preferences::Save();
        return 0;
    }
    if (op == "get") {
        std::printf("%d\n", Engine::Preferences::GetInt(argv[3], -1));
        return 0;
    }
    return 2;
}
