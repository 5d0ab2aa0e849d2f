#pragma once
// An adapter that writes every call it gets into a journal shared by the adapters of one test,
// so that the order of delivery across adapters can be checked. It can be told to throw.
#include "analytics/IAnalyticContainer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace AnalyticsTests {

using Analytics::AnalyticsType;
using Analytics::EventParameters;

struct Delivery {
    int adapter;
    std::string call;   // "custom", "start", "finish", "end", "init"
    std::string text = "";  // event or level name with the numbers the call carried
    const EventParameters* parameters = nullptr;
    nlohmann::json parametersSeen = nullptr;  // the map's contents at the call
};

class RecordingContainer : public Analytics::IAnalyticContainer {
public:
    RecordingContainer(int id, AnalyticsType type, std::vector<Delivery>& journal) : _id(id), _type(type), _journal(journal) {}

    bool throwOnSend = false;

    void Initialize() override { _journal.push_back({_id, "init", ""}); }
    AnalyticsType GetContainerType() const override { return _type; }
    bool IsInitialized() const override { return true; }
    void SendCustomEvent(const std::string& eventName, const EventParameters& events) override {
        nlohmann::json seen = nlohmann::json::object();
        for (const auto& [key, value] : events) seen[key] = value;
        _journal.push_back({_id, "custom", eventName, &events, seen});
        if (throwOnSend) throw std::runtime_error("adapter failed");
    }
    void SendPurchaseEvent(const std::string&, float, const std::string&, const std::string&) override {
        _journal.push_back({_id, "purchase", ""});
    }
    void SendLevelStartEvent(const std::string& levelName, std::int32_t levelCount) override {
        _journal.push_back({_id, "start", levelName + " " + std::to_string(levelCount)});
        if (throwOnSend) throw std::runtime_error("adapter failed");
    }
    void SendLevelFinishEvent(const std::string& levelName, std::int32_t levelCount, std::int32_t duration) override {
        _journal.push_back({_id, "finish", levelName + " " + std::to_string(levelCount) + " " + std::to_string(duration)});
        if (throwOnSend) throw std::runtime_error("adapter failed");
    }
    void EndSessionEvent() override { _journal.push_back({_id, "end", ""}); }

private:
    int _id;
    AnalyticsType _type;
    std::vector<Delivery>& _journal;
};

}  // namespace AnalyticsTests
