/*
 * Holds the null device's answers that need more than an empty body, and Device::Active, which
 * falls back to one shared NullDevice so that its callers get a reference in either case.
 */
#include "platform/render/NullDevice.h"

#include <cstring>

namespace Engine {

const DeviceInfo& NullDevice::Info() const {
    static const DeviceInfo info{"none", "no graphics context", true, false};
    return info;
}

void NullDevice::ReadPixels(int, int, int width, int height, bool asFloat, void* out) {
    if (!out || width <= 0 || height <= 0) return;
    // A 2 x 2 read clears 64 bytes as floats, 16 as bytes.
    std::memset(out, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (asFloat ? 16 : 4));
}

ProgramInfo NullDevice::CreateProgram(const std::string&, const std::string&) {
    ProgramInfo info;
    info.error = "no render device";
    return info;
}

Device& Device::Active() {
    static NullDevice none;
    if (Device* live = Current()) return *live;
    return none;
}

}  // namespace Engine
