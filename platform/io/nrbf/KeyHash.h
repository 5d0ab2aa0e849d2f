#pragma once
// The hash of tables keyed by strings read from or written to a stream (a stored dictionary's keys, a
// writer's shared strings). Keys may come from a file someone else wrote; with a fixed hash they could
// be chosen to land in one bucket and make loading quadratic (hash flooding). The hash is therefore
// keyed by a secret drawn once per process: equal within a process (so tables can be copied),
// unpredictable from outside it.
#include <cstdint>
#include <string_view>

namespace Engine::Nrbf {

uint64_t HashKey(std::string_view key);

// A secret word drawn once per process (the same one HashKey is keyed by), for other tables keyed by
// what a stream says, such as the reader's object ids.
uint64_t ProcessHashSeed();

}  // namespace Engine::Nrbf
