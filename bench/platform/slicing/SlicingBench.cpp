// Slicer benchmarks: a closed torus of about 10k, 100k and 1M triangles cut through its middle
// by a slightly tilted plane (the section is a ring: an outline with a hole). The cost should
// grow linearly: compare the "time/triangle" counters of the sizes. "triangles/s" is the
// throughput over the input triangles.
#include "platform/render/Mesh.h"
#include "platform/slicing/MeshCut.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace Engine {
namespace {

// A torus around the y axis with seam vertices doubled (as a textured mesh has them):
// 2 * around * tube triangles.
std::shared_ptr<Mesh> Torus(int around, int tube) {
    const float twoPi = 6.28318530718f;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uv;
    for (int i = 0; i <= around; ++i) {
        float a = twoPi * static_cast<float>(i % around) / static_cast<float>(around);
        Vector3 ring(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= tube; ++j) {
            float b = twoPi * static_cast<float>(j % tube) / static_cast<float>(tube);
            Vector3 n = ring * std::cos(b) + Vector3(0, std::sin(b), 0);
            positions.push_back(ring * 2.0f + n * 0.5f);
            normals.push_back(n);
            uv.emplace_back(static_cast<float>(i) / static_cast<float>(around), static_cast<float>(j) / static_cast<float>(tube));
        }
    }
    std::vector<std::uint32_t> indices;
    auto at = [tube](int i, int j) { return static_cast<std::uint32_t>(i * (tube + 1) + j); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            for (std::uint32_t k : {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
                indices.push_back(k);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
}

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
