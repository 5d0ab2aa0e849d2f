#pragma once
// List helpers that draw from the engine's shared random generator (Engine::Random), so a seeded
// generator (Engine::Random::InitState) gives a known sequence of picks.
#include "platform/base/Errors.h"
#include "platform/services/Random.h"

#include <utility>
#include <vector>

namespace Core::Utils::ListExtensions {

// Exchanges the elements at the two indexes; throws Engine::IndexError for an index out of range.
template <typename T>
void Swap(std::vector<T>& list, int indexA, int indexB) {
    auto inRange = [&list](int i) { return i >= 0 && static_cast<size_t>(i) < list.size(); };
    if (!inRange(indexA) || !inRange(indexB))
        throw Engine::IndexError("Index was out of range. Must be non-negative and less than the size of the collection.");
    T held = std::move(list[static_cast<size_t>(indexA)]);
    list[static_cast<size_t>(indexA)] = std::move(list[static_cast<size_t>(indexB)]);
    list[static_cast<size_t>(indexB)] = std::move(held);
}

// Shuffles in place from the end: for n = count down to 2, draws k in [0, n) and swaps the
// elements at n - 1 and k. A list of count c takes c - 1 draws; fewer than two elements, none.
template <typename T>
void Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        int k = Engine::Random::Range(0, n);
        Swap(list, n - 1, k);
        --n;
    }
}

// The element at an index drawn in [0, count). An empty list draws nothing and throws
// Engine::IndexError.
template <typename T>
T Random(const std::vector<T>& list) {
    int index = Engine::Random::Range(0, static_cast<int>(list.size()));
    if (static_cast<size_t>(index) >= list.size())
        throw Engine::IndexError("Index was out of range. Must be non-negative and less than the size of the collection.");
    return list[static_cast<size_t>(index)];
}

}  // namespace Core::Utils::ListExtensions
