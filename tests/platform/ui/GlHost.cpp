#include "tests/platform/ui/GlHost.h"

#include "platform/render/RenderAssets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace UITest {
namespace {

std::unique_ptr<Engine::Host>& HostSlot() {
    static std::unique_ptr<Engine::Host> host;
    return host;
}

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
        Engine::HostOptions options;
        options.width = 100;
        options.height = 80;
        try {
            HostSlot() = Engine::CreateHeadlessHost(options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "no headless host: %s\n", e.what());
        }
    }
    void TearDown() override { HostSlot().reset(); }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace

Engine::Host* TestHost() { return HostSlot().get(); }

}  // namespace UITest
