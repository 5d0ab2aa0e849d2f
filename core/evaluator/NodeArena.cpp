#include "core/evaluator/NodeArena.h"

#include <algorithm>

namespace Core::Utils {

struct NodeArena::Chunk {
    Chunk* previous;
};

namespace {

constexpr std::size_t kGrain = NodeArena::Grain;

std::size_t RoundUp(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain * kGrain; }

}  // namespace

NodeArena::NodeArena(std::size_t expectedBytes)
    : m_NextChunkBytes(std::clamp(expectedBytes, FirstChunkBytes, MaxChunkBytes)) {}

NodeArena::~NodeArena() {
    // Nodes of a tree made here hold no counted pointers to each other, so any order would do;
    // newest first destroys a parent before its children, as a tree of owners would.
    for (Entry* entry = m_Newest; entry; entry = entry->previous) entry->destroy(entry + 1);
    for (Chunk* chunk = m_Chunk; chunk;) {
        Chunk* previous = chunk->previous;
        ::operator delete(chunk);
        chunk = previous;
    }
}

void* NodeArena::AllocateInNewChunk(std::size_t size) {
    const std::size_t header = RoundUp(sizeof(Chunk));
    const std::size_t chunkBytes = std::max(m_NextChunkBytes, header + size);
    auto* memory = static_cast<std::byte*>(::operator new(chunkBytes));
    m_Chunk = new (memory) Chunk{m_Chunk};
    m_Next = memory + header + size;
    m_End = memory + chunkBytes;
    m_NextChunkBytes = std::min(m_NextChunkBytes * 2, MaxChunkBytes);
    return memory + header;
}

}  // namespace Core::Utils
