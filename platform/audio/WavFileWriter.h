#pragma once
// Writes a 16-bit PCM WAV file as it goes: the header is written first with sizes of 0 and put
// right when the file is closed, so a run that ends early still leaves a file whose header says
// what it holds after Close. Main thread only (it writes to the disk).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Engine {

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Opens (truncates) the file; false, with an error logged that names it, when it cannot.
    bool Open(const std::string& path, int channels, int frequency);
    // Appends interleaved samples; after a write error (logged once) nothing more is written.
    void Write(const float* samples, std::size_t count);
    // Puts the sizes into the header and closes; false when anything failed.
    bool Close();

    bool IsOpen() const { return _file != nullptr; }
    std::uint64_t FramesWritten() const { return _samples / static_cast<std::uint64_t>(_channels); }
    const std::string& Path() const { return _path; }

private:
    void Fail(const char* what);

    std::FILE* _file = nullptr;
    std::string _path;
    int _channels = 2;
    std::uint64_t _samples = 0;
    bool _failed = false;
    std::vector<std::uint8_t> _buffer;
};

}  // namespace Engine
