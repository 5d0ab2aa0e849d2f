#pragma once
// A hash index from keys to 32-bit values in two flat arrays (open addressing, linear probing),
// for the cut's welding of edges and points: a cut of a large section looks up hundreds of
// thousands of keys, and a table of one node per entry spends its time in cache misses and
// allocation. Keys are never removed. Expected constant time per look-up.
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

template <typename Key, typename Hash>
class FlatIndex {
public:
    // The value stored for `key`, storing `value` first when the key is new; second tells which.
    std::pair<std::uint32_t, bool> TryEmplace(const Key& key, std::uint32_t value) {
        if ((_count + 1) * 2 > _values.size()) Grow();
        size_t slot = Slot(key);
        if (_values[slot] != kEmpty) return {_values[slot], false};
        _keys[slot] = key;
        _values[slot] = value;
        ++_count;
        return {value, true};
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The slot holding `key`, or the empty slot where it belongs.
    size_t Slot(const Key& key) const {
        const size_t mask = _values.size() - 1;
        size_t slot = Mix(Hash()(key)) & mask;
        while (_values[slot] != kEmpty && !(_keys[slot] == key)) slot = (slot + 1) & mask;
        return slot;
    }

    // Spreads every bit of the hash over the low bits the mask keeps.
    static size_t Mix(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }

    void Grow() {
        std::vector<Key> keys = std::move(_keys);
        std::vector<std::uint32_t> values = std::move(_values);
        size_t size = values.empty() ? 64 : values.size() * 2;
        _keys.assign(size, Key{});
        _values.assign(size, kEmpty);
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] == kEmpty) continue;
            size_t slot = Slot(keys[i]);
            _keys[slot] = keys[i];
            _values[slot] = values[i];
        }
    }

    std::vector<Key> _keys;
    std::vector<std::uint32_t> _values;
    size_t _count = 0;
};

}  // namespace Engine
