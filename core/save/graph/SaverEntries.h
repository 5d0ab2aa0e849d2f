#pragma once
// The entries of a DataSaver: in insertion order, which is the order the save file lists them in (the
// file format and its peers rely on it), with a hash index over the keys.
//
// | operation          | behaviour                                                               | cost      |
// |--------------------|-------------------------------------------------------------------------|-----------|
// | Find               | the value under a key, or null                                          | O(1)      |
// | Put                | replaces the value of a stored key in place, else appends the entry     | O(1) am.  |
// | Add                | appends an entry for a key not stored yet; false (nothing added) if one | O(1) am.  |
// | SetValue           | replaces the value at a position; the key stays                         | O(1)      |
// | Remove             | removes a key's entry (false if absent); later entries move up a place  | O(n)      |
// | assigning a list,  | takes the entries as they are, a key listed twice included (a graph     | O(n)      |
// | taking a vector    | built by hand may do that, and encoding refuses it: DuplicateKey)       |           |
// | copying            | the entries and the index, a flat array (no key is hashed again)        | O(n)      |
// | ==                 | the entries in order; the index plays no part                           | O(n)      |
// With a key listed twice, Find, Put and Remove act on its first entry. The index hashes keys with a
// per-process secret (platform/io/nrbf/KeyHash.h), so a file's keys cannot be chosen to make it slow.
#include "core/save/graph/SaveValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core::SaveGraph {

class SaverEntries {
public:
    using value_type = std::pair<std::string, SaveValue>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;  // entries are changed through the operations above only

    SaverEntries() = default;
    SaverEntries(std::initializer_list<value_type> entries);
    // Takes the entries as they are, like assigning a list; the index is built in one pass.
    explicit SaverEntries(std::vector<value_type> entries);
    SaverEntries(const SaverEntries&) = default;
    SaverEntries(SaverEntries&& other) noexcept;
    SaverEntries& operator=(const SaverEntries&) = default;
    SaverEntries& operator=(SaverEntries&& other) noexcept;
    SaverEntries& operator=(std::initializer_list<value_type> entries);

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    const value_type& operator[](size_t position) const { return _entries[position]; }
    void reserve(size_t count);

    const SaveValue* Find(std::string_view key) const;
    void Put(std::string key, SaveValue value);
    bool Add(std::string key, SaveValue value);
    void SetValue(size_t position, SaveValue value) { _entries[position].second = std::move(value); }
    bool Remove(std::string_view key);
    // The second entry of the first key listed twice, or null.
    const std::string* DuplicateKey() const;

    friend bool operator==(const SaverEntries& a, const SaverEntries& b) { return a._entries == b._entries; }

private:
    static constexpr size_t None = SIZE_MAX;
    // entry: position + 1, 0 for a free slot; hash: the key's hash, low bits first (it picks the slot).
    struct Slot {
        uint32_t entry = 0;
        uint32_t hash = 0;
    };

    // The slot holding the key, or the free slot where it would go.
    size_t Probe(std::string_view key, uint32_t hash) const;
    // Makes room for one more entry (the table stays at most half full).
    void Reserve(size_t count);
    void Rebuild();

    std::vector<value_type> _entries;
    std::vector<Slot> _slots;  // a power of two in size, or empty
    size_t _duplicate = None;  // position of the first entry whose key an earlier entry holds
};

}  // namespace Core::SaveGraph
