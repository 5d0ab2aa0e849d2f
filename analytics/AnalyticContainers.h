#pragma once
// Names kept for games built on the framework that refer to them: neither is an adapter (they
// implement no interface and hold nothing). The adapters the game uses are
// GameAnalyticsSdkContainer and LogAnalyticContainer.
namespace Core::Analytics::AnalyticContainers {

class FirebaseAnalyticContainer {
public:
    FirebaseAnalyticContainer() = default;
};

class GameAnalyticsContainer {
public:
    GameAnalyticsContainer() = default;
};

}  // namespace Core::Analytics::AnalyticContainers
