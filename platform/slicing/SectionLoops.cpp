/*
 * Turns an unordered set of directed segments into index loops in two stages. Cancelling removes
 * opposite pairs, so what reaches the walk has no segment together with its reverse. The walk then
 * follows outgoing segments from point to point, using each one once, and cuts a loop off its path
 * whenever it returns to a point already on it. Point indices must be below pointCount, since they
 * address the walker's arrays directly.
 */
#include "platform/slicing/SectionLoops.h"

#include <unordered_map>

namespace Engine {

namespace {

std::uint64_t Key(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Segments left after a segment and its reverse cancel, in input order.
std::vector<Segment> CancelOpposites(const std::vector<Segment>& segments) {
    // Holds the surplus of each direction; two points never have a positive count both ways. For
    // (1,2), (1,2), (2,1) the count of 1 to 2 goes 1, 2, 1, so one segment survives.
    std::unordered_map<std::uint64_t, int> open;
    open.reserve(segments.size() * 2);
    for (const auto& [a, b] : segments) {
        if (a == b) continue;
        auto reverse = open.find(Key(b, a));
        if (reverse != open.end() && reverse->second > 0)
            --reverse->second;
        else
            ++open[Key(a, b)];
    }
    std::vector<Segment> kept;
    kept.reserve(segments.size());
    // The second pass spends the counts on the earliest copies, which keeps the result independent
    // of hash order.
    for (const auto& s : segments) {
        if (s.first == s.second) continue;
        auto it = open.find(Key(s.first, s.second));
        if (it != open.end() && it->second > 0) {
            --it->second;
            kept.push_back(s);
        }
    }
    return kept;
}

class Walker {
public:
    Walker(const std::vector<Segment>& segments, std::size_t pointCount)
        : _offset(pointCount + 1, 0), _cursor(pointCount, 0), _inPath(pointCount, -1) {
        // Counts go one slot up so that the running sum turns them into start offsets: point p
        // owns the targets from _offset[p] up to, but not including, _offset[p + 1].
        for (const auto& s : segments) ++_offset[s.first + 1];
        for (std::size_t i = 0; i < pointCount; ++i) _offset[i + 1] += _offset[i];
        _targets.resize(segments.size());
        std::vector<std::uint32_t> fill(_offset.begin(), _offset.end() - 1);
        for (const auto& s : segments) _targets[fill[s.first]++] = s.second;
        for (std::size_t i = 0; i < pointCount; ++i) _cursor[i] = _offset[i];
    }

    // Every return leaves _inPath at -1 throughout, which the next walk relies on.
    void WalkFrom(std::uint32_t start, std::vector<std::vector<std::uint32_t>>& loops) {
        if (!HasWay(start)) return;
        _path.assign(1, start);
        _inPath[start] = 0;
        std::uint32_t current = start;
        while (true) {
            if (!HasWay(current)) {
                CloseOpenChain(loops);
                return;
            }
            std::uint32_t next = _targets[_cursor[current]++];
            if (_inPath[next] >= 0) {
                // A closed sub-loop: from next's place in the path to the end.
                std::size_t from = static_cast<std::size_t>(_inPath[next]);
                std::vector<std::uint32_t> loop(_path.begin() + static_cast<std::ptrdiff_t>(from), _path.end());
                // The point next stays on the path as the junction to go on from. With path 0, 1,
                // 2, 3 and next 1, the loop is 1, 2, 3 and the path shrinks to 0, 1.
                for (std::size_t i = from + 1; i < _path.size(); ++i) _inPath[_path[i]] = -1;
                _path.resize(from + 1);
                if (loop.size() >= 3) loops.push_back(std::move(loop));
                current = next;
                if (_path.size() == 1 && !HasWay(current)) {
                    _inPath[current] = -1;
                    return;
                }
                continue;
            }
            _inPath[next] = static_cast<int>(_path.size());
            _path.push_back(next);
            current = next;
        }
    }

private:
    bool HasWay(std::uint32_t p) const { return _cursor[p] < _offset[p + 1]; }

    void CloseOpenChain(std::vector<std::vector<std::uint32_t>>& loops) {
        for (std::uint32_t p : _path) _inPath[p] = -1;
        if (_path.size() >= 3) loops.push_back(_path);
        _path.clear();
    }

    std::vector<std::uint32_t> _offset;  // first outgoing segment of each point (CSR)
    std::vector<std::uint32_t> _cursor;  // next unused outgoing segment
    std::vector<std::uint32_t> _targets;
    std::vector<int> _inPath;  // place in the current path, or -1
    std::vector<std::uint32_t> _path;
};

}  // namespace

std::vector<std::vector<std::uint32_t>> ChainSegments(const std::vector<Segment>& segments, std::size_t pointCount) {
    std::vector<Segment> kept = CancelOpposites(segments);
    std::vector<std::vector<std::uint32_t>> loops;
    if (kept.empty()) return loops;
    // Chains that do not close are best started at their first point: begin at points that no
    // segment enters, then everything else in input order.
    std::vector<std::uint32_t> incoming(pointCount, 0);
    for (const auto& s : kept) ++incoming[s.second];
    Walker walker(kept, pointCount);
    // For the open chain 0, 1, 2, 3, starting at 1 would give the loop 1, 2, 3 and then drop the
    // leftover 0, 1 as too short.
    for (const auto& s : kept)
        if (incoming[s.first] == 0) walker.WalkFrom(s.first, loops);
    // Starts whose segments are already used return at once.
    for (const auto& s : kept) walker.WalkFrom(s.first, loops);
    return loops;
}

}  // namespace Engine
