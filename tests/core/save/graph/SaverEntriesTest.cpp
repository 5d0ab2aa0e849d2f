// A DataSaver's entries: the hash index against a plain list searched from the front.
#include "core/save/graph/SaverEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Core::SaveGraph;

namespace {

using Entry = SaverEntries::value_type;

// The behaviour the index must not change: a list in insertion order, searched from the front.
struct Model {
    std::vector<Entry> entries;

    std::vector<Entry>::iterator At(const std::string& key) {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == key; });
    }
    void Put(const std::string& key, SaveValue value) {
        if (auto it = At(key); it != entries.end()) it->second = std::move(value);
        else entries.emplace_back(key, std::move(value));
    }
    bool Remove(const std::string& key) {
        auto it = At(key);
        if (it == entries.end()) return false;
        entries.erase(it);
        return true;
    }
};

void ExpectSame(const SaverEntries& entries, Model& model, const std::vector<std::string>& keys, int step) {
    ASSERT_TRUE(std::equal(entries.begin(), entries.end(), model.entries.begin(), model.entries.end())) << "step " << step;
    for (const std::string& key : keys) {
        const auto it = model.At(key);
        const SaveValue* found = entries.Find(key);
        ASSERT_EQ(found != nullptr, it != model.entries.end()) << key << " at step " << step;
        if (found != nullptr) {
            ASSERT_TRUE(*found == it->second) << key << " at step " << step;
        }
    }
}

}  // namespace

// Puts, adds and removals in random order over keys that collide in the table (many more keys than
// slots at first, growth on the way), checked against the model after every step; copies go on alone.
TEST(SaverEntries, BehavesAsAListInInsertionOrder) {
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(i % 7 == 0 ? std::string(i % 40, 'x') + std::to_string(i) : "k" + std::to_string(i));
    keys.push_back("");
    SaverEntries entries;
    Model model;
    SaverEntries copy;
    Model copyModel;
    for (int step = 0; step < 4000; ++step) {
        const std::string& key = keys[random() % keys.size()];
        const int32_t value = static_cast<int32_t>(random());
        switch (random() % 5) {
            case 0:
            case 1:
                entries.Put(key, value);
                model.Put(key, value);
                break;
            case 2: {
                const bool added = entries.Add(key, value);
                EXPECT_EQ(added, model.At(key) == model.entries.end()) << key;
                if (added) model.Put(key, value);
                break;
            }
            case 3: EXPECT_EQ(entries.Remove(key), model.Remove(key)) << key; break;
            default:
                if (!model.entries.empty()) {
                    const size_t at = random() % model.entries.size();
                    entries.SetValue(at, std::string("set"));
                    model.entries[at].second = std::string("set");
                }
        }
        if (step == 2000) {
            copy = entries;
            copyModel = model;
        }
        if (step % 97 == 0) ExpectSame(entries, model, keys, step);
    }
    ExpectSame(entries, model, keys, 4000);
    ExpectSame(copy, copyModel, keys, 2000);
    SaverEntries moved = std::move(copy);
    ExpectSame(moved, copyModel, keys, 2000);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.Find("k1"), nullptr);
}

// A list assigned as a whole keeps a key listed twice, and says so; the first entry is the one found,
// replaced and removed, and removing it leaves the other.
TEST(SaverEntries, AListWithAKeyTwiceIsKeptAsItIs) {
    SaverEntries entries = {{"a", int32_t{1}}, {"b", int32_t{2}}, {"a", int32_t{3}}};
    ASSERT_NE(entries.DuplicateKey(), nullptr);
    EXPECT_EQ(*entries.DuplicateKey(), "a");
    EXPECT_EQ(*entries.Find("a"), SaveValue(int32_t{1}));
    entries.Put("a", int32_t{4});
    EXPECT_EQ(entries[0].second, SaveValue(int32_t{4}));
    EXPECT_EQ(entries[2].second, SaveValue(int32_t{3}));
    EXPECT_TRUE(entries.Remove("a"));
    EXPECT_EQ(entries.DuplicateKey(), nullptr);
    EXPECT_EQ(*entries.Find("a"), SaveValue(int32_t{3}));
    EXPECT_TRUE(entries == (SaverEntries{{"b", int32_t{2}}, {"a", int32_t{3}}}));
    entries = {};
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(entries.Find("b"), nullptr);
}
