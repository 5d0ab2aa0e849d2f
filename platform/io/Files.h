#pragma once
// Whole-file reads and atomic writes.
//
// | call              | behaviour                                                                  |
// |-------------------|----------------------------------------------------------------------------|
// | WriteAtomic       | writes the bytes to a temporary file ".<name>.tmp<pid>.<n>" in the same     |
// |                   | folder, flushes it and renames it over the target: a crash leaves the old  |
// |                   | or the new file, never a broken one. A failure throws Error (path, reason) |
// |                   | and leaves the old file as it was.                                         |
// | (after a write)   | temporaries of that naming in the folder, left by writes that never ended, |
// |                   | are removed (each logged): this process's that none of its running writes  |
// |                   | uses; another process's that were last changed before this write began,    |
// |                   | if that process no longer runs or they are older than StaleTemporaryAge.   |
// |                   | Regular files only; other names are never touched.                         |
// | KeepCopyAside     | keeps the file at a path under "<name>.corrupt-<UTC YYYYMMDDTHHMMSSZ>"     |
// |                   | (then "-2", "-3", ... when taken; an existing copy is never replaced),     |
// |                   | before a file that could not be read is written over.                      |
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Files {

bool Exists(const std::string& path);
// Creates the folder and its parents; throws Error when that fails.
void CreateDirectories(const std::string& path);
std::optional<std::string> ReadText(const std::string& path);
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);

// Throws Error (naming the path and the reason) when the file cannot be written; the previous
// file is then left as it was.
void WriteAtomic(const std::string& path, const void* data, size_t size);
// Writes all of the bytes to an open file, going on after interruptions; false (errno set) on an error.
bool WriteAll(int fd, const void* data, size_t size);
// Makes renames and new names in the folder of path durable (best effort).
void SyncFolderOf(const std::string& path);
inline void WriteAtomic(const std::string& path, const std::string& text) { WriteAtomic(path, text.data(), text.size()); }
inline void WriteAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteAtomic(path, bytes.data(), bytes.size());
}

// A temporary of another process that still runs is taken for a live write until it is this old:
// no write takes minutes, and a process id may have been reused.
inline constexpr std::chrono::minutes StaleTemporaryAge{10};

// Keeps the file as it is under a new name beside it (see the table) and returns that name; absent
// when there is no file at the path. Throws Error when no copy can be made: the caller must then
// not write over the file.
std::optional<std::string> KeepCopyAside(const std::string& path);

// For tests of crash safety: when set, WriteAtomic stops after writing the temporary file and
// before renaming it, as if the process had died there, and throws.
void SimulateCrashBeforeRename(bool enabled);

std::string Join(const std::string& folder, const std::string& name);

}  // namespace Engine::Files
