// Caps of sections that no convex fill would get right: concave outlines, holes, islands inside
// holes, separate pieces. Prisms over unit grid cells make the expected section area a count
// of cells.
#include "SliceSupport.h"

#include "platform/slicing/MeshCut.h"
#include "platform/slicing/PolygonTriangulator.h"
#include "platform/slicing/SectionLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace SliceTest {
namespace {

using namespace Engine;

struct ShapeCase {
    const char* name;
    std::vector<const char*> picture;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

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

TEST(Triangulator, NeighboursAtOnePlaceBothStayCorners) {
    // Point 4 is a second point where point 1 is (two cut points that rounding put together):
    // a triangle of no area keeps it, so the cap shares every outline point with the cut faces.
    std::vector<Point2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}};
    auto tris = TriangulatePolygons(pts, {{0, 1, 4, 2, 3}});
    std::vector<int> uses(pts.size(), 0);
    double area = 0.0;
    for (const Triangle& t : tris) {
        for (std::uint32_t i : t) ++uses[i];
        double a = ((pts[t[1]].x - pts[t[0]].x) * (pts[t[2]].y - pts[t[0]].y) -
                    (pts[t[1]].y - pts[t[0]].y) * (pts[t[2]].x - pts[t[0]].x)) / 2.0;
        EXPECT_GE(a, 0.0);
        area += a;
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_GT(uses[i], 0) << "point " << i;
}

// Large sections of many loops: the spatial look-ups (hole owners, bridges, ear tests) must
// find what a search of everything would.
struct BigSection {
    const char* name;
    std::vector<Point2> points;
    std::vector<std::vector<std::uint32_t>> loops;
    int outlines = 0, holes = 0;

    // An axis-aligned square loop with `perSide` points on each side, counter-clockwise
    // (an outline) or clockwise (a hole).
    void Square(double x0, double y0, double size, int perSide, bool hole) {
        std::vector<std::uint32_t> loop;
        const double corners[4][2] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < perSide; ++k) {
                const double* a = corners[side];
                const double* b = corners[(side + 1) % 4];
                double f = static_cast<double>(k) / perSide;
                loop.push_back(static_cast<std::uint32_t>(points.size()));
                points.push_back({a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f});
            }
        if (hole) std::reverse(loop.begin(), loop.end());
        loops.push_back(loop);
        ++(hole ? holes : outlines);
    }
};

BigSection Plate(const char* name, int side, double jitter) {
    BigSection s{name, {}, {}};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> offset(-jitter, jitter);
    s.Square(0, 0, side, side, false);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) s.Square(x + 0.3 + offset(random), y + 0.3 + offset(random), 0.4, 1, true);
    return s;
}

std::vector<BigSection> BigSections() {
    std::vector<BigSection> all;
    all.push_back(Plate("PlateOfHolesInRows", 40, 0.0));
    all.push_back(Plate("PlateOfJitteredHoles", 40, 0.25));
    BigSection comb{"CombOfLongTeeth", {}, {}};
    std::vector<std::uint32_t> outline;
    auto add = [&](double x, double y) {
        outline.push_back(static_cast<std::uint32_t>(comb.points.size()));
        comb.points.push_back({x, y});
    };
    add(0, 0);
    add(2000, 0);
    for (int t = 1999; t >= 0; --t) {
        add(t + 0.75, 2);
        add(t + 0.75, 12);
        add(t + 0.25, 12);
        add(t + 0.25, 2);
    }
    comb.loops.push_back(outline);
    comb.outlines = 1;
    all.push_back(comb);
    BigSection pieces{"ManyPiecesEachWithAHole", {}, {}};
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y) {
            pieces.Square(x * 1.5, y * 1.5, 1.0, 2, false);
            pieces.Square(x * 1.5 + 0.25, y * 1.5 + 0.25, 0.5, 1, true);
        }
    all.push_back(pieces);
    BigSection nested{"IslandsInHolesTwentyDeep", {}, {}};
    for (int ring = 0; ring < 40; ++ring) nested.Square(ring, ring, 200.0 - 2 * ring, 5, ring % 2 == 1);
    all.push_back(nested);
    return all;
}

TEST(Triangulator, BigSectionsAreCoveredExactlyOnceUsingEveryPoint) {
    for (const BigSection& s : BigSections()) {
        SCOPED_TRACE(s.name);
        double expected = 0.0;
        for (const auto& loop : s.loops) expected += SignedArea2(s.points, loop) / 2.0;
        auto tris = TriangulatePolygons(s.points, s.loops);
        int clockwise = 0;
        EXPECT_NEAR(TotalArea(s.points, tris, &clockwise), expected, 1e-9 * expected);
        EXPECT_EQ(clockwise, 0);
        EXPECT_EQ(tris.size(), s.points.size() + 2 * static_cast<size_t>(s.holes) - 2 * static_cast<size_t>(s.outlines));
        std::vector<bool> used(s.points.size(), false);
        for (const Triangle& t : tris)
            for (std::uint32_t i : t) used[i] = true;
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "points left out";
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
