#pragma once
// LevelSequence: which level assets the content holds. Levels are the files "LevelWrap_<n>" (any
// extension, n in decimal without leading zeros) in the resource folder "Levels"; they are meant
// to be numbered from 0 without gaps, and the level after the last is the first again.
//
// A gap (an index below the highest one without a file) is not the end of the sequence: the
// levels after it stay reachable, and the gap is reported when play reaches it, like a level
// that cannot be built. Listing the folder, rather than probing for the first missing index, is
// what lets the game see past a gap.
#include <map>
#include <string>

class LevelSequence {
public:
    // Lists the level files of the resource folders (empty when the folder cannot be read).
    static LevelSequence Scan();
    LevelSequence() = default;
    explicit LevelSequence(std::map<int, std::string> files) : _files(std::move(files)) {}

    bool Empty() const { return _files.empty(); }
    size_t Count() const { return _files.size(); }
    int Last() const { return _files.empty() ? -1 : _files.rbegin()->first; }
    bool Has(int index) const { return _files.contains(index); }
    // The file of a level; for a missing index, the file it would have.
    std::string File(int index) const;
    // The index after `index` in play order: index + 1, or 0 after the last.
    int Next(int index) const { return index >= Last() ? 0 : index + 1; }
    // The first index above `index` that has a file, or -1.
    int NextPresent(int index) const;

private:
    std::map<int, std::string> _files;
};
