#pragma once
// Multicast events. Subscribing and unsubscribing are safe against each other and against a raise
// in progress: the subscriber list is an immutable snapshot that is replaced by an atomic
// compare-and-exchange, so a raise calls exactly the subscribers present when it began, in
// subscription order. Raising an event without subscribers does nothing.
//
// Two ways to subscribe:
//   Subscribe(handler)  returns a plain token; the subscription lasts until Unsubscribe(token)
//                       (for subscribers that live as long as the event).
//   Connect(handler)    returns a Subscription that unsubscribes when it is destroyed or Reset.
//                       A component keeps it (as a member, or with Component::Keep) so that
//                       its handler, which usually captures the component, ends with it. A
//                       Subscription may outlive its event: it then does nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Names one subscription; 0 is never a valid token.
using EventToken = std::uint64_t;

namespace EventDetail {
// What a Subscription needs of its event, whatever the event's arguments.
class Channel {
public:
    virtual ~Channel() = default;
    virtual void Unsubscribe(EventToken token) = 0;
};
}  // namespace EventDetail

// One subscription that ends when this object does. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<EventDetail::Channel> channel, EventToken token)
        : _channel(std::move(channel)), _token(token) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : _channel(std::move(other._channel)), _token(std::exchange(other._token, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _channel = std::move(other._channel);
            _token = std::exchange(other._token, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Unsubscribes now (nothing when it is empty or the event is gone).
    void Reset() {
        if (_token == 0) return;
        if (auto channel = _channel.lock()) channel->Unsubscribe(_token);
        _channel.reset();
        _token = 0;
    }
    // True while it holds a subscription to an event that still exists.
    bool Active() const { return _token != 0 && !_channel.expired(); }

private:
    std::weak_ptr<EventDetail::Channel> _channel;
    EventToken _token = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler handler) {
        EventToken token = NextToken();
        _core->Update([&](const List* old) {
            auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
            next->push_back({token, handler});
            return next;
        });
        return token;
    }

    // Subscribes for as long as the returned Subscription lives.
    Subscription Connect(Handler handler) { return Subscription(_core, Subscribe(std::move(handler))); }

    // Removes the subscription; unknown tokens are ignored.
    void Unsubscribe(EventToken token) { _core->Unsubscribe(token); }

    void Clear() { std::atomic_store(&_core->list, std::shared_ptr<const List>()); }

    // Calls every subscriber of the snapshot in subscription order. An exception from a subscriber
    // ends the raise and reaches the caller, like any failure in a handler.
    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = std::atomic_load(&_core->list);
        if (!snapshot) return;
        for (const auto& entry : *snapshot) entry.second(args...);
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    size_t SubscriberCount() const {
        auto snapshot = std::atomic_load(&_core->list);
        return snapshot ? snapshot->size() : 0;
    }
    bool HasSubscribers() const { return SubscriberCount() > 0; }

private:
    using List = std::vector<std::pair<EventToken, Handler>>;

    // The subscriber list, shared with the event's Subscriptions (weakly), so that one that
    // outlives the event finds it gone instead of touching freed memory.
    struct Core final : EventDetail::Channel {
        std::shared_ptr<const List> list;

        // Retries the copy-and-swap until no other thread replaced the list in between.
        template <typename Make>
        void Update(Make make) {
            std::shared_ptr<const List> expected = std::atomic_load(&list);
            for (;;) {
                std::shared_ptr<const List> desired = make(expected.get());
                if (std::atomic_compare_exchange_weak(&list, &expected, desired)) return;
            }
        }
        void Unsubscribe(EventToken token) override {
            Update([&](const List* old) -> std::shared_ptr<List> {
                if (!old) return nullptr;
                auto next = std::make_shared<List>();
                next->reserve(old->size());
                for (const auto& entry : *old)
                    if (entry.first != token) next->push_back(entry);
                return next->empty() ? nullptr : next;
            });
        }
    };

    static EventToken NextToken() {
        static std::atomic<EventToken> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::shared_ptr<Core> _core = std::make_shared<Core>();
};

}  // namespace Engine
