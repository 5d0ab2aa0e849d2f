// Slicer benchmarks: a closed torus of about 10k, 100k and 1M triangles cut through its middle
// by a slightly tilted plane (the section is a ring: an outline with a hole). The cost should
// grow linearly: compare the "time/triangle" counters of the sizes. "triangles/s" is the
// throughput over the input triangles.
#include "platform/geometry/Mesh.h"
#include "platform/slicing/MeshCut.h"

#include "platform/geometry/Primitives.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace Engine {
namespace {

// 2 * around * tube triangles (see CreateTorusMesh).
std::shared_ptr<Mesh> Torus(int around, int tube) { return Engine::CreateTorusMesh(2.0f, 0.5f, around, tube); }

// Meshes by requested triangle count, made once.
const Mesh& TorusOf(int triangles) {
    static std::map<int, std::shared_ptr<Mesh>> made;
    auto& mesh = made[triangles];
    if (!mesh) {
        int tube = static_cast<int>(std::lround(std::sqrt(triangles / 4.0)));
        int around = static_cast<int>(std::lround(triangles / (2.0 * tube)));
        mesh = Torus(around, tube);
    }
    return *mesh;
}

void BM_SliceTorus(benchmark::State& state) {
    const Mesh& mesh = TorusOf(static_cast<int>(state.range(0)));
    auto triangles = static_cast<double>(mesh.AllTriangles().size() / 3);
    Plane plane = Plane::FromNormalAndPoint(Vector3(0.05f, 1.0f, 0.02f), Vector3(0.0f));
    for (auto _ : state) {
        auto slice = SliceMesh(mesh, plane);
        if (!slice) state.SkipWithError("the plane missed the mesh");
        benchmark::DoNotOptimize(slice);
    }
    state.counters["triangles"] = triangles;
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate);
    // Seconds per input triangle (shown with an SI prefix: "150n" is 150 ns).
    state.counters["time/triangle"] =
        benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SliceTorus)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Engine

BENCHMARK_MAIN();
