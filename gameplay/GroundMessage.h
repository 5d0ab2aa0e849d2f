#pragma once
// GroundMessage: a floating message each time a piece of the level's object is ground away. It
// watches the touch panel's list of pieces (the object and every remainder of a cut share it) and
// starts the message in the frame the list gets shorter; pieces ground in the same frame make one
// message. The text is `term` in the current language.
#include "platform/scene/Component.h"

#include <memory>
#include <string>

class TouchPanel;
namespace Core::UI {
class Message;
}
namespace Engine {
class TypeRegistry;
}

class GroundMessage : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Core::UI::Message> message;
    std::string term = "Game/Ground";

    void OnUpdate() override;

    // How many pieces it has seen go (tests).
    int Shown() const { return _shown; }

private:
    int _shown = 0;
    size_t _pieces = 0;
    bool _warned = false;
};

void RegisterGroundMessage(Engine::TypeRegistry& registry);
