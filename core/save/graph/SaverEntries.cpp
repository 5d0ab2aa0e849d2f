/*
 * Keeps entries in a vector in insertion order and finds them by key through an open-addressing
 * table of slots that store positions plus one. Reserve must run before a Probe that may insert,
 * because probing needs a non-empty table with a free slot. Bulk loads go through Rebuild, which
 * also records the first repeated key, while single changes update the table in place where they
 * can.
 */
#include "core/save/graph/SaverEntries.h"

#include "platform/io/nrbf/KeyHash.h"

#include <stdexcept>

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

uint32_t HashOf(std::string_view key) { return static_cast<uint32_t>(HashKey(key)); }

}  // namespace

SaverEntries::SaverEntries(std::initializer_list<value_type> entries) : _entries(entries) { Rebuild(); }

SaverEntries::SaverEntries(std::vector<value_type> entries) : _entries(std::move(entries)) { Rebuild(); }

SaverEntries::SaverEntries(SaverEntries&& other) noexcept
    : _entries(std::move(other._entries)), _slots(std::move(other._slots)), _duplicate(other._duplicate) {
    // The source ends up empty and usable; a position left in its _duplicate would refer to
    // entries it no longer has.
    other._entries.clear();
    other._slots.clear();
    other._duplicate = None;
}

SaverEntries& SaverEntries::operator=(SaverEntries&& other) noexcept {
    if (this != &other) {
        _entries = std::move(other._entries);
        _slots = std::move(other._slots);
        _duplicate = other._duplicate;
        other._entries.clear();
        other._slots.clear();
        other._duplicate = None;
    }
    return *this;
}

SaverEntries& SaverEntries::operator=(std::initializer_list<value_type> entries) {
    _entries.assign(entries);
    Rebuild();
    return *this;
}

void SaverEntries::reserve(size_t count) {
    _entries.reserve(count);
    Reserve(count);
}

// Ends only because the table is at most half full, so a free slot always stops the walk.
// Comparing the stored hashes first avoids most string comparisons.
size_t SaverEntries::Probe(std::string_view key, uint32_t hash) const {
    const size_t mask = _slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = _slots[i];
        if (slot.entry == 0 || (slot.hash == hash && _entries[slot.entry - 1].first == key)) return i;
    }
}

void SaverEntries::Reserve(size_t count) {
    // A slot stores position + 1 in 32 bits, with 0 meaning free.
    if (count >= UINT32_MAX) throw std::length_error("a DataSaver holds at most 2^32-2 entries");
    if (count == 0 || 2 * count <= _slots.size()) return;  // room already: the common case of a Put
    // Doubling from 16 keeps the size a power of two, which the masks need: 8 entries fit in 16
    // slots, a ninth needs 18 and gives 32.
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    if (count == 0 || _slots.size() >= capacity) return;
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(capacity, Slot{});
    const size_t mask = capacity - 1;
    // Keys in the old table are distinct, so each slot moves by its stored hash alone, without
    // reading the entries.
    for (const Slot& slot : old) {
        if (slot.entry == 0) continue;
        size_t i = slot.hash & mask;
        while (_slots[i].entry != 0) i = (i + 1) & mask;
        _slots[i] = slot;
    }
}

void SaverEntries::Rebuild() {
    _slots.clear();
    _duplicate = None;
    Reserve(_entries.size());
    // Slots are met in no order, so nearly every one is a cache miss on a large table: the hashes come
    // first, and each slot is fetched a few entries before it is needed.
    constexpr size_t Ahead = 64;
    std::vector<uint32_t> hashes(_entries.size());
    for (size_t position = 0; position < _entries.size(); ++position) hashes[position] = HashOf(_entries[position].first);
    const size_t mask = _slots.size() - 1;
    for (size_t position = 0; position < _entries.size(); ++position) {
        if (position + Ahead < hashes.size()) __builtin_prefetch(&_slots[hashes[position + Ahead] & mask]);
        Slot& slot = _slots[Probe(_entries[position].first, hashes[position])];
        // The earlier entry keeps the slot, so lookups find the first of the repeated keys.
        if (slot.entry != 0) {
            if (_duplicate == None) _duplicate = position;
            continue;
        }
        slot = {static_cast<uint32_t>(position + 1), hashes[position]};
    }
}

const SaveValue* SaverEntries::Find(std::string_view key) const {
    if (_slots.empty()) return nullptr;
    const Slot& slot = _slots[Probe(key, HashOf(key))];
    return slot.entry != 0 ? &_entries[slot.entry - 1].second : nullptr;
}

void SaverEntries::Put(std::string key, SaveValue value) {
    Reserve(_entries.size() + 1);
    const uint32_t hash = HashOf(key);
    // The reference stays valid through the append below, which grows _entries but not _slots. The
    // hash is taken before the key is moved away.
    Slot& slot = _slots[Probe(key, hash)];
    if (slot.entry != 0) {
        _entries[slot.entry - 1].second = std::move(value);
        return;
    }
    _entries.emplace_back(std::move(key), std::move(value));
    slot = {static_cast<uint32_t>(_entries.size()), hash};
}

bool SaverEntries::Add(std::string key, SaveValue value) {
    Reserve(_entries.size() + 1);
    const uint32_t hash = HashOf(key);
    Slot& slot = _slots[Probe(key, hash)];
    if (slot.entry != 0) return false;
    _entries.emplace_back(std::move(key), std::move(value));
    slot = {static_cast<uint32_t>(_entries.size()), hash};
    return true;
}

bool SaverEntries::Remove(std::string_view key) {
    if (_slots.empty()) return false;
    size_t hole = Probe(key, HashOf(key));
    if (_slots[hole].entry == 0) return false;
    const uint32_t removed = _slots[hole].entry;
    // From here until the final loop, slots past the removed entry hold positions one too high, so
    // the shifting below relies on stored hashes and never on keys.
    _entries.erase(_entries.begin() + (removed - 1));
    if (_duplicate != None) {
        Rebuild();  // which entries repeat a key may have changed
        return true;
    }
    // Linear probing: later slots of the same run move back into the hole when it lies on their path,
    // so that no lookup stops early at it.
    const size_t mask = _slots.size() - 1;
    for (size_t j = (hole + 1) & mask; _slots[j].entry != 0; j = (j + 1) & mask) {
        const size_t home = _slots[j].hash & mask;
        // Compares distances from j back to its home and to the hole, wrapping at the table's end.
        // With the hole at 4 and j at 5, a home of 3 gives 2 >= 1 and moves; a home of 5 gives 0
        // and stays.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            _slots[hole] = _slots[j];
            hole = j;
        }
    }
    _slots[hole] = Slot{};
    for (Slot& slot : _slots)
        if (slot.entry > removed) --slot.entry;
    return true;
}

const std::string* SaverEntries::DuplicateKey() const {
    // None is SIZE_MAX, so the bounds check also covers the case without duplicates.
    return _duplicate < _entries.size() ? &_entries[_duplicate].first : nullptr;
}

}  // namespace Core::SaveGraph
