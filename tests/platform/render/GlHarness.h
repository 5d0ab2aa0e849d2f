#pragma once
// The GL harness: one headless host (EGL, no display) for the whole test program, made before
// the first test and torn down after the last. Tests that draw derive from GlTest.
#include "platform/host/Host.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Testing {

Host& TestHost();

class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Reads the whole of a render texture (or the screen for null) into a new RGBA8 texture.
std::shared_ptr<Texture2D> ReadBack(const std::shared_ptr<RenderTexture>& target);

// Compares an image with tests/platform/render/golden/<name>.png: every channel within
// `tolerance` of the golden value on all but `allowedOutliers` pixels. With GRINDER_UPDATE_GOLDEN=1
// in the environment the golden file is written instead (review it before committing).
::testing::AssertionResult MatchesGolden(const Texture2D& image, const std::string& name, int tolerance = 3,
                                         int allowedOutliers = 0);

}  // namespace Engine::Testing
