/*
 * Formats the log lines for the hooks a component receives and registers that component with its
 * two fields. One-off hooks log directly, while per-frame hooks pass through a check on the frame
 * number.
 */
#include "app/demos/HookLogger.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"

namespace Demo {

void HookLogger::Line(const char* hook) {
    Engine::Log::Info("frame {} t={:.3f} {}: {}", Engine::Time::FrameCount(), Engine::Time::Now(),
                      label.empty() ? Name() : label, hook);
}

void HookLogger::PerFrame(const char* hook) {
    // With logFrames at 3, frame 3 still logs and frame 4 does not.
    if (Engine::Time::FrameCount() <= static_cast<std::uint64_t>(logFrames)) Line(hook);
}

void RegisterDemoTypes() {
    Engine::RegisterSceneTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Demo", [](Engine::TypeRegistry& r) {
        Engine::RegisterComponent<HookLogger>(r, "Demo.HookLogger")
            .Base<Engine::Component>()
            .Field("label", &HookLogger::label)
            .Field("logFrames", &HookLogger::logFrames);
    });
}

}  // namespace Demo
