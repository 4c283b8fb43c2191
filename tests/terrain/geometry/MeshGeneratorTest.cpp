/*
 * Checks how a line of points is swept into a strip of quads, either by a fixed distance or down
 * to a base plane. Strips can be built as meshes of their own or appended to a set that becomes
 * one mesh with a sub-mesh per strip, and the two routes are compared. The remaining tests pin
 * down the vertex layout, the texture mapping and the facing. Callers choose the facing through
 * side, direction and point order.
 */
#include "terrain/geometry/MeshGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "terrain/geometry/MeshUtils.h"

namespace gpr {
namespace {

using Points = std::vector<Vector3>;
const Vector3 kDown(0, -1, 0);
const Vector3 kDepth(0, 0, 1);

// Uneven spacing, a rise, a gentle fall and a steep fall, so that each of the three quads has its
// own width and slope and a mixed-up index shows in the positions.
const Points kHill{{0, 0, 0}, {1, 0.5f, 0}, {2.5f, 0.25f, 0}, {3, -1, 0}};

// Whether two lists hold the same floats bit for bit (the vector types compare tolerantly).
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The sizes are compared first so that memcmp never reads past the shorter list. Empty lists
    // skip it, because data() may then be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

TEST(MeshGeneratorTest, AStripSetIsTheCombinationOfItsStripsOwnMeshes) {
    // Each strip once as its own mesh, once appended to the set.
    using Strip =
        std::function<void(MeshGenerator::StripSet*, std::vector<std::shared_ptr<Mesh>>*)>;
    const Points line{{0, 0.3f, 0}, {0.25f, -0.1f, 0}, {0.5f, 0.7f, 0}, {0.75f, 0.7f, 0}};
    const Points reversed(line.rbegin(), line.rend());
    // Each entry describes one strip and is called with exactly one non-null pointer, which
    // selects the route. The arguments in both branches must stay identical, or the comparison
    // below would be between different strips.
    const std::vector<Strip> strips = {
        [&](auto* set, auto* own) {
            // The pivot and the offset add up: -2.9 and -0.1 put the far edge at y = -3.
            set ? set->Flat(line, 2, "down", kDown, {0, -0.1f, 0}, {0, -2.9f, 0}, "z")
                : own->push_back(MeshGenerator::Flat(line, 2, "down", kDown, {0, -0.1f, 0},
                                                     {0, -2.9f, 0}, "z"));
        },
        [&](auto* set, auto* own) {
            set ? set->Parallel(reversed, 0.1f, "down", kDown, {0, 0, 2}, "z")
                : own->push_back(
                      MeshGenerator::Parallel(reversed, 0.1f, "down", kDown, {0, 0, 2}, "z"));
        },
        [&](auto* set, auto* own) {
            set ? set->Parallel(line, 2, "up", kDepth, {}, "y")
                : own->push_back(MeshGenerator::Parallel(line, 2, "up", kDepth, {}, "y"));
        },
        [&](auto* set, auto* own) {
            const Points edge{{0, 0.3f, 2}, {0, 0.3f, 0}};
            set ? set->Parallel(edge, 3.2f, "down", kDown, {0, -0.1f, 0}, "x")
                : own->push_back(
                      MeshGenerator::Parallel(edge, 3.2f, "down", kDown, {0, -0.1f, 0}, "x"));
        },
        [&](auto* set, auto* own) {
            // A single point makes no quad, yet the strip still has to take its place as an empty
            // sub-mesh, or the later sub-mesh numbers would shift.
            const Points one{{1, 1, 0}};
            set ? set->Parallel(one, 1, "down", kDown, {}, "q")
                : own->push_back(MeshGenerator::Parallel(one, 1, "down", kDown, {}, "q"));
        },
        [&](auto* set, auto* own) {
            set ? set->Parallel(line, 1, "sideways", kDown, {}, "z")
                : own->push_back(MeshGenerator::Parallel(line, 1, "sideways", kDown, {}, "z"));
        },
    };
    MeshGenerator::StripSet set;
    std::vector<std::shared_ptr<Mesh>> own;
    for (const Strip& s : strips) {
        // Both routes receive the strips in the same order, so sub-mesh i of one result can be
        // compared with sub-mesh i of the other.
        s(&set, nullptr);
        s(nullptr, &own);
    }
    EXPECT_EQ(set.stripCount(), static_cast<int>(strips.size()));
    // The set is consumed here, so the strip count has to be read before this call.
    auto built = std::move(set).CreateMesh();
    auto combined = MeshUtils::CombineMeshes(own, {}).mesh;
    EXPECT_TRUE(SameBits(built->vertices(), combined->vertices()));
    EXPECT_TRUE(SameBits(built->uv(), combined->uv()));
    // The combination normalises each normal a second time: at most a rounding apart.
    ASSERT_EQ(built->normals().size(), combined->normals().size());
    for (size_t i = 0; i < built->normals().size(); ++i) {
        const Vector3 a = built->normals()[i];
        const Vector3 b = combined->normals()[i];
        EXPECT_NEAR(a.x, b.x, 1e-6f) << i;
        EXPECT_NEAR(a.y, b.y, 1e-6f) << i;
        EXPECT_NEAR(a.z, b.z, 1e-6f) << i;
    }
    ASSERT_EQ(built->subMeshCount(), combined->subMeshCount());
    for (int i = 0; i < built->subMeshCount(); ++i)
        EXPECT_EQ(built->GetTriangles(i), combined->GetTriangles(i)) << i;
    // No strips: one empty sub-mesh, as combining nothing gives.
    auto none = MeshGenerator::StripSet().CreateMesh();
    EXPECT_EQ(none->subMeshCount(), 1);
    EXPECT_EQ(none->vertexCount(), 0);
}

TEST(MeshGeneratorTest, FewerThanTwoPointsGiveAnEmptyMesh) {
    // One quad needs two neighbouring points. With none or one, both generators must still return
    // a mesh object, with every list empty.
    for (const Points& points : {Points{}, Points{{1, 2, 0}}}) {
        auto parallel = MeshGenerator::Parallel(points, 2, "down", kDown, {}, "z");
        auto flat = MeshGenerator::Flat(points, 2, "down", kDown, {}, {0, -1, 0}, "z");
        for (const auto& mesh : {parallel, flat}) {
            EXPECT_EQ(mesh->vertexCount(), 0);
            EXPECT_TRUE(mesh->triangles().empty());
            EXPECT_TRUE(mesh->uv().empty());
        }
    }
}

TEST(MeshGeneratorTest, TwoPointsDownGiveOneQuadInTheStatedLayout) {
    Points points{{0, 0, 0}, {1, 0.5f, 0}};
    auto mesh = MeshGenerator::Parallel(points, 2, "down", kDown, {0, 0, 0}, "z");
    // With "down" the moved edge comes first and the original points last: (1, 0.5) lowered by 2
    // gives vertex 1 at (1, -1.5), while vertex 3 stays on the ground line.
    EXPECT_EQ(mesh->vertices(), (Points{{0, -2, 0}, {1, -1.5f, 0}, {0, 0, 0}, {1, 0.5f, 0}}));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{{0, -2}, {1, -1.5f}, {0, 0}, {1, 0.5f}}));
}

TEST(MeshGeneratorTest, EveryQuadOwnsFourVerticesAndSixIndices) {
    Vector3 offset(0.5f, -0.25f, 2);
    // With "up" the original edge comes first and the moved edge second, the reverse of "down".
    // For k = 1, vertex 4 is (1, 0.5, 0) plus the offset, (1.5, 0.25, 2), and vertex 6 lies 1.5
    // deeper at z = 3.5.
    auto mesh = MeshGenerator::Parallel(kHill, 1.5f, "up", kDepth, offset, "y");
    // Four points give three quads. The inner points are stored twice instead of being shared, so
    // each quad can keep its own flat normal.
    ASSERT_EQ(mesh->vertexCount(), 12);
    ASSERT_EQ(mesh->triangles().size(), 18u);
    for (int k = 0; k < 3; ++k) {
        size_t b = static_cast<size_t>(4 * k);
        Vector3 q0 = kHill[k] + offset, q1 = kHill[k + 1] + offset;
        EXPECT_EQ(mesh->vertices()[b], q0);
        EXPECT_EQ(mesh->vertices()[b + 1], q1);
        EXPECT_EQ(mesh->vertices()[b + 2], q0 + kDepth * 1.5f);
        EXPECT_EQ(mesh->vertices()[b + 3], q1 + kDepth * 1.5f);
        const int i = 4 * k;
        const std::vector<int> expected{i, i + 2, i + 1, i + 2, i + 3, i + 1};
        EXPECT_EQ(std::vector<int>(mesh->triangles().begin() + 6 * k,
                                   mesh->triangles().begin() + 6 * k + 6),
                  expected);
    }
}

TEST(MeshGeneratorTest, TextureCoordinatesFollowTheMapping) {
    struct Case {
        const char* uvs;
        Vector2 (*expected)(const Vector3&);
    };
    const Case cases[] = {
        {"x", [](const Vector3& v) { return Vector2(v.z, v.y); }},
        {"y", [](const Vector3& v) { return Vector2(v.x, v.z); }},
        {"z", [](const Vector3& v) { return Vector2(v.x, v.y); }},
        {"w", [](const Vector3&) { return Vector2(0, 0); }},
        {"", [](const Vector3&) { return Vector2(0, 0); }},
    };
    for (const Case& c : cases) {
        // The slanted direction and the z offset put one edge at z = 0.5 and the other at 1.5.
        // Mappings that read z therefore get varying values, not a constant that could hide a
        // swapped axis.
        auto mesh = MeshGenerator::Parallel(kHill, 1, "down", {0, -1, 1}, {0, 0, 0.5f}, c.uvs);
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        for (size_t i = 0; i < mesh->uv().size(); ++i)
            EXPECT_EQ(mesh->uv()[i], c.expected(mesh->vertices()[i])) << c.uvs << " " << i;
    }
}

TEST(MeshGeneratorTest, AnUnknownSideGivesQuadsAtTheOrigin) {
    // The side name only affects positions: the quad and index counts stay as for a known side.
    // The offset of (1, 1, 1) would show up if it were still added.
    auto mesh = MeshGenerator::Parallel(kHill, 1, "sideways", kDown, {1, 1, 1}, "z");
    ASSERT_EQ(mesh->vertexCount(), 12);
    EXPECT_EQ(mesh->triangles().size(), 18u);
    for (const Vector3& v : mesh->vertices())
        EXPECT_EQ(v, Vector3::zero());
}

// Average normal of the mesh's vertices.
Vector3 Facing(const Mesh& mesh) {
    Vector3 sum;
    for (const Vector3& n : mesh.normals())
        sum += n;
    return sum.normalized();
}

TEST(MeshGeneratorTest, FacingFollowsSideDirectionAndPointOrder) {
    // Walking the same points backwards flips the winding of each quad, and with it the normal.
    // This is how the back and the bottom are made to face the other way.
    Points reversed(kHill.rbegin(), kHill.rend());
    struct Case {
        const char* name;
        const Points& points;
        const char* side;
        Vector3 direction;
        Vector3 facing;
    };
    const Case cases[] = {
        {"front", kHill, "down", kDown, {0, 0, -1}},
        {"back", reversed, "down", kDown, {0, 0, 1}},
        {"top", kHill, "up", kDepth, {0, 1, 0}},
        {"bottom", reversed, "up", kDepth, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = MeshGenerator::Parallel(c.points, 1, c.side, c.direction, {}, "z");
        Vector3 f = Facing(*mesh);
        // The slopes tilt the top and bottom normals, so only the average has to be close. The
        // last segment falls 1.25 over a width of 0.5, which alone gives a normal of about (0.93,
        // 0.37, 0) on the top.
        EXPECT_GT(Vector3::Dot(f, c.facing), 0.7f) << c.name << " " << f;
        // Strips swept straight down are vertical whatever the slope of the ground, so here each
        // single normal must match.
        if (c.direction == kDown) {
            for (const Vector3& n : mesh->normals())
                EXPECT_EQ(n, c.facing) << c.name;
        }
    }
}

TEST(MeshGeneratorTest, FlatPutsTheFarEdgeOnTheBasePlane) {
    Points points{{2, 5, 0}, {3, -4, 0}, {4, -1, 0}};
    Vector3 pivot(0, -1, 0);
    auto mesh = MeshGenerator::Flat(points, 7, "down", kDown, {}, pivot, "z");
    ASSERT_EQ(mesh->vertexCount(), 8);
    const auto& v = mesh->vertices();
    // Above the base, below it, and on it.
    EXPECT_EQ(v[0], Vector3(2, -1, 0));
    EXPECT_EQ(v[1], Vector3(3, -1, 0));
    EXPECT_EQ(v[4], Vector3(3, -1, 0));
    EXPECT_EQ(v[5], Vector3(4, -1, 0));
    EXPECT_EQ(v[2], points[0]);
    EXPECT_EQ(v[3], points[1]);

    // The distance argument has no influence on a flat strip: 7 and -30 must give the same
    // vertices, since the pivot alone sets the far edge.
    auto other = MeshGenerator::Flat(points, -30, "down", kDown, {}, pivot, "z");
    EXPECT_EQ(other->vertices(), mesh->vertices());
}

TEST(MeshGeneratorTest, FlatAddsTheOffsetToBothEdges) {
    Points points{{0, 2, 0}, {1, 3, 0}};
    Vector3 offset(0, -0.1f, 1);
    // The far edge lands at -0.9 - 0.1 = -1 for both points, while the near edge keeps the
    // ground's shape, lowered to 1.9 and 2.9. The z offset of 1 moves both edges.
    auto mesh = MeshGenerator::Flat(points, 0, "down", kDown, offset, {0, -0.9f, 0}, "z");
    const auto& v = mesh->vertices();
    EXPECT_EQ(v[0], Vector3(0, -1, 1));
    EXPECT_EQ(v[1], Vector3(1, -1, 1));
    EXPECT_EQ(v[2], Vector3(0, 1.9f, 1));
    EXPECT_EQ(v[3], Vector3(1, 2.9f, 1));
}

}  // namespace
}  // namespace gpr
