/*
 * Compares the piece count with the previous frame's and starts one message whenever it has
 * dropped.
 */
#include "gameplay/GroundMessage.h"

#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Localization.h"
#include "ui/widgets/Message.h"

void GroundMessage::OnUpdate() {
    if (!touchPanel || !message) {
        if (!_warned)
            Engine::Log::Error("[GroundMessage] {} is NULL: ground pieces are not announced",
                               !touchPanel ? "touchPanel" : "message");
        _warned = true;
        return;
    }
    const auto& object = touchPanel->CurrentObject();
    if (!object) return;  // no level could be built
    size_t pieces = object->ObjectParts()->size();
    // The count starts at 0, so the first reading only sets the baseline, as does a list that
    // grew. Going from 5 pieces to 3 adds 2 to the total but starts a single message.
    if (pieces < _pieces) {
        _shown += static_cast<int>(_pieces - pieces);
        message->AnimateMessage(Engine::Localization::GetText(term));
    }
    _pieces = pieces;
}

void RegisterGroundMessage(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<GroundMessage>(r, "GroundMessage")
        .Base<Engine::Component>()
        .Field("touchPanel", &GroundMessage::touchPanel)
        .Field("message", &GroundMessage::message)
        .Field("term", &GroundMessage::term);
}
