#pragma once
// One headless GL host for a whole test executable: made before the first test (GLES 3.0 only,
// the content root set), freed after the last. Tests that need it fail with a clear message when
// no host could be made.
#include "platform/host/Host.h"
#include "platform/render/RenderAssets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Testing {

class HeadlessHostEnvironment : public ::testing::Environment {
public:
    // `beforeRelease` runs before the host goes (to free GPU resources held in static caches).
    HeadlessHostEnvironment(int width, int height, std::function<void()> beforeRelease = {})
        : _width(width), _height(height), _beforeRelease(std::move(beforeRelease)) {}

    // The executable's host, or null when none could be made.
    static Engine::Host* Host() { return Slot().get(); }

    void SetUp() override {
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
        Engine::HostOptions options;
        options.width = _width;
        options.height = _height;
        try {
            Slot() = Engine::CreateHeadlessHost(options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "no headless host: %s\n", e.what());
        }
    }
    void TearDown() override {
        if (_beforeRelease) _beforeRelease();
        Slot().reset();
    }

private:
    static std::unique_ptr<Engine::Host>& Slot() {
        static std::unique_ptr<Engine::Host> host;
        return host;
    }
    int _width, _height;
    std::function<void()> _beforeRelease;
};

}  // namespace Testing
