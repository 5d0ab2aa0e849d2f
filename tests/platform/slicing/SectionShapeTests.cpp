// Caps of sections that no convex fill would get right: concave outlines, holes, islands inside
// holes, separate pieces. Prisms over unit grid cells make the expected section area a count
// of cells.
#include "SliceSupport.h"

#include "platform/slicing/MeshCut.h"
#include "platform/slicing/PolygonTriangulator.h"
#include "platform/slicing/SectionLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace SliceTest {
namespace {

using namespace Engine;

struct ShapeCase {
    const char* name;
    std::vector<const char*> picture;
};

class SectionShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// A prism 4 high over the cells; the plane goes through the middle of its height.
void CheckCut(const std::vector<std::pair<int, int>>& cells, const Vector3& normal) {
    auto prism = Polycube(cells, 4.0f);
    double cellsArea = static_cast<double>(cells.size());
    // Centre of the footprint: a tilted plane through it leaves exactly half the volume below.
    Vector3 centre(0.0f, 2.0f, 0.0f);
    for (auto [x, z] : cells) centre += Vector3(x + 0.5f, 0, z + 0.5f) / static_cast<float>(cells.size());
    Plane plane = Plane::FromNormalAndPoint(normal, centre);
    auto slice = SliceMesh(*prism, plane);
    ASSERT_TRUE(slice);

    EXPECT_EQ(UnmatchedEdges(*slice->lower), 0) << "the cap closes the cut without gaps or T-junctions";
    EXPECT_EQ(UnmatchedEdges(*slice->upper), 0);
    EXPECT_NEAR(Volume(*slice->lower), 2.0 * cellsArea, 1e-4 * cellsArea);
    EXPECT_NEAR(Volume(*slice->upper), 2.0 * cellsArea, 1e-4 * cellsArea);

    // No overlap and no gap: every cap triangle faces out, and together they cover exactly
    // the section (the footprint stretched by the tilt).
    double sectionArea = cellsArea / std::fabs(plane.normal.y);
    CapStats lower = Cap(*slice->lower, 1, plane.normal);
    CapStats upper = Cap(*slice->upper, 1, -plane.normal);
    EXPECT_LE(lower.wrongArea, 1e-7 * lower.area);
    EXPECT_LE(upper.wrongArea, 1e-7 * upper.area);
    EXPECT_NEAR(lower.area, sectionArea, 1e-4 * sectionArea);
    EXPECT_NEAR(upper.area, sectionArea, 1e-4 * sectionArea);
}

TEST_P(SectionShapeTest, HorizontalCutIsCappedExactly) { CheckCut(Cells(GetParam().picture), Vector3(0, 1, 0)); }

TEST_P(SectionShapeTest, TiltedCutIsCappedExactly) {
    CheckCut(Cells(GetParam().picture), glm::normalize(Vector3(0.2f, 1.0f, -0.1f)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SectionShapeTest,
    ::testing::Values(ShapeCase{"Square", {"###", "###", "###"}},
                      ShapeCase{"ConcaveU", {"#.#", "#.#", "###"}},
                      ShapeCase{"Comb", {"#.#.#.#", "#.#.#.#", "#######"}},
                      ShapeCase{"Spiral", {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.#...#", "#.#####"}},
                      ShapeCase{"RingWithAHole", {"####", "#..#", "#..#", "####"}},
                      ShapeCase{"TwoHoles", {"#####", "#.#.#", "#####"}},
                      ShapeCase{"IslandInAHole", {"#####", "#...#", "#.#.#", "#...#", "#####"}},
                      // Holes in rows and columns: bridges meet earlier bridges' doubled corners.
                      ShapeCase{"ManyHolesInRows", {"#########", "#.#.#.#.#", "#########", "#.#.#.#.#", "#########",
                                                    "#.#.#.#.#", "#########"}},
                      ShapeCase{"LongHolesSideBySide", {"#######", "#.#.#.#", "#.#.#.#", "#.#.#.#", "#######"}},
                      ShapeCase{"SeparatePieces", {"##..#", "##..#", ".....", "###.."}},
                      ShapeCase{"RingBesideABlock", {"###..##", "#.#..##", "###...."}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the pieces on their own

double TotalArea(const std::vector<Point2>& pts, const std::vector<Triangle>& tris, int* clockwise) {
    double area = 0.0;
    *clockwise = 0;
    for (const Triangle& t : tris) {
        double a = ((pts[t[1]].x - pts[t[0]].x) * (pts[t[2]].y - pts[t[0]].y) -
                    (pts[t[1]].y - pts[t[0]].y) * (pts[t[2]].x - pts[t[0]].x)) / 2.0;
        if (a <= 0.0) ++*clockwise;
        area += std::fabs(a);
    }
    return area;
}

TEST(Triangulator, PointsOnStraightEdgesBecomeCorners) {
    // A 2 x 2 square with a point in the middle of each edge.
    std::vector<Point2> pts = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    auto tris = TriangulatePolygons(pts, {{0, 1, 2, 3, 4, 5, 6, 7}});
    int clockwise = 0;
    EXPECT_NEAR(TotalArea(pts, tris, &clockwise), 4.0, 1e-12);
    EXPECT_EQ(clockwise, 0);
    EXPECT_EQ(tris.size(), 6u) << "n - 2 triangles: every point is used";
}

TEST(Triangulator, ManyPointsOnOneEdgeOfATriangle) {
    std::vector<Point2> pts = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 3}};
    auto tris = TriangulatePolygons(pts, {{0, 1, 2, 3, 4, 5}});
    int clockwise = 0;
    EXPECT_NEAR(TotalArea(pts, tris, &clockwise), 6.0, 1e-12);
    EXPECT_EQ(clockwise, 0);
    EXPECT_EQ(tris.size(), 4u);
}

TEST(Triangulator, HolesAndOrphanHolesAndWindingsThatSayWhatALoopIs) {
    // Outline 4 x 4 (counter-clockwise) with a 2 x 2 hole (clockwise): area 12. A second,
    // clockwise loop outside it has nothing around it and counts as an outline wound backwards.
    std::vector<Point2> pts = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1},
                               {10, 0}, {10, 1}, {11, 1}, {11, 0}};
    auto tris = TriangulatePolygons(pts, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
    int clockwise = 0;
    EXPECT_NEAR(TotalArea(pts, tris, &clockwise), 13.0, 1e-12);
    EXPECT_EQ(clockwise, 0);
}

TEST(Triangulator, DegenerateLoopsNeverHang) {
    std::vector<Point2> pts = {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {1, 1}, {1, 1}};
    // Collinear, repeated, too short, a spike: each yields nothing or something sane.
    for (const auto& loops : std::vector<std::vector<std::vector<std::uint32_t>>>{
             {{0, 1, 2}}, {{0, 3, 1}}, {{0, 1}}, {{0, 4, 1, 4}}, {{0, 4, 5, 2, 1}}, {}}) {
        auto tris = TriangulatePolygons(pts, loops);
        int clockwise = 0;
        double area = TotalArea(pts, tris, &clockwise);
        EXPECT_LE(area, 1.0 + 1e-12);
    }
}

TEST(Triangulator, RandomStarsWithHolesAreCoveredExactlyOnce) {
    // Star-shaped outlines (random radius per angle, never below 1) with up to four small
    // square holes well inside radius 1: the triangles must cover outline minus holes exactly.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radius(1.0, 3.0);
    for (int round = 0; round < 60; ++round) {
        std::vector<Point2> pts;
        std::vector<std::vector<std::uint32_t>> loops(1);
        int corners = 5 + round * 3;
        for (int i = 0; i < corners; ++i) {
            double a = 6.283185307179586 * i / corners, r = radius(random);
            loops[0].push_back(static_cast<std::uint32_t>(pts.size()));
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        double expected = SignedArea2(pts, loops[0]) / 2.0;
        int holes = round % 5;
        const double centres[4][2] = {{-0.4, -0.4}, {0.4, -0.4}, {0.4, 0.4}, {-0.4, 0.4}};
        for (int h = 0; h < holes; ++h) {
            double cx = centres[h][0], cy = centres[h][1], s = 0.15;
            std::vector<std::uint32_t> hole;
            for (Point2 p : {Point2{cx - s, cy - s}, Point2{cx - s, cy + s}, Point2{cx + s, cy + s}, Point2{cx + s, cy - s}}) {
                hole.push_back(static_cast<std::uint32_t>(pts.size()));
                pts.push_back(p);
            }
            loops.push_back(hole);  // clockwise
            expected -= 4 * s * s;
        }
        auto tris = TriangulatePolygons(pts, loops);
        int clockwise = 0;
        EXPECT_NEAR(TotalArea(pts, tris, &clockwise), expected, 1e-9 * expected) << "round " << round;
        EXPECT_EQ(clockwise, 0) << "round " << round;
        EXPECT_EQ(tris.size(), static_cast<size_t>(corners + 4 * holes - 2 + 2 * holes)) << "round " << round;
    }
}

TEST(SectionChains, OppositeSegmentsCancelAndOpenChainsClose) {
    // A square 0-1-2-3 plus a fin 1-4 and back (cancels), and an open chain 5-6-7.
    std::vector<Segment> segments = {{0, 1}, {1, 4}, {4, 1}, {1, 2}, {2, 3}, {3, 0}, {5, 6}, {6, 7}, {8, 8}};
    auto loops = ChainSegments(segments, 9);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], (std::vector<std::uint32_t>{5, 6, 7}));
    EXPECT_EQ(loops[1], (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

TEST(SectionChains, TwoLoopsThroughOnePointComeApart) {
    // A figure eight through point 0.
    std::vector<Segment> segments = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}};
    auto loops = ChainSegments(segments, 5);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_EQ(loops[1].size(), 3u);
}

}  // namespace
}  // namespace SliceTest
