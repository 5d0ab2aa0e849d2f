/*
 * Carries records from callers to a line-based file through an in-memory queue and at most one
 * writer job. Append pushes under _mutex and starts a job only when none is marked as draining;
 * Drain swaps out whole batches and writes them with the lock released, so callers do not normally
 * wait for the disk. The mutex guards _queue and _draining, while _fd, _size and _unsynced belong
 * to whoever runs Drain, and to the destructor once its Flush returns. The static readers use none
 * of this state and work from the path alone.
 */
#include "platform/services/EventLog.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/base/WorkerPool.h"
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace Engine {
namespace {

std::string Reason() { return std::strerror(errno); }

void WriteAll(int fd, const std::string& path, std::string_view bytes) {
    if (!Files::WriteAll(fd, bytes.data(), bytes.size())) throw Error("cannot append to " + path + ": " + Reason());
}

// Reads at a given offset, looping because pread may return fewer bytes than asked. The result is
// shorter than size when the file ends first.
std::string ReadAt(int fd, const std::string& path, std::uint64_t offset, size_t size) {
    std::string bytes(size, '\0');
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("cannot read " + path + ": " + Reason());
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}


bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

EventLog::EventLog(std::string path, Options options) : _path(std::move(path)), _options(std::move(options)) {}

// Flush must come first: the writer job uses this object and its descriptor until _draining is
// cleared.
EventLog::~EventLog() {
    Flush();
    Close();
}

void EventLog::Append(std::string record) {
    record += '\n';
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(record));
        if (_draining) return;  // the running writer job takes it
        // Set under the same lock as the push, so two threads appending at once cannot both start
        // a job.
        _draining = true;
    }
    auto job = [this] { Drain(); };
    try {
        if (_options.run) _options.run(job);
        else WorkerPool::Shared().Run(job);
    } catch (const std::exception& e) {
        // Without a writer job nothing would ever take the queue (and Flush would wait forever).
        Log::Error("analytics: the writer of {} could not be started ({}); writing here", _path, e.what());
        // _draining is still true here, so records from other threads are only queued meanwhile,
        // and this call writes them too.
        Drain();
    }
}

void EventLog::Flush() {
    std::unique_lock lock(_mutex);
    // Waits on _draining rather than on an empty queue, because Drain empties the queue before it
    // writes the batch. Records that other threads add meanwhile can prolong the wait.
    _drained.wait(lock, [this] { return !_draining; });
}

void EventLog::Drain() {
    std::unique_lock lock(_mutex);
    // The queue is checked again under the lock after each batch. The final check and the clearing
    // of _draining share one hold of the lock, so a record is either seen here or its Append
    // starts a new job.
    while (!_queue.empty()) {
        std::deque<std::string> batch;
        batch.swap(_queue);
        lock.unlock();
        for (const std::string& line : batch) Write(line);
        // One sync covers the whole batch. The descriptor can be -1 here when the last record
        // failed, since Write then closes the file.
        if (_fd >= 0 && _unsynced && ::fdatasync(_fd) != 0)
            Log::Error("analytics: cannot sync {} to disk: {}", _path, Reason());
        _unsynced = false;
        lock.lock();
    }
    _draining = false;
    _drained.notify_all();  // under the lock: a flushing destructor cannot return before this
}

void EventLog::Write(const std::string& line) {
    try {
        // The newline added by Append counts: with a bound of 100, a record of 99 bytes just fits
        // and one of 100 is refused.
        if (line.size() > _options.maxBytes)
            throw Error(fmt::format("a record of {} bytes is longer than the {}-byte bound of {}", line.size(),
                                    _options.maxBytes, _path));
        if (_fd < 0) Open();
        // Reaching the bound exactly is allowed: with a bound of 100 and 90 bytes in the file, a
        // 10-byte line is appended, while an 11-byte line rotates first.
        if (_size > 0 && _size + line.size() > _options.maxBytes) Rotate();
        WriteAll(_fd, _path, line);
        _size += line.size();
        _unsynced = true;
    } catch (const std::exception& e) {
        // Start again from what is on disk at the next record (Open ends a torn line).
        Close();
        std::string_view record(line);
        record.remove_suffix(1);  // the newline
        Log::Error("analytics: the record {} was not stored: {}", record.substr(0, 200), e.what());
    }
}

void EventLog::Open() {
    std::filesystem::path parent = std::filesystem::path(_path).parent_path();
    if (!parent.empty()) Files::CreateDirectories(parent.string());
    // Read access is needed as well as append, because the last byte is checked below and Rotate
    // may read the tail through this descriptor.
    _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0) throw Error("cannot open " + _path + ": " + Reason());
    struct stat st {};
    if (::fstat(_fd, &st) != 0) throw Error("cannot read the size of " + _path + ": " + Reason());
    // From here on the size is counted in memory, so the bound can be checked for each record
    // without asking the file system.
    _size = static_cast<std::uint64_t>(st.st_size);
    if (_size > 0 && ReadAt(_fd, _path, _size - 1, 1) != "\n") {
        WriteAll(_fd, _path, "\n");
        ++_size;
        Log::Warning("analytics: the last line of {} has no newline (a write was stopped); new records start "
                     "on the next line", _path);
    }
    // A file exactly at the bound stays in place, and the next Write moves it by renaming.
    if (_size > _options.maxBytes) Rotate();
}

void EventLog::Rotate() {
    const std::string rotated = RotatedPath(_path);
    const std::uint64_t max = _options.maxBytes;
    // Within the bound the whole file is renamed; over it, only a tail is copied. The second
    // branch is also reached after a failed rename, once the record appended then has taken _size
    // past the bound.
    if (_size <= max) {
        Close();
        if (::rename(_path.c_str(), rotated.c_str()) != 0) {
            // Keep appending past the bound rather than lose records; the next record tries again.
            Log::Error("analytics: cannot move {} to {}: {}", _path, rotated, Reason());
            Open();
            return;
        }
    } else {
        // A file from a build without the bound: keep its newest whole lines that fit. The byte
        // before them is read too, so that a line starting exactly at the cut is kept whole.
        std::string tail = ReadAt(_fd, _path, _size - max - 1, static_cast<size_t>(max) + 1);
        // With a bound of 10 and 25 bytes, the tail is bytes 14 to 24. If byte 14 is a newline,
        // all 10 bytes after it are kept; otherwise the partial line up to the first newline goes.
        // Nothing is kept when the last line alone exceeds the bound.
        size_t start = tail.find('\n');
        std::string kept = start == std::string::npos ? std::string() : tail.substr(start + 1);
        // Stored before the log is emptied below, so an exception here leaves the log's contents
        // in place.
        Files::WriteAtomic(rotated, kept);
        Log::Warning("analytics: {} held {} bytes, over its bound of {}: its newest {} bytes of records were kept "
                     "in {} and the {} bytes before them dropped", _path, _size, max, kept.size(), rotated,
                     _size - kept.size());
        Close();
    }
    Files::SyncFolderOf(_path);  // a rename is durable only once its folder is synced
    // Truncating is safe here: the old contents are in the rotated file.
    _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0) throw Error("cannot open " + _path + ": " + Reason());
    _size = 0;
}

// Can be called repeatedly. A descriptor of -1 is what makes the next Write call Open, which
// measures the size afresh.
void EventLog::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _size = 0;
    _unsynced = false;
}

std::vector<nlohmann::json> EventLog::Read(const std::string& path) {
    Contents contents = ReadContents(path);
    for (const SkippedLine& skipped : contents.skipped)
        Log::Warning("analytics: {}:{}: not a whole record (cut short when a write was stopped?); skipped",
                     skipped.file, skipped.line);
    for (const std::string& file : contents.unreadable) Log::Warning("analytics: cannot read {}", file);
    // The move is explicit because a member of a local variable is not moved automatically on
    // return.
    return std::move(contents.records);
}

EventLog::Contents EventLog::ReadContents(const std::string& path) {
    Contents contents;
    for (const std::string& file : {RotatedPath(path), path}) {
        std::optional<std::string> text = Files::ReadText(file);
        if (!text) {
            std::error_code ec;
            // A missing file is normal, for instance before the first rotation, so only one that
            // exists is reported. The error_code form makes a failed check count as missing
            // instead of throwing.
            if (std::filesystem::exists(file, ec)) contents.unreadable.push_back(file);
            continue;
        }
        contents.filesRead.push_back(file);
        std::string_view rest(*text);
        // The count advances in the loop header, so blank and skipped lines are numbered too and
        // reported numbers match the file.
        for (size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (IsBlank(line)) continue;
            nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
            // With exceptions off, a failed parse yields a discarded value. The object test also
            // rejects valid JSON of another kind, such as a bare number.
            if (record.is_discarded() || !record.is_object()) {
                contents.skipped.push_back({file, lineNumber});
                continue;
            }
            contents.records.push_back(std::move(record));
        }
    }
    return contents;
}

}  // namespace Engine
