#include "terrain/geometry/MeshGenerator.h"

#include <gtest/gtest.h>

namespace gpr {
namespace {

using Points = std::vector<Vector3>;
const Vector3 kDown(0, -1, 0);
const Vector3 kDepth(0, 0, 1);

const Points kHill{{0, 0, 0}, {1, 0.5f, 0}, {2.5f, 0.25f, 0}, {3, -1, 0}};

TEST(MeshGeneratorTest, FewerThanTwoPointsGiveAnEmptyMesh) {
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
    EXPECT_EQ(mesh->vertices(), (Points{{0, -2, 0}, {1, -1.5f, 0}, {0, 0, 0}, {1, 0.5f, 0}}));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(mesh->uv(), (std::vector<Vector2>{{0, -2}, {1, -1.5f}, {0, 0}, {1, 0.5f}}));
}

TEST(MeshGeneratorTest, EveryQuadOwnsFourVerticesAndSixIndices) {
    Vector3 offset(0.5f, -0.25f, 2);
    auto mesh = MeshGenerator::Parallel(kHill, 1.5f, "up", kDepth, offset, "y");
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
        auto mesh = MeshGenerator::Parallel(kHill, 1, "down", {0, -1, 1}, {0, 0, 0.5f}, c.uvs);
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        for (size_t i = 0; i < mesh->uv().size(); ++i)
            EXPECT_EQ(mesh->uv()[i], c.expected(mesh->vertices()[i])) << c.uvs << " " << i;
    }
}

TEST(MeshGeneratorTest, AnUnknownSideGivesQuadsAtTheOrigin) {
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
        EXPECT_GT(Vector3::Dot(f, c.facing), 0.7f) << c.name << " " << f;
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

    auto other = MeshGenerator::Flat(points, -30, "down", kDown, {}, pivot, "z");
    EXPECT_EQ(other->vertices(), mesh->vertices());
}

TEST(MeshGeneratorTest, FlatAddsTheOffsetToBothEdges) {
    Points points{{0, 2, 0}, {1, 3, 0}};
    Vector3 offset(0, -0.1f, 1);
    auto mesh = MeshGenerator::Flat(points, 0, "down", kDown, offset, {0, -0.9f, 0}, "z");
    const auto& v = mesh->vertices();
    EXPECT_EQ(v[0], Vector3(0, -1, 1));
    EXPECT_EQ(v[1], Vector3(1, -1, 1));
    EXPECT_EQ(v[2], Vector3(0, 1.9f, 1));
    EXPECT_EQ(v[3], Vector3(1, 2.9f, 1));
}

}  // namespace
}  // namespace gpr
