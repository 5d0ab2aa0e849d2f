/*
 * Reads whole files and replaces them through a flushed temporary and a rename. WriteAtomic lists
 * its temporary's name as live, writes and flushes the bytes, renames the file over the target,
 * flushes the folder and then clears out leftovers of dead writes. The live list, shared by all
 * threads under one mutex, keeps that cleanup off writes still running in this process.
 * KeepCopyAside works separately: it gives a file a second name, or copies its bytes when linking
 * fails.
 */
#include "platform/io/Files.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>

namespace Engine::Files {
namespace {
namespace fs = std::filesystem;

std::atomic<bool> g_crashBeforeRename{false};
std::atomic<unsigned> g_tempCounter{0};

// Temporaries of the writes of this process that are still running; the cleanup leaves them alone.
struct LiveTemporaries {
    std::mutex mutex;
    std::set<std::string> paths;
};
LiveTemporaries& Live() {
    static LiveTemporaries live;
    return live;
}

// Keeps a path on the live list for as long as the object exists, so that every way out of
// WriteAtomic, exceptions included, takes it off again.
class LiveTemporary {
public:
    explicit LiveTemporary(std::string path) : _path(std::move(path)) {
        std::lock_guard lock(Live().mutex);
        Live().paths.insert(_path);
    }
    ~LiveTemporary() {
        std::lock_guard lock(Live().mutex);
        Live().paths.erase(_path);
    }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

bool IsLive(const std::string& path) {
    std::lock_guard lock(Live().mutex);
    return Live().paths.count(path) != 0;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw Error("cannot write " + path + ": " + what + " (" + std::strerror(errno) + ")");
}

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}


template <typename T>
std::optional<T> Number(std::string_view digits) {
    T value{};
    if (digits.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in a name of WriteAtomic's temporaries: "." + target + ".tmp" + pid + "." + counter.
std::optional<long long> TemporaryOwner(std::string_view name) {
    // In ".save.json.tmp412.7" the last dot splits off the counter 7, the digits before it give
    // the process id 412, and what remains, ".save.json.tmp", has to end in ".tmp" with a target
    // name between the first dot and that ending. A name that breaks the pattern has no owner,
    // which keeps the cleanup away from it.
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    const size_t dot = name.rfind('.');
    if (dot == 0 || !AllDigits(name.substr(dot + 1))) return std::nullopt;
    std::string_view rest = name.substr(0, dot);
    size_t digits = rest.size();
    while (digits > 0 && rest[digits - 1] >= '0' && rest[digits - 1] <= '9') --digits;
    const std::string_view pid = rest.substr(digits);
    rest = rest.substr(0, digits);
    constexpr std::string_view Tmp = ".tmp";
    if (pid.empty() || rest.size() <= Tmp.size() + 1 || rest.substr(rest.size() - Tmp.size()) != Tmp)
        return std::nullopt;
    return Number<long long>(pid);
}

bool ProcessRuns(long long pid) {
    // kill treats zero and negative ids as process groups, and a larger number would change in the
    // cast to pid_t, so neither is asked about.
    if (pid <= 0 || pid > INT_MAX) return false;
    // Signal 0 only tests for the process; EPERM means that it exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes what writes killed midway left in the folder (see the table in Files.h). Best effort: a
// temporary that cannot be removed now is tried again at the next write.
void RemoveStaleTemporaries(const std::string& folder, fs::file_time_type writeStarted) {
    const long long self = ::getpid();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const auto owner = TemporaryOwner(path.filename().string());
        if (!owner) continue;
        std::error_code statError;
        if (!fs::is_regular_file(it->symlink_status(statError)) || statError) continue;
        if (IsLive(path.string())) continue;
        if (*owner != self) {
            const auto changed = fs::last_write_time(path, statError);
            if (statError || changed >= writeStarted) continue;
            // With the age limit at 10 minutes, a file last changed 3 minutes ago stays while its
            // process id is in use; after 12 minutes it goes even then.
            if (ProcessRuns(*owner) && changed > writeStarted - StaleTemporaryAge) continue;
        }
        if (::unlink(path.c_str()) == 0)
            Log::Info("removed {}, the temporary file of a write that never finished", path.string());
    }
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    // Whole seconds only: two copies made within one second get the same stamp, which
    // KeepCopyAside resolves by numbering them.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Copies the bytes to a new file; false when the name is taken. Throws Error for anything else.
bool CopyToNewFile(const std::string& from, const std::string& to) {
    auto fail = [&](const char* what) -> Error {
        return Error("cannot keep a copy of " + from + " as " + to + ": " + what + " (" + std::strerror(errno) + ")");
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw fail("cannot open it");
    // O_EXCL makes the check for a taken name and the creation one step, so an existing copy
    // cannot be overwritten.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        if (error == EEXIST) return false;
        throw fail("cannot create the copy");
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) {
            // A partial copy is removed, or its name would pass for a complete one.
            const int error = errno;
            ::close(in);
            ::close(out);
            ::unlink(to.c_str());
            errno = error;
            throw fail(n < 0 ? "read failed" : "write failed");
        }
    }
    ::close(in);
    if (::fsync(out) != 0) {
        const int error = errno;
        ::close(out);
        ::unlink(to.c_str());
        errno = error;
        throw fail("flush failed");
    }
    ::close(out);
    return true;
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
    // An empty file puts s into a failed state, but str() still returns "", so empty and
    // unreadable files stay distinct.
    s << in.rdbuf();
    return s.str();
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) {
    auto text = ReadText(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked: of 100000 bytes it may accept 65536, and the next
        // round sends the other 34464.
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename changes the folder, which flushing the file itself does not cover.
void SyncFolderOf(const std::string& path) {
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteAtomic(const std::string& path, const void* data, size_t size) {
    // Taken before the temporary exists, so the cleanup leaves alone whatever other processes
    // change from here on.
    const auto started = fs::file_time_type::clock::now();
    const fs::path target(path);
    // Process id and counter keep names apart between processes and threads. The name is listed
    // before the file is created, as another thread may be cleaning the same folder at that
    // moment.
    const LiveTemporary temporary((target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                           std::to_string(::getpid()) + "." +
                                                           std::to_string(g_tempCounter++)))
                                      .string());
    const std::string& temp = temporary.Path();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, "cannot create a temporary file");
    if (!WriteAll(fd, data, size)) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, "write failed");
    }
    // The bytes must be on disk before the rename: otherwise a power cut could leave the new name
    // with missing contents.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, "flush failed");
    }
    ::close(fd);
    // The temporary stays on disk, but unwinding takes its name off the live list, so a later
    // write to the folder can clear it away.
    if (g_crashBeforeRename) throw Error("simulated crash before renaming " + temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        Fail(path, "rename failed");
    }
    SyncFolderOf(path);
    RemoveStaleTemporaries(FolderOf(path), started);
}

std::optional<std::string> KeepCopyAside(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Error("cannot keep a copy of " + path + ": " + std::strerror(errno));
    }
    const std::string base = path + ".corrupt-" + UtcStamp();
    constexpr int MaxAttempts = 1000;
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        const std::string copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A second name for the same bytes: nothing to copy, and link() never replaces a name.
        if (::link(path.c_str(), copy.c_str()) == 0) {
            // The link shares its bytes with the original; it stays unchanged later because
            // WriteAtomic puts a new file under the old name instead of writing into the old one.
            SyncFolderOf(path);
            return copy;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT && !Exists(path)) return std::nullopt;
        // Folders without hard links (and files the user may not link): a copy of the bytes.
        if (CopyToNewFile(path, copy)) {
            SyncFolderOf(path);
            return copy;
        }
    }
    throw Error("cannot keep a copy of " + path + ": " + std::to_string(MaxAttempts) + " names like " + base +
                " are taken");
}

void SimulateCrashBeforeRename(bool enabled) { g_crashBeforeRename = enabled; }

std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace Engine::Files
