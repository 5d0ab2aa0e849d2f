#pragma once
// AnalyticsWrapManager: the game's facade over the dispatcher, for scene elements (buttons,
// animation events) to bind to. Each operation sends one custom event to [Facebook,
// GameAnalytics], in that order, through the registered AnalyticsManager:
//
// | operation        | event            | parameters                   |
// |------------------|------------------|------------------------------|
// | StartLevel(id)   | "level_start"    | {"levelId": id} (an integer) |
// | FinishLevel(id)  | "level_finished" | {"levelId": id}              |
// | Hint(id)         | "hint"           | {"levelId": id}              |
// | GameStart()      | "game_started"   | none (the adapters get {})   |
//
// The dispatcher is found through a lazy handle on the first send: with no AnalyticsManager
// registered that send throws Engine::KeyNotFoundError and nothing is sent (the next send looks
// again). A manager by type, but it does not register itself.
// "game_started" is not the initializer's "game_start": they are different events.
#include "analytics/AnalyticsManager.h"
#include "core/managers/IManager.h"
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace Analytics {

class AnalyticsWrapManager : public Engine::Component, public Core::ManagersSystem::IManager {
public:
    void StartLevel(std::int32_t levelId);
    void FinishLevel(std::int32_t levelId);
    void Hint(std::int32_t levelId);
    void GameStart();

private:
    void Send(const std::string& eventName, const EventParameters* parameters);

    Core::ManagersSystem::ManagerReference<AnalyticsManager> _analyticsManager;
};

}  // namespace Analytics
