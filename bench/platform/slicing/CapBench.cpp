// Cap benchmarks: sections whose triangulation dominates the cut. The cost should grow about
// linearly with the section (n log n at most): compare the "time/point" counters of the sizes.
//   BM_CapPlate/holes        SliceMesh of a square plate of holes x unit tiles, each with a
//                            square hole, cut through the middle of its thickness: the section
//                            is one outline (4 points per edge tile) with `holes` square holes
//   BM_TriangulatePlate/holes  the same section handed to the triangulator directly
//   BM_TriangulateComb/points  one comb outline of `points` points (a bar with points / 4 long
//                            teeth): clipping the teeth leaves a long run of collinear points
// "points" = section points; "time/point" = seconds per point (shown with an SI prefix).
#include "platform/geometry/Mesh.h"
#include "platform/slicing/MeshCut.h"
#include "platform/slicing/PolygonTriangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace Engine {
namespace {

// Sides of the plate for a hole count (a square number of tiles).
int PlateSide(std::int64_t holes) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(holes)))); }

// A closed plate [0, side] x [0, 1] x [0, side] of unit tiles, each with the hole
// [x + 0.3, x + 0.7] x [z + 0.3, z + 0.7] through it. Every quad has its own vertices.
std::shared_ptr<Mesh> Plate(int side) {
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    // A quad a-b-c-d (in order around it) facing `outward`.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& outward) {
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, d);
        auto base = static_cast<std::uint32_t>(positions.size());
        for (const Vector3& p : {a, b, c, d}) positions.push_back(p);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    };
    const Vector3 up(0, 1, 0), down(0, -1, 0);
    for (int tx = 0; tx < side; ++tx) {
        for (int tz = 0; tz < side; ++tz) {
            float x0 = static_cast<float>(tx), z0 = static_cast<float>(tz), x1 = x0 + 1, z1 = z0 + 1;
            float h0x = x0 + 0.3f, h1x = x0 + 0.7f, h0z = z0 + 0.3f, h1z = z0 + 0.7f;
            for (float y : {0.0f, 1.0f}) {
                const Vector3& n = y > 0.5f ? up : down;
                // The tile's face around its hole: four trapezoids.
                quad({x0, y, z0}, {x1, y, z0}, {h1x, y, h0z}, {h0x, y, h0z}, n);
                quad({x1, y, z0}, {x1, y, z1}, {h1x, y, h1z}, {h1x, y, h0z}, n);
                quad({x1, y, z1}, {x0, y, z1}, {h0x, y, h1z}, {h1x, y, h1z}, n);
                quad({x0, y, z1}, {x0, y, z0}, {h0x, y, h0z}, {h0x, y, h1z}, n);
            }
            // The hole's walls face into the hole.
            quad({h0x, 0, h0z}, {h1x, 0, h0z}, {h1x, 1, h0z}, {h0x, 1, h0z}, {0, 0, 1});
            quad({h0x, 0, h1z}, {h1x, 0, h1z}, {h1x, 1, h1z}, {h0x, 1, h1z}, {0, 0, -1});
            quad({h0x, 0, h0z}, {h0x, 0, h1z}, {h0x, 1, h1z}, {h0x, 1, h0z}, {1, 0, 0});
            quad({h1x, 0, h0z}, {h1x, 0, h1z}, {h1x, 1, h1z}, {h1x, 1, h0z}, {-1, 0, 0});
            // The plate's own walls along its border.
            if (tz == 0) quad({x0, 0, z0}, {x1, 0, z0}, {x1, 1, z0}, {x0, 1, z0}, {0, 0, -1});
            if (tz == side - 1) quad({x0, 0, z1}, {x1, 0, z1}, {x1, 1, z1}, {x0, 1, z1}, {0, 0, 1});
            if (tx == 0) quad({x0, 0, z0}, {x0, 0, z1}, {x0, 1, z1}, {x0, 1, z0}, {-1, 0, 0});
            if (tx == side - 1) quad({x1, 0, z0}, {x1, 0, z1}, {x1, 1, z1}, {x1, 1, z0}, {1, 0, 0});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

void Report(benchmark::State& state, double points) {
    state.counters["points"] = points;
    state.counters["time/point"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CapPlate(benchmark::State& state) {
    static std::map<int, std::shared_ptr<Mesh>> made;
    int side = PlateSide(state.range(0));
    auto& mesh = made[side];
    if (!mesh) mesh = Plate(side);
    Plane plane(Vector3(0, 1, 0), -0.5f);
    for (auto _ : state) {
        auto slice = SliceMesh(*mesh, plane);
        if (!slice) state.SkipWithError("the plane missed the plate");
        benchmark::DoNotOptimize(slice);
    }
    Report(state, 4.0 * side + 4.0 * side * side);
}
BENCHMARK(BM_CapPlate)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The plate's section in the plane: the outline counter-clockwise, the holes clockwise.
struct Section {
    std::vector<Point2> points;
    std::vector<std::vector<std::uint32_t>> loops;

    std::uint32_t Add(double x, double y) {
        points.push_back({x, y});
        return static_cast<std::uint32_t>(points.size() - 1);
    }
};

Section PlateSection(int side) {
    Section s;
    std::vector<std::uint32_t> outline;
    for (int i = 0; i < side; ++i) outline.push_back(s.Add(i, 0));
    for (int i = 0; i < side; ++i) outline.push_back(s.Add(side, i));
    for (int i = side; i > 0; --i) outline.push_back(s.Add(i, side));
    for (int i = side; i > 0; --i) outline.push_back(s.Add(0, i));
    s.loops.push_back(outline);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            s.loops.push_back({s.Add(x + 0.3, y + 0.3), s.Add(x + 0.3, y + 0.7), s.Add(x + 0.7, y + 0.7),
                               s.Add(x + 0.7, y + 0.3)});
    return s;
}

// Teeth 0.5 wide and 10 long every unit along a bar 2 high.
Section CombSection(int teeth) {
    Section s;
    std::vector<std::uint32_t> outline = {s.Add(0, 0), s.Add(teeth, 0)};
    for (int t = teeth - 1; t >= 0; --t) {
        double x0 = t + 0.25, x1 = t + 0.75;
        for (std::uint32_t p : {s.Add(x1, 2), s.Add(x1, 12), s.Add(x0, 12), s.Add(x0, 2)}) outline.push_back(p);
    }
    s.loops.push_back(outline);
    return s;
}

void Triangulate(benchmark::State& state, const Section& section) {
    for (auto _ : state) {
        auto triangles = TriangulatePolygons(section.points, section.loops);
        benchmark::DoNotOptimize(triangles);
    }
    Report(state, static_cast<double>(section.points.size()));
}

void BM_TriangulatePlate(benchmark::State& state) { Triangulate(state, PlateSection(PlateSide(state.range(0)))); }
BENCHMARK(BM_TriangulatePlate)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_TriangulateComb(benchmark::State& state) {
    Triangulate(state, CombSection(static_cast<int>((state.range(0) - 2) / 4)));
}
BENCHMARK(BM_TriangulateComb)->Arg(15002)->Arg(60002)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Engine
