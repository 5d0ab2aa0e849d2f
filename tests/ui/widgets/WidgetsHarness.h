#pragma once
// The widgets' test harness: a runtime with the widget types on a 400 x 400 screen (one canvas
// unit per pixel, the canvas centred on the screen), builders for elements, clicks and pointer
// events in canvas coordinates, and the tween system stepped by exact milliseconds.
#include "platform/base/Log.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "ui/widgets/WidgetsTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace WidgetsTest {

using Engine::Vector2;

class WidgetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UI::RegisterWidgetsTypes();
        Engine::Screen::SetSize(400, 400);
        runtime = std::make_unique<Engine::Runtime>();
        Engine::UISystem::Install(*runtime);
        Engine::TweenManager::Install(*runtime);
        Engine::Log::SetStderrEnabled(false);
        canvasObject = Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        runtime.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    void StepMs(int ms) { Engine::TweenManager::Of(*runtime).Update(static_cast<float>(ms) / 1000.0f); }

    // An element under `parent` (the canvas when null), inactive until the caller activates it,
    // so that its components can be wired before they wake.
    std::shared_ptr<Engine::GameObject> Element(const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                                                Vector2 position, Vector2 size,
                                                const std::shared_ptr<Engine::GameObject>& parent = nullptr) {
        auto object = Engine::GameObject::Create(name);
        object->SetActive(false);
        object->GetTransform().SetParent(&(parent ? parent : canvasObject)->GetTransform(), false);
        auto rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }
    std::shared_ptr<Engine::GameObject> Filling(const std::string& name, const std::shared_ptr<Engine::GameObject>& parent) {
        return Element(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, parent);
    }
    template <typename T>
    static std::shared_ptr<T> Rect(const std::shared_ptr<Engine::GameObject>& object) {
        return object->GetComponent<T>();
    }

    // Screen pixel of a canvas point.
    static Vector2 Screen(Vector2 canvas) { return canvas + Vector2(200.0f, 200.0f); }
    void Send(Engine::PointerInput::Type type, Vector2 canvas) {
        auto& events = runtime->Get<Engine::EventSystem>();
        events.Inject(type, Screen(canvas));
        events.Deliver();
    }
    void Click(Vector2 canvas) {
        Send(Engine::PointerInput::Type::Down, canvas);
        Send(Engine::PointerInput::Type::Up, canvas);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Engine::GameObject> canvasObject;
    Engine::LogCapture logs;
};

}  // namespace WidgetsTest
