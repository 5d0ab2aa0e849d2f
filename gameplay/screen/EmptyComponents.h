#pragma once
// Two components with nothing to do: their first-frame and per-frame hooks are empty.
#include "platform/scene/Component.h"

class CameraScript : public Engine::Component {
public:
    void OnFirstFrame() override {}
    void OnUpdate() override {}
};

class TestCompression : public Engine::Component {
public:
    void OnFirstFrame() override {}
    void OnUpdate() override {}
};
