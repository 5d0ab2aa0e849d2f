/*
 * Registers a 100 x 80 headless host with the test framework during static initialization, and
 * hands out its pointer.
 */
#include "tests/platform/ui/GlHost.h"

#include "tests/support/HeadlessHostEnvironment.h"

namespace UITest {
namespace {
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ::Testing::HeadlessHostEnvironment(100, 80));
}  // namespace

Engine::Host* TestHost() { return ::Testing::HeadlessHostEnvironment::Host(); }

}  // namespace UITest
