#pragma once
// One headless host (EGL, no display) for the whole test program, made before the first test
// and torn down after the last; null when no GL context can be made (the tests that draw skip).
#include "platform/host/Host.h"

namespace UITest {

Engine::Host* TestHost();

}  // namespace UITest
