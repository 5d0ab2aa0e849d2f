#pragma once
// A demo component that writes a log line for every hook it receives, so that anyone can see the
// order of a frame: `grinder --headless --scene HookDemo --frames 3`.
#include "platform/scene/Component.h"

#include <string>

namespace Demo {

class HookLogger : public Engine::Component {
public:
    std::string label;      // shown in each line; the object's name when empty
    int logFrames = 3;      // per-frame hooks are logged for this many frames only

    void OnWake() override { Line("wake"); }
    void OnEnable() override { Line("enable"); }
    void OnFirstFrame() override { Line("first frame"); }
    void OnFixedStep() override { PerFrame("fixed step"); }
    void OnUpdate() override { PerFrame("update"); }
    void OnLateUpdate() override { PerFrame("late update"); }
    void OnDisable() override { Line("disable"); }
    void OnDestroy() override { Line("destroy"); }
    void OnApplicationQuit() override { Line("application quit"); }

private:
    void Line(const char* hook);
    void PerFrame(const char* hook);
};

void RegisterDemoTypes();

}  // namespace Demo
