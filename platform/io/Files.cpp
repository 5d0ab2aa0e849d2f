#include "platform/io/Files.h"

#include "platform/base/Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine::Files {
namespace {
std::atomic<bool> g_crashBeforeRename{false};
std::atomic<unsigned> g_tempCounter{0};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw Error("cannot write " + path + ": " + what + " (" + std::strerror(errno) + ")");
}
}  // namespace

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw Error("cannot create the folder " + path + ": " + ec.message());
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) {
    auto text = ReadText(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

void WriteAtomic(const std::string& path, const void* data, size_t size) {
    std::filesystem::path target(path);
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                std::to_string(::getpid()) + "." + std::to_string(g_tempCounter++)))
                           .string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, "cannot create a temporary file");
    const auto* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail(path, "write failed");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, "flush failed");
    }
    ::close(fd);
    if (g_crashBeforeRename) throw Error("simulated crash before renaming " + temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        Fail(path, "rename failed");
    }
    // Make the rename itself durable.
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SimulateCrashBeforeRename(bool enabled) { g_crashBeforeRename = enabled; }

std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace Engine::Files
