/*
 * Saves a surface's painted slots to disk and reads them back. For each slot, save encodes the
 * current and the unpainted image and writes the current one when they differ; a persistent
 * surface also gets two small text files, one naming the image and one holding the fade time. load
 * follows that trail from the text files to the image and checks each before using it. Both sides
 * build their paths with the same name functions from the surface's own fields, so changing a name
 * format or one of those fields makes earlier saves impossible to find.
 */
#include "painting/PaintingFiles.h"

#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/render/Material.h"
#include "platform/render/Png.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/services/Clock.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// One file name per part: a "/" would make a folder of it, a NUL would cut it short.
std::string FilePart(std::string text) {
    for (char& c : text)
        if (c == '/' || c == '\0') c = '_';
    return text;
}

// A set uniqueName brings its own trailing space, as in "Car ", so the name builders can join the
// parts without asking whether there is one.
std::string Prefix(const TintoraPaintable& surface) {
    return surface.uniqueName.empty() ? std::string() : FilePart(surface.uniqueName) + " ";
}

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    // Text that is all blanks has no first character to keep and must leave here, since the length
    // below is computed from that position.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool IsPlainFileName(const std::string& name) {
    // The name gets joined to the save folder, so "../a.png" is refused for its slash, and "." and
    // ".." because they name folders.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::uintmax_t> FileSize(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a missing file as a value instead of throwing, which lets
    // load turn it into a warning.
    auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

// A small text file, or none when it is missing or far too long to be ours.
std::optional<std::string> ReadSmallText(const std::string& path) {
    auto size = FileSize(path);
    // The size is checked before reading, so an oversized file is not pulled into memory; exactly
    // kMaxTextBytes is still accepted.
    if (!size || *size > PaintingFiles::kMaxTextBytes) return std::nullopt;
    return Engine::Files::ReadText(path);
}

std::optional<double> ParseSeconds(const std::string& text) {
    std::string trimmed = Trim(text);
    if (trimmed.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use, so end has to reach the end of the text:
    // "12 34" stops after 12 and is refused. A number too large for a double, such as "1e999",
    // becomes infinity and fails isfinite.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string PaintingFiles::authoredName(const Engine::Material& material) {
    static const std::string suffix = " (Instance)";
    std::string name = material.Name();
    // The suffix is cut for as long as the name ends in it: "Paint (Instance) (Instance)" becomes
    // "Paint".
    while (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::string PaintingFiles::folder(const TintoraPaintable& surface) {
    if (!surface.prependAppDir) return surface.savePath;
    return Engine::DataFolders::PersistentDataPath() + "/" + surface.savePath;
}

std::string PaintingFiles::imageName(const TintoraPaintable& surface, size_t slot, const std::string& stamp) {
    // With uniqueName "Car", object "Door", material "Paint", slot 1 and no stamp this gives "Car
    // Door Paint 1.png". The at call throws when the slot has no entry in materialNames.
    return Prefix(surface) + FilePart(surface.Owner().Name()) + " " + FilePart(surface.materialNames.at(slot)) + " " +
           std::to_string(slot) + stamp + ".png";
}

std::string PaintingFiles::pointerName(const TintoraPaintable& surface, size_t slot) {
    // The same slot gives "Latest Car Door 1 Paint.txt", with the index before the material,
    // unlike in imageName. No stamp goes in, so load can find the file without knowing when the
    // save was made.
    return "Latest " + Prefix(surface) + FilePart(surface.Owner().Name()) + " " + std::to_string(slot) + " " +
           FilePart(surface.materialNames.at(slot)) + ".txt";
}

std::string PaintingFiles::timeName(const TintoraPaintable& surface, size_t slot) {
    return "Latest time " + Prefix(surface) + FilePart(surface.Owner().Name()) + " " + std::to_string(slot) + " " +
           FilePart(surface.materialNames.at(slot)) + ".txt";
}

std::string PaintingFiles::saveStamp(std::int64_t localTicks, std::uint64_t frame) {
    // The ticks are local wall-clock time already: read them as a calendar date without a zone.
    std::int64_t seconds = (localTicks - Engine::DateTime::UnixEpochTicks) / Engine::DateTime::TicksPerSecond;
    // Integer division rounds toward zero, but a date before 1970 has to round down. One tick
    // before the epoch divides to 0 with a remainder, so it becomes second -1, which is 23:59:59
    // on 1969-12-31.
    if (localTicks < Engine::DateTime::UnixEpochTicks && (localTicks - Engine::DateTime::UnixEpochTicks) %
                                                                 Engine::DateTime::TicksPerSecond != 0)
        --seconds;
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm civil{};
    gmtime_r(&t, &civil);
    // tm_year counts from 1900 and tm_mon from 0: January 2024 arrives as 124 and 0 and is printed
    // as 2024-01.
    return fmt::format(" {:04}-{:02}-{:02}-{:02}-{:02}-{:02} ({})", civil.tm_year + 1900, civil.tm_mon + 1,
                       civil.tm_mday, civil.tm_hour, civil.tm_min, civil.tm_sec, frame);
}

std::optional<PaintingFiles::Loaded> PaintingFiles::load(const TintoraPaintable& surface, size_t slot) {
    const std::string dir = folder(surface);
    const std::string pointerPath = Engine::Files::Join(dir, pointerName(surface, slot));
    const std::string timePath = Engine::Files::Join(dir, timeName(surface, slot));
    // A slot without saved files is a normal case, so it leaves without the warning that refuse
    // logs.
    if (!Engine::Files::Exists(pointerPath) || !Engine::Files::Exists(timePath)) return std::nullopt;
    const std::string object = surface.Owner().Name();
    auto refuse = [&](const std::string& why) {
        Engine::Log::Warning("Painting \"{}\" slot {}: {}; the slot starts from its material's texture", object, slot,
                             why);
        return std::nullopt;
    };

    auto pointerText = ReadSmallText(pointerPath);
    if (!pointerText) return refuse(fmt::format("the pointer file \"{}\" cannot be read", pointerPath));
    // Trimming lets a pointer file that ends in a line break still match the image's name.
    const std::string imageFile = Trim(*pointerText);
    if (!IsPlainFileName(imageFile))
        return refuse(fmt::format("the pointer file \"{}\" does not hold a file name", pointerPath));
    auto timeText = ReadSmallText(timePath);
    std::optional<double> time = timeText ? ParseSeconds(*timeText) : std::nullopt;
    // The time is settled before the image is opened, so a bad one costs no decoding, and the
    // caller gets image and time together or neither.
    if (!time) return refuse(fmt::format("the time file \"{}\" does not hold a number", timePath));

    const std::string imagePath = Engine::Files::Join(dir, imageFile);
    auto size = FileSize(imagePath);
    if (!size) return refuse(fmt::format("the image \"{}\" named by \"{}\" is missing", imagePath, pointerPath));
    if (*size > kMaxImageBytes)
        return refuse(fmt::format("the image \"{}\" is too large ({} bytes)", imagePath, *size));
    auto bytes = Engine::Files::ReadBytes(imagePath);
    if (!bytes) return refuse(fmt::format("the image \"{}\" cannot be read", imagePath));
    Engine::Png::Image decoded;
    std::string error;
    if (!Engine::Png::Decode(bytes->data(), bytes->size(), decoded, error))
        return refuse(fmt::format("the image \"{}\" cannot be decoded: {}", imagePath, error));

    // The 2 x 2 size is only a start: Reinitialize gives the texture the decoded size and keeps
    // its mip setting, and it has to come before SetRawData so that the pixels fit.
    auto image = std::make_shared<Engine::Texture2D>(2, 2);
    image->Reinitialize(decoded.width, decoded.height, Engine::PixelFormat::RGBA8, image->HasMipChain());
    image->SetRawData(decoded.rgba);
    image->Apply();
    image->SetName(imageFile);
    return Loaded{image, *time};
}

void PaintingFiles::save(TintoraPaintable& surface) {
    const bool hasRuntime = Engine::Runtime::HasCurrent();
    // One stamp is made before the loop, so all slots of a save share it. Without keepOld the
    // image name stays the same from save to save and the new image replaces the old one. Without
    // a runtime the frame number is 0.
    const std::string stamp = surface.keepOld
                                  ? saveStamp(Engine::Clock::NowLocal().ticks, hasRuntime ? Engine::Time::FrameCount() : 0)
                                  : "";
    const std::string dir = folder(surface);
    const std::string object = surface.Owner().Name();
    for (size_t i = 0; i < surface.tps.size(); ++i) {
        auto& tp = surface.tps[i];
        if (!tp) continue;
        const std::string name = imageName(surface, i, stamp);
        auto image = tp->toPNG();
        auto original = tp->origToPNG();
        // The optionals are compared whole: equal bytes mean there is no paint to keep, and two
        // empty results are equal too, so they are passed over without an error.
        if (image == original) continue;
        if (!image || image->empty()) {
            Engine::Log::Error("Painting \"{}\" slot {}: the image could not be encoded; \"{}\" is not written", object, i,
                               name);
            continue;
        }
        try {
            // The folder is made only once a slot has something to write, so saving an unpainted
            // surface creates none.
            Engine::Files::CreateDirectories(dir);
        } catch (const std::exception& e) {
            Engine::Log::Error("Painting \"{}\" slot {}: the folder \"{}\" cannot be made, nothing is saved: {}", object,
                               i, dir, e.what());
            continue;
        }
        try {
            Engine::Files::WriteAtomic(Engine::Files::Join(dir, name), *image);
            if (surface.persistent) {
                Engine::Files::WriteAtomic(Engine::Files::Join(dir, pointerName(surface, i)), name);
                // The time is rounded to whole seconds: 1700000000.6 is written as "1700000001", a
                // form ParseSeconds reads back.
                Engine::Files::WriteAtomic(Engine::Files::Join(dir, timeName(surface, i)),
                                           fmt::format("{:.0f}", surface.lastFadeTime));
            }
        } catch (const std::exception& e) {
            Engine::Log::Error("Painting \"{}\" slot {}: saving stopped; every file already on disk is kept: {}", object,
                               i, e.what());
        }
    }
}
