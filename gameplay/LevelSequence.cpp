#include "gameplay/LevelSequence.h"

#include "gameplay/GameController.h"
#include "platform/io/Files.h"
#include "platform/io/Resources.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// "Levels/LevelWrap_": the folder below the resource root, and the start of each file's name.
std::string_view Folder() {
    std::string_view path = GameController::path;
    return path.substr(0, path.rfind('/'));
}
std::string_view Prefix() {
    std::string_view path = GameController::path;
    return path.substr(path.rfind('/') + 1);
}

std::string FolderPath() { return Engine::Files::Join(Engine::Resources::Root(), std::string(Folder())); }

// The index in a file name "LevelWrap_<n>", or -1 for any other name.
int IndexOf(std::string_view stem) {
    if (!stem.starts_with(Prefix())) return -1;
    std::string_view digits = stem.substr(Prefix().size());
    // Decimal without leading zeros ("LevelWrap_03" is not level 3), small enough for an int.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size()) return -1;
    return index;
}

}  // namespace

LevelSequence LevelSequence::Scan() {
    std::map<int, std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(FolderPath(), error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        int index = IndexOf(it->path().stem().string());
        if (index < 0) continue;
        // Of two files for one index, messages name the .json one, which the loader takes first.
        if (it->path().extension() == ".json")
            files[index] = it->path().string();
        else
            files.emplace(index, it->path().string());
    }
    return LevelSequence(std::move(files));
}

std::string LevelSequence::File(int index) const {
    if (auto it = _files.find(index); it != _files.end()) return it->second;
    return Engine::Files::Join(FolderPath(), std::string(Prefix()) + std::to_string(index)) + ".json";
}

int LevelSequence::NextPresent(int index) const {
    auto it = _files.upper_bound(index);
    return it == _files.end() ? -1 : it->first;
}
