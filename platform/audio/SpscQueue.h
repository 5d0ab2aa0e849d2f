#pragma once
// A bounded queue between exactly one producer thread and one consumer thread, without locks:
// each side owns one index and publishes it with release stores, reading the other's with
// acquire loads. Push and Pop never allocate and never wait; Push answers false when the queue
// is full, Pop false when it is empty. The storage is fixed at construction (a power of two).
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace Engine {

template <typename T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "queued items are copied byte-wise between threads");

public:
    // Holds up to `capacity` items, rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity) {
        std::size_t size = 2;
        while (size < capacity) size <<= 1;
        _mask = size - 1;
        _items = std::make_unique<T[]>(size);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    std::size_t Capacity() const { return _mask + 1; }

    // Producer side.
    bool Push(const T& item) {
        std::size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail - _head.load(std::memory_order_acquire) > _mask) return false;
        _items[tail & _mask] = item;
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Pushes as many of `count` items as fit; returns how many.
    std::size_t PushSome(const T* items, std::size_t count) {
        std::size_t tail = _tail.load(std::memory_order_relaxed);
        std::size_t free = Capacity() - (tail - _head.load(std::memory_order_acquire));
        std::size_t n = count < free ? count : free;
        for (std::size_t i = 0; i < n; ++i) _items[(tail + i) & _mask] = items[i];
        _tail.store(tail + n, std::memory_order_release);
        return n;
    }

    // Consumer side.
    bool Pop(T& item) {
        std::size_t head = _head.load(std::memory_order_relaxed);
        if (head == _tail.load(std::memory_order_acquire)) return false;
        item = _items[head & _mask];
        _head.store(head + 1, std::memory_order_release);
        return true;
    }
    std::size_t PopSome(T* items, std::size_t count) {
        std::size_t head = _head.load(std::memory_order_relaxed);
        std::size_t ready = _tail.load(std::memory_order_acquire) - head;
        std::size_t n = count < ready ? count : ready;
        for (std::size_t i = 0; i < n; ++i) items[i] = _items[(head + i) & _mask];
        _head.store(head + n, std::memory_order_release);
        return n;
    }

private:
    // Apart, so the two threads do not share a cache line.
    alignas(64) std::atomic<std::size_t> _head{0};
    alignas(64) std::atomic<std::size_t> _tail{0};
    alignas(64) std::size_t _mask = 0;
    std::unique_ptr<T[]> _items;
};

}  // namespace Engine
