// Clips from files: every WAV encoding we read, the content's Ogg Vorbis clips, and broken or
// truncated files, which must give an error that names the file, never a crash or a short clip.
#include "AudioTestSupport.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"
#include "platform/base/Errors.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Engine {
namespace {

using AudioTest::TempDir;
using AudioTest::Wav;
using Bytes = std::vector<std::uint8_t>;

// Decodes clips from WAV bytes built here and from the content folder's Ogg files and checks
// channels, rate, length and samples. Damaged variants must then raise a ContentError that carries
// the file's path and a telling phrase. The broken Ogg inputs all start from the ButtonClick clip,
// apart from the empty and the plain-text one. The last test goes through Resources, whose content
// path and cache are shared state, so it replaces them and puts them back in order.
std::string ContentAudio(const std::string& name) { return std::string(GRINDER_CONTENT_DIR) + "/Resources/Audio/" + name + ".ogg"; }

struct WavCase {
    const char* name;
    std::uint16_t format, channels, bits;
    Bytes data;
    // Interleaved by channel, like the stored data.
    std::vector<float> expected;
};

TEST(WavDecoding, EveryEncodingGivesTheSamplesItStores) {
    float f1 = 0.25f, f2 = -1.0f;
    // memcpy keeps the machine's byte order, which matches the little-endian WAV data on a
    // little-endian machine.
    Bytes floats(8);
    std::memcpy(floats.data(), &f1, 4);
    std::memcpy(floats.data() + 4, &f2, 4);
    // Integer samples are divided by half their range. In 8 bits 128 is silence, so 192 gives 64 /
    // 128 = 0.5; the 16-bit bytes 00 40 are 0x4000, or 16384 / 32768 = 0.5. The 24-bit FF FF FF
    // must be sign-extended to -1, the smallest negative step.
    const WavCase cases[] = {
        {"8-bit unsigned", 1, 1, 8, {0, 128, 192}, {-1.0f, 0.0f, 0.5f}},
        {"16-bit", 1, 1, 16, {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
        {"16-bit stereo", 1, 2, 16, {0x00, 0x20, 0x00, 0xE0}, {0.25f, -0.25f}},
        {"24-bit", 1, 1, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}, {0.5f, -1.0f / 8388608.0f}},
        {"32-bit", 1, 1, 32, {0x00, 0x00, 0x00, 0xC0}, {-0.5f}},
        {"32-bit float", 3, 1, 32, floats, {0.25f, -1.0f}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        auto file = dir.Write("clip.wav", Wav(c.format, c.channels, 8000, c.bits, c.data));
        auto clip = AudioClip::LoadFile(file, "clip");
        ASSERT_EQ(clip->Channels(), c.channels) << c.name;
        EXPECT_EQ(clip->Frequency(), 8000) << c.name;
        // Samples counts per channel: the stereo case stores two values but is one sample long.
        EXPECT_EQ(clip->Samples(), c.expected.size() / c.channels) << c.name;
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->Samples()) / 8000.0f) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(clip->Data()->samples[i], c.expected[i]) << c.name << " #" << i;
    }
}

struct BrokenCase {
    const char* name;
    const char* extension;
    // A function rather than bytes, so the Ogg file is read when the test runs and not while the
    // static table is being built.
    std::function<Bytes()> bytes;
    const char* why;  // a part of the message
};

// Returns a new copy on each call, so a case can damage its bytes without affecting the others.
Bytes SmallOgg() { return *Files::ReadBytes(ContentAudio("ButtonClick")); }

// Wav writes a 44 byte header, so cutting at 40 keeps the "data" tag but loses its size field. The
// first cut instead leaves 90 of the 100 promised data bytes. The 3 channel case has 12 bytes, two
// whole frames, so only its channel count is wrong.
const BrokenCase kBroken[] = {
    {"empty WAV", ".wav", [] { return Bytes{}; }, "not a RIFF WAVE file"},
    {"WAV cut inside its data", ".wav", [] { auto b = Wav(1, 1, 8000, 16, Bytes(100)); b.resize(b.size() - 10); return b; },
     "truncated"},
    {"WAV cut inside a chunk header", ".wav", [] { auto b = Wav(1, 1, 8000, 16, Bytes(4)); b.resize(40); return b; }, "truncated"},
    {"WAV without samples", ".wav", [] { return Wav(1, 1, 8000, 16, {}); }, "no samples"},
    {"WAV of 3 channels", ".wav", [] { return Wav(1, 3, 8000, 16, Bytes(12)); }, "3 channels"},
    {"WAV of 12-bit samples", ".wav", [] { return Wav(1, 1, 8000, 12, Bytes(12)); }, "unsupported encoding"},
    {"WAV at 1 Hz", ".wav", [] { return Wav(1, 1, 1, 16, Bytes(4)); }, "sample rate"},
    {"WAV of A-law", ".wav", [] { return Wav(6, 1, 8000, 8, Bytes(4)); }, "unsupported encoding"},
    {"empty Ogg", ".ogg", [] { return Bytes{}; }, "empty file"},
    {"Ogg cut in half", ".ogg", [] { auto b = SmallOgg(); b.resize(b.size() / 2); return b; }, "truncated"},
    {"Ogg cut inside its first page header", ".ogg", [] { auto b = SmallOgg(); b.resize(20); return b; }, "truncated"},
    {"Ogg without its last page", ".ogg",
     [] {
         auto b = SmallOgg();
         // The last page starts at the last "OggS"; without it no page ends the stream.
         for (size_t at = b.size() - 4; at > 0; --at)
             if (std::memcmp(b.data() + at, "OggS", 4) == 0) {
                 // Cutting exactly where a page starts leaves only whole pages, so the decoder has
                 // to notice the missing end mark and not a torn page.
                 b.resize(at);
                 break;
             }
         return b;
     },
     "no end-of-stream page"},
    {"Ogg with a flipped byte", ".ogg", [] { auto b = SmallOgg(); b[b.size() / 2] ^= 0x40; return b; }, "checksum"},
    {"Ogg followed by garbage", ".ogg", [] { auto b = SmallOgg(); b.insert(b.end(), {1, 2, 3}); return b; }, "after the end"},
    {"text named .ogg", ".ogg", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; }, "not an Ogg page at byte 0"},
};

TEST(BrokenClips, GiveAnErrorNamingTheFileAndWhatIsWrong) {
    TempDir dir;
    for (const auto& c : kBroken) {
        // Cases with the same extension reuse one file; Write truncates it when opening, so
        // nothing of the previous case remains.
        std::string file = dir.Write(std::string("broken") + c.extension, c.bytes());
        try {
            AudioClip::LoadFile(file, "broken");
            // Not fatal, so the remaining cases still run after one that loads by mistake.
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Where(), file) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ContentClips, EveryGameClipDecodesAtItsRateAndLength) {
    struct Expect {
        const char* name;
        int channels, rate;
        float seconds;
    };
    for (Expect e : {Expect{"MainTheme", 2, 44100, 16.0f}, Expect{"ButtonClick", 1, 22050, 0.045f}, Expect{"Win", 1, 22050, 1.14f},
                     Expect{"GrindSoft", 1, 22050, 0.36f}}) {
        auto clip = AudioClip::LoadFile(ContentAudio(e.name), e.name);
        EXPECT_EQ(clip->Channels(), e.channels) << e.name;
        EXPECT_EQ(clip->Frequency(), e.rate) << e.name;
        EXPECT_NEAR(clip->Length(), e.seconds, 0.01f) << e.name;
        float peak = 0.0f;
        for (float s : clip->Data()->samples) peak = std::max(peak, std::abs(s));
        // Rate and length could be right while the decoded samples are all near zero; the peak
        // catches that.
        EXPECT_GT(peak, 0.3f) << e.name << " is (nearly) silent";
        EXPECT_LE(peak, 1.0f) << e.name;
    }
}

TEST(ContentClips, LoadThroughTheResourceFoldersAndABrokenOneNamesItsFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "Resources" / "Audio");
    std::filesystem::copy_file(ContentAudio("Cut"), dir.path / "Resources" / "Audio" / "Cut.ogg");
    auto broken = SmallOgg();
    // Seven bytes short is enough to tear the last page.
    broken.resize(broken.size() - 7);
    dir.Write("Resources/Audio/Broken.ogg", broken);
    std::string previous = DataFolders::ContentPath();
    DataFolders::SetContentPath(dir.path.string());
    RegisterAudioTypes();
    // An entry cached earlier under the same name would be returned without looking in the new
    // folder.
    Resources::ClearCache();
    auto clip = Resources::Load<AudioClip>("Audio/Cut");
    ASSERT_TRUE(clip);
    // The clip is named by the last part of its path, without folder or extension.
    EXPECT_EQ(clip->Name(), "Cut");
    try {
        Resources::Load<AudioClip>("Audio/Broken");
        ADD_FAILURE() << "a truncated clip loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.ogg"), std::string::npos) << e.what();
    }
    // Clips from the temporary folder must not answer later loads, and the path has to point back
    // at the real content before dir deletes the folder at the end of the scope.
    Resources::ClearCache();
    DataFolders::SetContentPath(previous);
}

}  // namespace
}  // namespace Engine
