// The mesh's GPU slot: a renderer's copy is current only while the mesh has not changed, and is
// destroyed with the mesh (where the renderer frees its buffers).
#include "platform/geometry/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Engine {
namespace {

// One parameter of MeshRevisionTest. The name becomes the suffix of the test's name, where gtest
// accepts only letters, digits and underscores and no duplicates.
struct Change {
    const char* name;
    std::function<void(Mesh&)> apply;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Change.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

std::shared_ptr<Mesh> Triangle() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

class MeshRevisionTest : public ::testing::TestWithParam<Change> {};

// Only inequality is checked, so the revision may move by any step. The list of changes includes
// SetSubMeshCount(2), which adds no triangle and must still count as a change.
TEST_P(MeshRevisionTest, EveryChangeToWhatIsDrawnMovesTheRevision) {
    auto mesh = Triangle();
    const std::uint64_t before = mesh->Revision();
    GetParam().apply(*mesh);
    EXPECT_NE(mesh->Revision(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MeshRevisionTest,
    ::testing::Values(Change{"Vertices", [](Mesh& m) { m.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}); }},
                      Change{"Normals", [](Mesh& m) { m.RecalculateNormals(); }},
                      Change{"Tangents", [](Mesh& m) { m.SetTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}); }},
                      Change{"UV", [](Mesh& m) { m.SetUV({{0, 0}, {0, 1}, {1, 0}}); }},
                      Change{"Triangles", [](Mesh& m) { m.SetTriangles({0, 2, 1}); }},
                      Change{"SubMeshCount", [](Mesh& m) { m.SetSubMeshCount(2); }},
                      Change{"Clear", [](Mesh& m) { m.Clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts destructions through a reference, so the counter has to outlive every mesh that holds one
// of these objects.
struct CountedGpuData : MeshGpuData {
    explicit CountedGpuData(int& freed) : freed(freed) {}
    ~CountedGpuData() override { ++freed; }
    int& freed;
};

TEST(MeshGpuSlot, ReplacedAndLastDataAreDestroyedOnceEach) {
    // Declared outside the inner block because the mesh's destruction at the block's end still
    // writes to it. The count goes 0, then 1 when the second SetGpuData drops the first object,
    // then 2.
    int freed = 0;
    {
        auto mesh = Triangle();
        mesh->SetGpuData(std::make_unique<CountedGpuData>(freed));
        mesh->SetGpuData(std::make_unique<CountedGpuData>(freed));
        EXPECT_EQ(freed, 1) << "the replaced copy";
        EXPECT_NE(mesh->GpuData(), nullptr);
        const std::uint64_t revision = mesh->Revision();
        mesh->RecalculateBounds();
        EXPECT_EQ(mesh->Revision(), revision) << "bounds are not drawn";
    }
    EXPECT_EQ(freed, 2) << "the last copy goes with the mesh";
}

}  // namespace
}  // namespace Engine
