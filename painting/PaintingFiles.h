#pragma once
// The files of saved paintings: one set per paintable material slot of a surface.
//
//   D  (the persistent data folder + "/" when prependAppDir) + savePath
//   P  "" when uniqueName is "", else uniqueName + " "
//   O  the object's name;  M  the slot's material name as authored (without the " (Instance)"
//      that the renderer's own copy adds);  i  the slot index
//   image    D/P O M i<stamp>.png       stamp: "" without keepOld, else
//                                       " yyyy-MM-dd-HH-mm-ss (frame)" of the local clock and
//                                       the engine's frame number at the save
//   pointer  D/Latest P O i M.txt       the image's file name
//   time     D/Latest time P O i M.txt  the surface's last fade time, whole seconds since 1970
// A "/" (or NUL) in P, O or M becomes "_", so every name stays one file in D.
//
//   situation                                   behaviour
//   save: image equals the unpainted image      the slot writes nothing (old files stay)
//   save: files                                 image, then pointer and time (persistent only),
//                                               each written atomically (a temporary file
//                                               renamed over the old one): a crash never leaves
//                                               a pointer to a half-written image
//   save: the folder cannot be made, a write    an error naming the file; that slot's later files
//         fails                                 are not written, so nothing on disk is lost and
//                                               the pointer never names an image that was not
//                                               written; the other slots still save
//   load: pointer or time file missing          no saved image: the slot starts from its
//                                               material's texture
//   load: the pointer names no plain file name, a warning naming the file; the slot starts from
//         a missing, oversized or undecodable   its material's texture and its time is not used
//         image; the time file holds no number
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Material;
class Texture2D;
}  // namespace Engine

class TintoraPaintable;

class PaintingFiles {
public:
    struct Loaded {
        std::shared_ptr<Engine::Texture2D> image;
        double time = 0.0;
    };

    // Largest files read back: far above any image the decoder accepts.
    static constexpr std::uintmax_t kMaxImageBytes = 256u << 20;
    static constexpr std::uintmax_t kMaxTextBytes = 4096;

    static std::string folder(const TintoraPaintable& surface);
    static std::string imageName(const TintoraPaintable& surface, size_t slot, const std::string& stamp);
    static std::string pointerName(const TintoraPaintable& surface, size_t slot);
    static std::string timeName(const TintoraPaintable& surface, size_t slot);
    // " yyyy-MM-dd-HH-mm-ss (frame)" for a local date-time given as ticks (DateTime).
    static std::string saveStamp(std::int64_t localTicks, std::uint64_t frame);
    // The material's name without the suffix instancing adds.
    static std::string authoredName(const Engine::Material& material);

    // The slot's saved image and time, or none (see the table).
    static std::optional<Loaded> load(const TintoraPaintable& surface, size_t slot);
    // Writes every changed slot (see the table).
    static void save(TintoraPaintable& surface);
};
