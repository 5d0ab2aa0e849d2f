#pragma once
// Multicast events. Subscribing and unsubscribing are safe against each other and against a raise
// in progress: the subscriber list is an immutable snapshot that is replaced by an atomic
// compare-and-exchange, so a raise calls exactly the subscribers present when it began, in
// subscription order. Raising an event without subscribers does nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Names one subscription; 0 is never a valid token.
using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler handler) {
        EventToken token = NextToken();
        Update([&](const List* old) {
            auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
            next->push_back({token, handler});
            return next;
        });
        return token;
    }

    // Removes the subscription; unknown tokens are ignored.
    void Unsubscribe(EventToken token) {
        Update([&](const List* old) -> std::shared_ptr<List> {
            if (!old) return nullptr;
            auto next = std::make_shared<List>();
            next->reserve(old->size());
            for (const auto& entry : *old)
                if (entry.first != token) next->push_back(entry);
            return next->empty() ? nullptr : next;
        });
    }

    void Clear() { std::atomic_store(&_list, std::shared_ptr<const List>()); }

    // Calls every subscriber of the snapshot in subscription order. An exception from a subscriber
    // ends the raise and reaches the caller, like any failure in a handler.
    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = std::atomic_load(&_list);
        if (!snapshot) return;
        for (const auto& entry : *snapshot) entry.second(args...);
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    size_t SubscriberCount() const {
        auto snapshot = std::atomic_load(&_list);
        return snapshot ? snapshot->size() : 0;
    }
    bool HasSubscribers() const { return SubscriberCount() > 0; }

private:
    using List = std::vector<std::pair<EventToken, Handler>>;

    static EventToken NextToken() {
        static std::atomic<EventToken> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    // Retries the copy-and-swap until no other thread replaced the list in between.
    template <typename Make>
    void Update(Make make) {
        std::shared_ptr<const List> expected = std::atomic_load(&_list);
        for (;;) {
            std::shared_ptr<const List> desired = make(expected.get());
            if (std::atomic_compare_exchange_weak(&_list, &expected, desired)) return;
        }
    }

    std::shared_ptr<const List> _list;
};

}  // namespace Engine
