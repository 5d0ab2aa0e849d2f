#pragma once
// GpuObject: the one owner of a GPU object (or of a group freed together, such as a mesh's
// vertex array and buffers) that a texture, render texture, mesh or shader keeps.
//   made                 records the generation of the current device (also for an empty
//                        handle: a failed build is still "tried on this device")
//   Live()               the handle is set and was made by the device that is current now
//   Reset(h) / destroyed frees the old handle through the device while it is Live(); a handle
//                        of a device that is gone is only forgotten (its context took it along)
//   moved                the handle goes with the move; the source is left empty
// Not copyable: two owners would free one object twice.
#include "platform/render/Device.h"
#include "platform/render/GpuTypes.h"

#include <cstdint>
#include <utility>

namespace Engine {

namespace gpu {
inline bool IsSet(std::uint32_t id) { return id != 0; }
inline bool IsSet(const MeshHandles& m) { return m.vertexArray != 0 || m.vertexBuffer != 0 || m.indexBuffer != 0; }
inline bool IsSet(const TargetHandles& t) { return t.framebuffer != 0 || t.depthBuffer != 0; }

inline void FreeTexture(Device& d, const std::uint32_t& id) { d.DeleteTexture(id); }
inline void FreeProgram(Device& d, const std::uint32_t& id) { d.DeleteProgram(id); }
inline void FreeTarget(Device& d, const TargetHandles& t) { d.DeleteTarget(t); }
inline void FreeMesh(Device& d, const MeshHandles& m) { d.DeleteMesh(m); }
}  // namespace gpu

template <typename Handle, void (*Free)(Device&, const Handle&)>
class GpuObject {
public:
    GpuObject() = default;
    explicit GpuObject(Handle handle) : _handle(handle), _generation(Device::CurrentGeneration()) {}
    ~GpuObject() { Release(); }

    GpuObject(const GpuObject&) = delete;
    GpuObject& operator=(const GpuObject&) = delete;
    GpuObject(GpuObject&& other) noexcept
        : _handle(std::exchange(other._handle, Handle{})), _generation(std::exchange(other._generation, 0)) {}
    GpuObject& operator=(GpuObject&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, Handle{});
            _generation = std::exchange(other._generation, 0);
        }
        return *this;
    }

    const Handle& Get() const { return _handle; }
    std::uint64_t Generation() const { return _generation; }
    bool Live() const { return gpu::IsSet(_handle) && _generation != 0 && _generation == Device::CurrentGeneration(); }

    // Frees the held object (when live) and takes `handle`, made by the current device.
    void Reset(Handle handle) { *this = GpuObject(handle); }
    // Frees the held object (when live) and holds nothing.
    void Reset() { *this = GpuObject(); }

private:
    void Release() {
        if (Live()) Free(Device::Active(), _handle);
        _handle = Handle{};
        _generation = 0;
    }

    Handle _handle{};
    std::uint64_t _generation = 0;
};

using OwnedTexture = GpuObject<std::uint32_t, &gpu::FreeTexture>;
using OwnedProgram = GpuObject<std::uint32_t, &gpu::FreeProgram>;
using OwnedTarget = GpuObject<TargetHandles, &gpu::FreeTarget>;
using OwnedMesh = GpuObject<MeshHandles, &gpu::FreeMesh>;

}  // namespace Engine
