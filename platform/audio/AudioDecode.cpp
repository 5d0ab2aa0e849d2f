/*
 * Turns the bytes of WAV and Ogg Vorbis files into interleaved float samples, and writes floats
 * back out as 16-bit WAV. Both decoders pass their result through CheckShape, which holds the
 * limits on channels, rate and length. WAV is parsed here chunk by chunk; Ogg pages are verified
 * here before stb_vorbis decodes them. Bad input ends in a ContentError that names the file, so no
 * partly decoded clip is returned.
 */
#include "platform/audio/AudioDecode.h"

#include "platform/audio/WavFormat.h"
#include "platform/base/Errors.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace Engine {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Reads little-endian whatever the host: 44 AC 00 00 is 44100. The top byte is widened to unsigned
// first, because shifting a value of 0x80 or more by 24 would reach the sign bit of int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void CheckShape(int channels, int rate, std::size_t frames, const std::string& file) {
    if (channels != 1 && channels != 2) throw ContentError(file, fmt::format("{} channels; clips have 1 or 2", channels));
    if (rate < kMinRate || rate > kMaxRate)
        throw ContentError(file, fmt::format("sample rate {} Hz is outside {} … {} Hz", rate, kMinRate, kMaxRate));
    if (frames == 0) throw ContentError(file, "holds no samples");
    // The rate has been checked by now, so it is not zero here. At 48000 Hz the longest clip is 28
    // 800 000 frames; one more is refused.
    if (static_cast<double>(frames) / rate > kMaxClipSeconds)
        throw ContentError(file, fmt::format("longer than {} s", kMaxClipSeconds));
}

float SampleAt(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        // Copied bytewise because the sample may not be aligned for a float.
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
    // 8-bit WAV is unsigned around 128: 0 gives -1, 128 gives 0 and 255 about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
        // The three bytes go to the top of the word so that their sign bit becomes the word's.
        // Dividing by 256 is then exact and keeps the sign: FF FF FF becomes -256, then -1.
        std::int32_t v = (p[0] << 8) | (p[1] << 16) | (std::int32_t(p[2]) << 24);
        return static_cast<float>(v / 256) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    }
}

// CRC-32 of Ogg: polynomial 0x04c11db7, not reflected, initial value 0.
const std::array<std::uint32_t, 256>& OggCrcTable() {
    // Built on the first call and shared afterwards; entry i is the remainder of byte i placed at
    // the top of the register.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// Walks the file page by page so that damage is reported with its byte offset. Each page's size
// comes from its own header, and a bound is checked before the bytes behind it are read.
void CheckOggPages(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    const auto& crcTable = OggCrcTable();
    std::size_t at = 0;
    bool ended = false;
    int pages = 0;
    while (at < bytes.size()) {
        // A file with a second stream chained behind the first is refused here.
        if (ended) throw ContentError(file, fmt::format("data after the end of the stream at byte {}", at));
        const std::uint8_t* page = bytes.data() + at;
        // Compares no more bytes than are left, so a tail such as "Og" passes here and is reported
        // as truncated by the next check.
        if (std::memcmp(page, "OggS", std::min<std::size_t>(4, bytes.size() - at)) != 0)
            throw ContentError(file, fmt::format("not an Ogg page at byte {}", at));
        if (bytes.size() - at < 27) throw ContentError(file, fmt::format("truncated: an Ogg page header is cut off at byte {}", at));
        if (page[4] != 0) throw ContentError(file, fmt::format("Ogg page at byte {}: unknown version {}", at, page[4]));
        std::size_t segments = page[26];
        if (bytes.size() - at < 27 + segments)
            throw ContentError(file, fmt::format("truncated: the Ogg page at byte {} is cut off", at));
        std::size_t body = 0;
        // The body's length is the sum of the segment table: entries 255, 255 and 10 make 520
        // bytes, and the page 27 + 3 + 520 = 550.
        for (std::size_t i = 0; i < segments; ++i) body += page[27 + i];
        std::size_t size = 27 + segments + body;
        if (bytes.size() - at < size)
            throw ContentError(file, fmt::format("truncated: the Ogg page at byte {} needs {} bytes, {} are left", at, size,
                                                 bytes.size() - at));
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // The checksum was computed with its own four bytes, 22 to 25, set to zero, so they
            // count as zero here too.
            std::uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
            crc = (crc << 8) ^ crcTable[((crc >> 24) ^ b) & 0xff];
        }
        if (crc != U32(page + 22)) throw ContentError(file, fmt::format("damaged: the Ogg page at byte {} fails its checksum", at));
        // Bit 0x04 marks the last page of the stream; without it the file counts as cut off, even
        // if it stops exactly between two pages.
        ended = (page[5] & 0x04) != 0;
        at += size;
        ++pages;
    }
    if (pages == 0) throw ContentError(file, "empty file");
    if (!ended) throw ContentError(file, "truncated: the Ogg stream has no end-of-stream page");
}

}  // namespace

// Walks the chunks in file order, skips the unknown ones and returns at the first "data" chunk, so
// whatever follows that chunk is not looked at.
ClipData DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw ContentError(file, "not a RIFF WAVE file");
    std::size_t at = 12;
    bool haveFormat = false;
    int channels = 0, rate = 0, bits = 0, blockAlign = 0;
    bool isFloat = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) throw ContentError(file, fmt::format("truncated: a chunk header is cut off at byte {}", at));
        const std::uint8_t* chunk = bytes.data() + at;
        std::uint32_t size = U32(chunk + 4);
        std::size_t bodyAt = at + 8;
        bool isData = std::memcmp(chunk, "data", 4) == 0;
        // Compares with what is left instead of adding the size to the offset, so a huge size
        // cannot wrap around.
        if (bytes.size() - bodyAt < size)
            throw ContentError(file, fmt::format("truncated: the \"{}\" chunk at byte {} needs {} bytes, {} are left",
                                                 std::string(reinterpret_cast<const char*>(chunk), 4), at, size,
                                                 bytes.size() - bodyAt));
        const std::uint8_t* body = bytes.data() + bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw ContentError(file, "the \"fmt \" chunk is too short");
            std::uint16_t tag = U16(body);
            channels = U16(body + 2);
            // A rate beyond int would turn negative; capped, it still fails the upper limit in
            // CheckShape.
            rate = static_cast<int>(std::min<std::uint32_t>(U32(body + 4), 0x7fffffff));
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (tag == kWavExtensible) {
                if (size < 40) throw ContentError(file, "the extensible \"fmt \" chunk is too short");
                // In the extensible form the actual encoding is in the first two bytes of the
                // sub-format field, at offset 24.
                tag = U16(body + 24);
            }
            if (tag == kWavFloat && bits == 32)
                isFloat = true;
            else if (tag != kWavPcm || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                throw ContentError(file, fmt::format("unsupported encoding (format {}, {} bits); PCM 8/16/24/32 or float 32 "
                                                     "are read",
                                                     tag, bits));
            // 16-bit stereo needs blocks of 2 * 16 / 8 = 4 bytes. Passing this also means
            // `blockAlign` is not zero, which the division in the "data" branch relies on.
            if (channels < 1 || blockAlign != channels * bits / 8)
                throw ContentError(file, fmt::format("inconsistent format: {} channels of {} bits in blocks of {} bytes",
                                                     channels, bits, blockAlign));
            haveFormat = true;
        } else if (isData) {
            if (!haveFormat) throw ContentError(file, "the \"data\" chunk comes before \"fmt \"");
            // Rounds down, so an incomplete last frame is dropped: 10 bytes in blocks of 4 give 2
            // frames.
            std::size_t frames = size / static_cast<std::size_t>(blockAlign);
            CheckShape(channels, rate, frames, file);
            ClipData data;
            data.channels = channels;
            data.frequency = rate;
            data.frames = frames;
            data.samples.resize(frames * channels);
            int step = bits / 8;
            // The index counts single samples, not frames, so the channels stay interleaved; in
            // 16-bit data sample 3 is read at byte 6.
            for (std::size_t i = 0; i < data.samples.size(); ++i) data.samples[i] = SampleAt(body + i * step, bits, isFloat);
            return data;
        }
        // Chunks start at even offsets, so a body of 5 bytes is followed by a pad byte. If that
        // byte is absent at the end of the file, the offset passes the end and the loop stops.
        at = bodyAt + size + (size & 1u);
    }
    throw ContentError(file, haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

ClipData DecodeOggVorbis(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    // The decoder takes the length as an int.
    if (bytes.size() > 0x7fffffff) throw ContentError(file, "too large");
    CheckOggPages(bytes, file);
    int error = 0;
    // The owner closes the decoder on every way out, including the throws below.
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr), stb_vorbis_close);
    if (!vorbis) throw ContentError(file, fmt::format("not a Vorbis stream (decoder error {})", error));
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    unsigned total = stb_vorbis_stream_length_in_samples(vorbis.get());
    // A total of 0 is let through as 1, so channels and rate are checked before buffers are sized
    // from them; the real frame count is checked after decoding.
    CheckShape(info.channels, static_cast<int>(info.sample_rate), total == 0 ? 1 : total, file);
    ClipData data;
    data.channels = info.channels;
    data.frequency = static_cast<int>(info.sample_rate);
    data.samples.reserve(static_cast<std::size_t>(total) * info.channels);
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    std::size_t limit = static_cast<std::size_t>(kMaxClipSeconds * info.sample_rate);
    for (;;) {
        // Takes the buffer's size in floats but returns frames per channel, so 1000 in stereo
        // means 2000 floats to append.
        int got = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, block.data(), static_cast<int>(block.size()));
        if (got <= 0) break;
        data.samples.insert(data.samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * info.channels);
        // Checked after each block and not only against the announced total, so the buffer cannot
        // grow more than one block past the limit.
        if (data.samples.size() / info.channels > limit) throw ContentError(file, fmt::format("longer than {} s", kMaxClipSeconds));
    }
    int last = stb_vorbis_get_error(vorbis.get());
    // Running out of input is the normal end for a decoder reading from memory, and CheckOggPages
    // has already made sure that the last page is there.
    if (last != VORBIS__no_error && last != VORBIS_need_more_data)
        throw ContentError(file, fmt::format("damaged Vorbis data (decoder error {})", last));
    data.frames = data.samples.size() / static_cast<std::size_t>(info.channels);
    CheckShape(data.channels, data.frequency, data.frames, file);
    // One NaN or infinity would spread through later mixing sums, so such samples become silence.
    for (float& s : data.samples)
        if (!std::isfinite(s)) s = 0.0f;
    return data;
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency) {
    std::vector<std::uint8_t> out;
    // Two bytes per sample; the header carries this size, so it has to be known before the samples
    // are written.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    WriteWavHeader(out, channels, frequency, dataBytes);
    out.reserve(out.size() + dataBytes);
    for (float s : samples) {
        std::int16_t v = FloatToPcm16(s);
        // Low byte first, as WAV requires: 0x1234 is written as 34 12.
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    return out;
}

}  // namespace Engine
