#pragma once
// Whole-file reads and atomic writes. An atomic write puts the bytes into a temporary file in the
// same folder, flushes it to disk and renames it over the target, so a crash leaves either the old
// or the new file, never a broken one.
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
inline void WriteAtomic(const std::string& path, const std::string& text) { WriteAtomic(path, text.data(), text.size()); }
inline void WriteAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteAtomic(path, bytes.data(), bytes.size());
}

// For tests of crash safety: when set, WriteAtomic stops after writing the temporary file and
// before renaming it, as if the process had died there, and throws.
void SimulateCrashBeforeRename(bool enabled);

std::string Join(const std::string& folder, const std::string& name);

}  // namespace Engine::Files
