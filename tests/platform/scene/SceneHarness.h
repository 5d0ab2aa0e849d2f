#pragma once
// A runtime with a fixed frame delta, and a component that records its hooks.
#include "platform/base/Reflection.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneTest {

using HookLog = std::vector<std::string>;

// Records "<name>.<hook>" into a shared log; the log pointer is run-time state, set by the test.
class Recorder : public Engine::Component {
public:
    std::shared_ptr<HookLog> log;
    std::string label;  // a registered field: copies take it along
    std::shared_ptr<Engine::GameObject> target;  // a registered reference field
    int updates = 0;

    // Where recorders without their own log write (set by the harness).
    static inline std::shared_ptr<HookLog> sharedLog;

    void Note(const std::string& hook) {
        auto target = log ? log : sharedLog;
        if (target) target->push_back((label.empty() ? Owner().Name() : label) + "." + hook);
    }
    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("start"); }
    void OnUpdate() override {
        ++updates;
        Note("update");
    }
    void OnLateUpdate() override { Note("late"); }
    void OnFixedStep() override { Note("fixed"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationQuit() override { Note("quit"); }
};

// Only updates: the frame must not call the hooks it does not override.
class UpdateOnly : public Engine::Component {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

inline void RegisterTestTypes() {
    Engine::RegisterSceneTypes();
    Engine::TypeRegistry::Instance().RegisterModule("SceneTest", [](Engine::TypeRegistry& r) {
        Engine::RegisterComponent<Recorder>(r, "SceneTest.Recorder")
            .Base<Engine::Component>()
            .Field("label", &Recorder::label)
            .Field("target", &Recorder::target);
        Engine::RegisterComponent<UpdateOnly>(r, "SceneTest.UpdateOnly").Base<Engine::Component>();
    });
}

class Harness {
public:
    Harness() {
        RegisterTestTypes();
        Engine::ProjectSettings settings;
        settings.tags.push_back("Grinder");
        runtime = std::make_unique<Engine::Runtime>(settings);
        Recorder::sharedLog = log;
    }
    ~Harness() {
        runtime.reset();
        Recorder::sharedLog.reset();
    }
    void Step(int frames = 1) { runtime->Step(frames, 1.0 / 60.0); }

    // The log without the entries that match none of the hooks given (keeps tests readable).
    std::vector<std::string> Take() {
        auto out = *log;
        log->clear();
        return out;
    }

    std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace SceneTest
