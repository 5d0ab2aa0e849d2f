#pragma once
// A runtime per test, whose tween manager (its own, so each test starts clean) is stepped by
// exact milliseconds.
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TweenTest {

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterSceneTypes();
        runtime = std::make_unique<Engine::Runtime>();
    }
    void TearDown() override { runtime.reset(); }

    // One tween tick of `ms` milliseconds of game time.
    void StepMs(int ms) { Engine::TweenManager::Of(*runtime).Update(static_cast<float>(ms) / 1000.0f); }

    // A float that tweens read and write, and the record of callbacks in order.
    float value = 0.0f;
    std::vector<std::string> events;

    std::shared_ptr<Engine::ValueTween<float>> TweenValue(float end, float seconds, float* field = nullptr) {
        float* target = field ? field : &value;
        return Engine::Tweens::To([target] { return *target; }, [target](const float& v) { *target = v; }, end, seconds);
    }
    Engine::TweenCallback Note(const std::string& name) {
        return [this, name] { events.push_back(name); };
    }

    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace TweenTest
