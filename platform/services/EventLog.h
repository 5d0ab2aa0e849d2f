#pragma once
// EventLog: an append-only file of records, one JSON object per line (JSON Lines), written off the
// caller's thread. The analytics SDK layer keeps its design events in one.
//
// Behaviour:
//   Append       queues the record and returns; it never touches the disk. One writer job at a
//                time (on the worker pool unless another runner is given) takes everything queued,
//                writes each record with its own write() at the end of the file, then syncs the
//                file to disk before it goes idle. Records reach the file in the order appended.
//   Flush        blocks until every record appended before the call is in the file. The destructor
//                flushes, so nothing queued is lost on a normal exit.
//   Bound        the file stays at or under maxBytes (4 MiB by default). When a record would take it
//                past that, the file becomes "<file>.1" (replacing the previous one) and a new file
//                starts: at most 2 x maxBytes on disk, and at least the newest maxBytes less one
//                record kept. A record longer than maxBytes on its own is not stored (an error).
//   Opening      happens on the first write. A file left by an earlier run is appended to, never
//                rewritten. If its last line has no newline (the process was killed mid-write), a
//                newline ends it so that the next record starts on a line of its own, with a
//                warning (whether that line is whole is for Read to tell). If the file is over the
//                bound (left by a build that had none), its newest whole lines within maxBytes move
//                to "<file>.1" and the older ones are dropped, with a warning saying how much.
//   Failures     (folder or file not writable, disk full) are errors in the log that name the file
//                and hold the record's text; that record is not stored, the writer opens the file
//                again for the next one, and the caller never sees an exception.
//   Read         returns the records of "<file>.1" then "<file>", oldest first. A line that is not a
//                whole JSON object (the torn last line of a killed write, or one left mid-file by an
//                earlier kill) is skipped with a warning naming the file and the line number.
//   ReadContents as Read, without warnings: it lists the files read, the lines skipped and the files
//                that are there but cannot be read (a tool reports them itself).
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

class EventLog {
public:
    using Runner = std::function<void(std::function<void()>)>;
    struct Options {
        std::uint64_t maxBytes = 4u << 20;
        // Runs the writer job somewhere other than the caller's thread; the worker pool when empty.
        Runner run;
    };

    explicit EventLog(std::string path) : EventLog(std::move(path), Options()) {}
    EventLog(std::string path, Options options);
    ~EventLog();  // flushes
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const std::string& Path() const { return _path; }
    // One record: a JSON object on one line, without the newline.
    void Append(std::string record);
    void Flush();

    static std::string RotatedPath(const std::string& path) { return path + ".1"; }
    static std::vector<nlohmann::json> Read(const std::string& path);

    struct SkippedLine {
        std::string file;
        size_t line = 0;  // from 1
    };
    struct Contents {
        std::vector<nlohmann::json> records;
        std::vector<std::string> filesRead;
        std::vector<SkippedLine> skipped;
        std::vector<std::string> unreadable;
    };
    static Contents ReadContents(const std::string& path);

private:
    void Drain();
    void Write(const std::string& line);
    // Open and Rotate throw Error naming the file; Write catches it and logs the lost record.
    void Open();
    void Rotate();
    void Close();

    const std::string _path;
    const Options _options;

    std::mutex _mutex;
    std::condition_variable _drained;
    std::deque<std::string> _queue;
    bool _draining = false;  // a writer job is queued or running; it alone touches the file below

    int _fd = -1;
    std::uint64_t _size = 0;
    bool _unsynced = false;
};

}  // namespace Engine
