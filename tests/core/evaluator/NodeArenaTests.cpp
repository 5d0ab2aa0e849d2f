#include "core/evaluator/NodeArena.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using Core::Utils::NodeArena;

namespace {

// Writes its number to the log when destroyed.
struct Logged {
    Logged(int aId, std::vector<int>& aLog) : id(aId), log(aLog) {}
    ~Logged() { log.push_back(id); }
    int id;
    std::vector<int>& log;
};

// Larger than any chunk.
struct Huge {
    std::array<char, NodeArena::MaxChunkBytes * 2> bytes{};
};

}  // namespace

// Enough nodes to fill many chunks, a node larger than a chunk among them: all stay in place and are
// destroyed with the arena, newest first.
TEST(NodeArenaTest, DestroysItsNodesNewestFirst) {
    constexpr int kCount = 5000;
    std::vector<int> log;
    {
        NodeArena arena;
        std::vector<Logged*> nodes;
        for (int i = 0; i < kCount; ++i) {
            nodes.push_back(arena.Make<Logged>(i, log));
            if (i == kCount / 2) arena.MakeBare<Huge>()->bytes.back() = 1;
        }
        int** numbers = arena.Array<int*>(3);
        numbers[2] = nullptr;
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(nodes[i]->id, i);
        EXPECT_TRUE(log.empty());
    }
    ASSERT_EQ(log.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(log[i], kCount - 1 - i);
}

TEST(NodeArenaTest, SharedNodesKeepTheArenaAndRefsDoNot) {
    std::vector<int> log;
    auto arena = std::make_shared<NodeArena>();
    Logged* node = arena->Make<Logged>(1, log);
    const std::shared_ptr<Logged> ref = NodeArena::Ref(node);
    EXPECT_EQ(ref.use_count(), 0);
    std::shared_ptr<Logged> shared = NodeArena::Share(arena, node);
    auto kept = std::make_shared<int>(7);
    arena->Keep(kept);
    arena.reset();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shared->id, 1);
    EXPECT_EQ(kept.use_count(), 2);
    shared.reset();
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(kept.use_count(), 1);
}
