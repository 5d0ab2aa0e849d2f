/*
 * Streams float samples to disk as 16-bit little-endian PCM. Open resets the state, Write converts
 * and appends block by block, and Close turns the running sample count into the header's sizes. A
 * failure sticks in _failed until the next Open: it stops further writes and makes Close answer
 * false.
 */
#include "platform/audio/WavFileWriter.h"

#include "platform/audio/WavFormat.h"
#include "platform/base/Log.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace Engine {
namespace {

// A RIFF file counts its bytes in 32 bits: the data stops there (about 6 h of 48 kHz stereo).
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kWavHeaderBytes;

}  // namespace

WavFileWriter::~WavFileWriter() { Close(); }

// Reads errno, so call it straight after the call that failed.
void WavFileWriter::Fail(const char* what) {
    if (!_failed) Log::Error("{}: cannot {} the audio file ({})", _path, what, std::strerror(errno));
    _failed = true;
}

bool WavFileWriter::Open(const std::string& path, int channels, int frequency) {
    // Must come before the resets below, as finishing a previous file still needs its _samples and
    // _path.
    Close();
    _path = path;
    _channels = channels;
    _samples = 0;
    _failed = false;
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        Fail("write");
        return false;
    }
    std::vector<std::uint8_t> header;
    WriteWavHeader(header, channels, frequency, 0);
    if (std::fwrite(header.data(), 1, header.size(), _file) != header.size()) Fail("write");
    return !_failed;
}

void WavFileWriter::Write(const float* samples, std::size_t count) {
    if (!_file || _failed || count == 0) return;
    // Two bytes per sample; a block that would cross the limit is dropped whole, not cut.
    if ((_samples + count) * 2 > kMaxDataBytes) {
        Log::Warning("{}: the audio file reached the largest size a WAV file can state; the rest is not written", _path);
        _failed = true;
        return;
    }
    _buffer.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Low byte first: 0.5 becomes 16384 (0x4000), stored as 00 40.
        std::int16_t v = FloatToPcm16(samples[i]);
        _buffer[2 * i] = static_cast<std::uint8_t>(v & 0xff);
        _buffer[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    if (std::fwrite(_buffer.data(), 1, _buffer.size(), _file) != _buffer.size()) {
        Fail("write");
        return;
    }
    // Counted only after a complete write, so the header never claims a block that was cut short.
    _samples += count;
}

bool WavFileWriter::Close() {
    if (!_file) return !_failed;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(_samples * 2);
    std::uint8_t riff[4], data[4];
    for (int i = 0; i < 4; ++i) {
        // The RIFF size leaves out its own first 8 bytes: 192000 data bytes give 192036.
        riff[i] = static_cast<std::uint8_t>((36 + dataBytes) >> (8 * i));
        data[i] = static_cast<std::uint8_t>(dataBytes >> (8 * i));
    }
    if (std::fseek(_file, 4, SEEK_SET) != 0 || std::fwrite(riff, 1, 4, _file) != 4 || std::fseek(_file, 40, SEEK_SET) != 0 ||
        std::fwrite(data, 1, 4, _file) != 4)
        Fail("finish");
    // Buffered bytes may reach the disk only here, so a full disk can first show up now.
    if (std::fclose(_file) != 0) Fail("close");
    _file = nullptr;
    return !_failed;
}

}  // namespace Engine
