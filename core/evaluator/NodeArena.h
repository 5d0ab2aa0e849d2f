#pragma once
// Memory for the nodes that one parse makes, freed all at once.
//
// Make places a node in a chunk of the arena and returns a plain pointer: a tree made in an arena
// links its nodes without counting references, and the arena destroys them all, newest first, when
// it is destroyed itself. Whoever may hold a node beyond the parse must therefore hold the arena:
// Share gives a std::shared_ptr to a node that owns the arena, Ref one that owns nothing (for links
// inside the arena). Objects made elsewhere that nodes of the arena point to are kept by Keep.
//
// One arena is filled by one thread at a time; once it is shared, it is only read.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Core::Utils {

class NodeArena {
public:
    // Every block is aligned to this: pointers and doubles (the two differ on 32-bit targets).
    static constexpr std::size_t Grain = alignof(void*) > alignof(double) ? alignof(void*) : alignof(double);
    static constexpr std::size_t FirstChunkBytes = 512;
    static constexpr std::size_t MaxChunkBytes = 32 * 1024 - 64;  // below the heap's bulk-free threshold

    // The first chunk holds about `expectedBytes` (within FirstChunkBytes and MaxChunkBytes); later
    // ones double up to MaxChunkBytes.
    explicit NodeArena(std::size_t expectedBytes = FirstChunkBytes);
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // A node that the arena destroys with itself.
    template <class T, class... Args>
    T* Make(Args&&... args) {
        static_assert(alignof(T) <= Grain, "nodes are aligned to pointers and doubles only");
        auto* entry = static_cast<Entry*>(Allocate(sizeof(Entry) + sizeof(T)));
        T* node = new (entry + 1) T(std::forward<Args>(args)...);
        entry->destroy = [](void* object) { static_cast<T*>(object)->~T(); };
        entry->previous = m_Newest;
        m_Newest = entry;
        return node;
    }

    // A node whose destructor has nothing to do (it holds no resource), so the arena only frees it.
    template <class T, class... Args>
    T* MakeBare(Args&&... args) {
        static_assert(alignof(T) <= Grain, "nodes are aligned to pointers and doubles only");
        return new (Allocate(sizeof(T))) T(std::forward<Args>(args)...);
    }

    // Room for `count` values of a trivial type, uninitialised.
    template <class T>
    T* Array(std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= Grain);
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }

    void Keep(std::shared_ptr<void> object) { m_Kept.push_back(std::move(object)); }

    // A pointer to `node`, one of this arena's, that keeps the arena alive.
    template <class T>
    static std::shared_ptr<T> Share(const std::shared_ptr<NodeArena>& arena, T* node) {
        return std::shared_ptr<T>(arena, node);
    }
    // A pointer to `node` that owns nothing, for links between nodes of one arena.
    template <class T>
    static std::shared_ptr<T> Ref(T* node) {
        return std::shared_ptr<T>(std::shared_ptr<T>(), node);
    }

private:
    // Heads every node made by Make, so that the arena can destroy them without knowing their types.
    struct alignas(Grain) Entry {
        Entry* previous;
        void (*destroy)(void*);
    };
    struct Chunk;

    void* Allocate(std::size_t bytes) {
        const std::size_t size = (bytes + Grain - 1) & ~(Grain - 1);
        if (static_cast<std::size_t>(m_End - m_Next) < size) return AllocateInNewChunk(size);
        std::byte* block = m_Next;
        m_Next += size;
        return block;
    }
    void* AllocateInNewChunk(std::size_t size);

    std::vector<std::shared_ptr<void>> m_Kept;
    Entry* m_Newest = nullptr;
    Chunk* m_Chunk = nullptr;
    std::byte* m_Next = nullptr;
    std::byte* m_End = nullptr;
    std::size_t m_NextChunkBytes;
};

}  // namespace Core::Utils
