/*
 * Holds waiting coroutines as entries and, once per frame, resumes those that are due. BeginFrame
 * sets the frame number and game time that Due compares entries against, so it has to run before
 * Tick. Tick ends by draining the main-thread queue, where finished worker jobs post their
 * resumptions.
 */
#include "platform/base/Scheduler.h"

#include <algorithm>

namespace Engine {
namespace {
Scheduler*& CurrentSlot() {
    static Scheduler fallback;
    static Scheduler* current = &fallback;
    return current;
}
}  // namespace

Scheduler& Scheduler::Current() { return *CurrentSlot(); }

void Scheduler::SetCurrent(Scheduler* scheduler) {
    // Captured on the first call, before the slot is overwritten, so null can still restore the
    // default.
    static Scheduler* fallback = CurrentSlot();
    CurrentSlot() = scheduler ? scheduler : fallback;
}

void Scheduler::BeginFrame(std::uint64_t frame, double gameTime) {
    _frame = frame;
    _gameTime = gameTime;
}

bool Scheduler::Due(const Entry& e, Clock::time_point now) const {
    if (e.frame >= _frame) return false;  // never in the frame it suspended in
    switch (e.kind) {
        case Entry::Kind::NextFrame: return true;
        case Entry::Kind::GameTime: return _gameTime + 1e-9 >= e.gameTime;  // slack for summed frame deltas
        case Entry::Kind::RealTime: return now >= e.realTime;
    }
    return false;
}

void Scheduler::Tick() {
    // Entries added while resuming (a task that waits again) are looked at next frame.
    std::vector<Entry> due;
    auto now = Clock::now();
    // Expired entries join the due ones in the tail and are dropped below; stability keeps
    // resumption in the order of suspension.
    auto keep = std::stable_partition(_entries.begin(), _entries.end(), [&](const Entry& e) {
        if (e.token.expired()) return false;
        return !Due(e, now);
    });
    for (auto it = keep; it != _entries.end(); ++it)
        if (!it->token.expired()) due.push_back(std::move(*it));
    _entries.erase(keep, _entries.end());
    for (auto& e : due) {
        // Checked again because a task resumed earlier in this loop may have freed or cancelled
        // this one. The token comes first: the promise lives inside the frame.
        if (e.token.expired() || e.promise->IsCancelled()) continue;
        e.handle.resume();
    }
    MainThread::Drain();
}

namespace detail {
void LogUnhandledTaskError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a task");
    }
}
}  // namespace detail

}  // namespace Engine
