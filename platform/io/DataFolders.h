#pragma once
// Where the game keeps what it writes: the persistent data folder (save file, paintings,
// analytics events, logs) and the config folder (preferences). Defaults follow XDG:
// $XDG_DATA_HOME/grinder (~/.local/share/grinder) and $XDG_CONFIG_HOME/grinder
// (~/.config/grinder). --data-dir DIR puts both into DIR (config in DIR/config).
#include <string>

namespace Engine {

class DataFolders {
public:
    static const std::string& PersistentDataPath();
    static const std::string& ConfigPath();
    // Overrides both folders; created on first use.
    static void SetDataDir(const std::string& dir);
    // Where content is read from (content/ of the build by default).
    static const std::string& ContentPath();
    static void SetContentPath(const std::string& dir);
};

}  // namespace Engine
