#pragma once
// The UI harness: a runtime with the UI types and its own event system, a screen of a chosen
// size, a root canvas, and helpers to build elements and to inject pointer input in screen pixels.
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace UITest {

using Engine::Vector2;

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterUITypes();
        Engine::Screen::SetSize(400, 400);
        runtime = std::make_unique<Engine::Runtime>();
        runtime->Add<Engine::EventSystem>();  // the frame does not deliver: the tests do (Deliver)
        canvasObject = Engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
    }
    void TearDown() override { runtime.reset(); }

    // An element under `parent` (the canvas when null) with a RectTransform set as given.
    std::shared_ptr<Engine::GameObject> Element(const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                                                Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f},
                                                const std::shared_ptr<Engine::GameObject>& parent = nullptr) {
        auto object = Engine::GameObject::Create(name);
        object->GetTransform().SetParent(&(parent ? parent : canvasObject)->GetTransform(), false);
        auto rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }
    // A centred box of `size` at `position` (canvas units from the parent's centre) with an image.
    std::shared_ptr<Engine::GameObject> Box(const std::string& name, Vector2 position, Vector2 size,
                                            const std::shared_ptr<Engine::GameObject>& parent = nullptr) {
        auto object = Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, {0.5f, 0.5f}, parent);
        object->AddComponent<Engine::Image>();
        return object;
    }

    // Screen pixel of a canvas point (a 400 x 400 screen with scale factor 1: canvas + 200).
    static Vector2 Screen(float x, float y) { return {x + 200.0f, y + 200.0f}; }
    void Click(Vector2 screen) {
        runtime->Get<Engine::EventSystem>().InjectClick(screen);
        runtime->Get<Engine::EventSystem>().Deliver();
    }
    void Send(Engine::PointerInput::Type type, Vector2 screen, int pointer = 0) {
        runtime->Get<Engine::EventSystem>().Inject(type, screen, pointer);
        runtime->Get<Engine::EventSystem>().Deliver();
    }
    std::shared_ptr<Engine::GameObject> TopAt(float x, float y) {
        Engine::UISystem::LayoutAll();
        return runtime->Get<Engine::EventSystem>().Topmost(Screen(x, y));
    }

    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Engine::GameObject> canvasObject;
    std::shared_ptr<Engine::Canvas> canvas;
};

}  // namespace UITest
