#pragma once
// The windows' test harness: a runtime with resources, tweens and the UI, a content folder of its
// own whose window templates each test writes, a canvas with a windows manager, and an audio
// manager whose sounds are muted, so that every sound a window asks for is one log line
// ("TrueAudioMuted Sound") the tests can count and place in order.
#include "audio/AudioManager.h"
#include "core/config/ResourceLoader.h"
#include "core/managers/ManagersHolder.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/windows/WindowsManager.h"
#include "ui/windows/WindowsTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WindowsTest {

using Core::ManagersSystem::ManagersHolder;
using Core::UI::Windows::WindowsManager;

// Forgets the registered manager of class T, if any (the registry outlives each test's runtime).
template <typename T>
void Unregister() {
    try {
        ManagersHolder::RemoveManager(*ManagersHolder::GetManager<T>());
    } catch (const Engine::KeyNotFoundError&) {
    }
}

class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("grinder-windows-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root / "Resources/Prefabs/UI/Windows");
        Engine::DataFolders::SetContentPath(root.string());
        Engine::Resources::ClearCache();
        Core::UI::Windows::RegisterWindowsTypes();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Resources::Install(*runtime);
        Engine::TweenManager::Install(*runtime);
        Engine::UISystem::Install(*runtime);
        Core::Config::ResourceLoader::StepMilliseconds = 0;  // each step still lasts at least one frame
        Engine::Log::SetStderrEnabled(false);

        canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        auto managerObject = Child(canvas, "Windows");
        manager = managerObject->AddComponent<WindowsManager>();
        manager->WindowOpenedEvent().Subscribe([this](const std::string& name) { events.push_back("opened " + name); });
        manager->WindowClosedEvent().Subscribe([this](const std::string& name) { events.push_back("closed " + name); });
        sounds = Engine::Log::AddListener([this](const Engine::LogLine& line) {
            if (line.text == "TrueAudioMuted Sound") events.push_back("sound");
        });
    }
    void TearDown() override {
        Engine::Log::RemoveListener(sounds);
        Engine::Log::SetStderrEnabled(true);
        Core::Config::ResourceLoader::StepMilliseconds = 10;
        runtime.reset();
        Engine::Preferences::DeleteKey("Sound");
        Engine::DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
        Engine::Resources::ClearCache();
        std::filesystem::remove_all(root);
    }

    static std::shared_ptr<Engine::GameObject> Child(const std::shared_ptr<Engine::GameObject>& parent, const std::string& name) {
        auto object = Engine::GameObject::Create(name);
        object->GetTransform().SetParent(&parent->GetTransform(), false);
        auto rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        return object;
    }

    // An audio manager whose sounds are muted: playing a clip only logs.
    void AddMutedAudio() {
        Engine::Preferences::SetInt("Sound", 1);
        Engine::GameObject::Create("Audio")->AddComponent<Core::Audio::AudioManager>();
    }

    // Writes Prefabs/UI/Windows/<file>.json: a template whose root is `objectJson`.
    void WriteTemplate(const std::string& file, const std::string& objectJson) {
        std::ofstream(root / "Resources/Prefabs/UI/Windows" / (file + ".json"))
            << R"({"kind": "template", "object": )" << objectJson << "}";
    }
    // A window of `type` with `fields` (JSON members after windowName) and children.
    void WriteWindow(const std::string& file, const std::string& type, const std::string& windowName,
                     const std::string& fields = "", const std::string& children = "",
                     const std::string& moreComponents = "") {
        WriteTemplate(file, R"({"name": ")" + file + R"(", "id": "root", "components": [
            {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": ")" + type + R"(", "fields": {"windowName": ")" + windowName + "\"" +
                                (fields.empty() ? "" : ", " + fields) + "}}" +
                                (moreComponents.empty() ? "" : ", " + moreComponents) + "], \"children\": [" + children + "]}");
    }

    // Runs frames until `done` holds; false when `maxFrames` pass first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 30) {
        for (int i = 0; i < maxFrames && !done(); ++i) runtime->Step();
        return done();
    }
    bool OpenAndWait(const std::string& name, Core::UI::Windows::WindowArgs args = {}) {
        manager->Open(name, std::move(args));
        return RunUntil([&] { return manager->IsWindowOpened(name); });
    }

    std::filesystem::path root;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Engine::GameObject> canvas;
    std::shared_ptr<WindowsManager> manager;
    std::vector<std::string> events;
    Engine::LogCapture logs;
    int sounds = 0;
    static inline int counter = 0;
};

}  // namespace WindowsTest
