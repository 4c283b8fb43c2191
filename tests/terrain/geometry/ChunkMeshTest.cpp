#include "terrain/geometry/ChunkMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gpr {
namespace {

using Points = std::vector<Vector3>;

// Every face enabled, each with a material named after it.
TerrainDataCea EveryFace(bool cap = true) {
    TerrainDataCea t;
    TerrainSide* sides[] = {&t.front, &t.back, &t.left, &t.right, &t.top, &t.bottom};
    const char* names[] = {"front", "back", "left", "right", "top", "bottom"};
    for (int i = 0; i < 6; ++i) {
        sides[i]->enabled = true;
        sides[i]->material = AssetRef(names[i]);
    }
    t.cap.enabled = cap;
    t.cap.height = 0.2f;
    t.cap.material = AssetRef("cap");
    return t;
}

// 13 points over x = 0 .. 3, gently rolling.
Points Rolling() {
    Points points;
    for (int i = 0; i <= 12; ++i) {
        float x = 0.25f * static_cast<float>(i);
        points.emplace_back(x, 0.5f * std::sin(x), 0.0f);
    }
    return points;
}

std::vector<std::string> Names(const CombinedMeshes& c) {
    std::vector<std::string> names;
    for (const AssetRef& m : c.materials)
        names.push_back(m.name);
    return names;
}

int Quads(const Mesh& mesh, int subMesh) {
    return static_cast<int>(mesh.GetTriangles(subMesh).size()) / 6;
}

// Vertex positions of one sub-mesh, in index order of first use.
Points SubMeshVertices(const Mesh& mesh, int subMesh) {
    std::vector<int> indices = mesh.GetTriangles(subMesh);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    Points out;
    for (int i : indices)
        out.push_back(mesh.vertices()[static_cast<size_t>(i)]);
    return out;
}

Vector3 Facing(const Mesh& mesh, int subMesh) {
    Vector3 sum;
    for (int i : mesh.GetTriangles(subMesh))
        sum += mesh.normals()[static_cast<size_t>(i)];
    return sum.normalized();
}

TEST(ChunkMeshTest, FullChunkHasTenSubMeshesInOrder) {
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, Rolling(), EveryFace());
    EXPECT_EQ(Names(c), (std::vector<std::string>{"front", "cap", "back", "cap", "left", "cap",
                                                  "right", "cap", "top", "bottom"}));
    const Mesh& mesh = *c.mesh;
    ASSERT_EQ(mesh.subMeshCount(), 10);
    const int quads[] = {12, 12, 12, 12, 1, 1, 1, 1, 12, 12};
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(Quads(mesh, s), quads[s]) << s;
    EXPECT_EQ(mesh.vertexCount(), 304);
    EXPECT_EQ(mesh.uv().size(), 304u);
    EXPECT_EQ(mesh.normals().size(), 304u);
}

TEST(ChunkMeshTest, EachFaceAndBandLooksOutOfTheSlab) {
    const Vector3 expected[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}, {-1, 0, 0},
                                {-1, 0, 0}, {1, 0, 0},  {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (bool flat : {false, true}) {
        TerrainDataCea data = EveryFace();
        data.flatBotttom = flat;
        CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, Rolling(), data);
        for (int s = 0; s < 10; ++s) {
            Vector3 f = Facing(*c.mesh, s);
            EXPECT_GT(Vector3::Dot(f, expected[s]), 0.9f)
                << (flat ? "flat " : "") << c.materials[static_cast<size_t>(s)].name << " " << f;
        }
    }
}

TEST(ChunkMeshTest, EverySideDisabledGivesAnEmptyMesh) {
    TerrainDataCea data;
    data.cap.enabled = true;
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, Rolling(), data);
    EXPECT_EQ(c.mesh->vertexCount(), 0);
    EXPECT_TRUE(c.materials.empty());
}

TEST(ChunkMeshTest, EndFacesOnlyOnTheFirstAndLastChunk) {
    struct Case {
        int index, size;
        bool left, right;
    };
    const Case cases[] = {
        {0, 1, true, true},  {0, 3, true, false}, {1, 3, false, false},
        {2, 3, false, true}, {4, 5, false, true}, {5, 5, false, false},  // appended later
    };
    TerrainDataCea data = EveryFace(false);
    for (const Case& c : cases) {
        std::vector<std::string> names =
            Names(ChunkMesh::GenerateMesh(c.index, c.size, Rolling(), data));
        auto has = [&](const char* n) { return std::count(names.begin(), names.end(), n) == 1; };
        EXPECT_EQ(has("left"), c.left) << c.index << "/" << c.size;
        EXPECT_EQ(has("right"), c.right) << c.index << "/" << c.size;
        EXPECT_TRUE(has("front") && has("back") && has("top") && has("bottom"));
    }
}

TEST(ChunkMeshTest, DisabledCapAddsNoBandsWhateverItsHeight) {
    TerrainDataCea data = EveryFace(false);
    data.cap.height = 0.5f;
    Points ground{{0, 0, 0}, {1, 0.5f, 0}};
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, ground, data);
    EXPECT_EQ(Names(c),
              (std::vector<std::string>{"front", "back", "left", "right", "top", "bottom"}));
    // The front body starts at the ground line.
    Points front = SubMeshVertices(*c.mesh, 0);
    EXPECT_EQ(front[2], ground[0]);
    EXPECT_EQ(front[3], ground[1]);
}

TEST(ChunkMeshTest, DefaultDataFrontBody) {
    TerrainDataCea data;
    data.front.enabled = true;
    CombinedMeshes c = ChunkMesh::GenerateMesh(3, 9, {{0, 0, 0}, {1, 0.5f, 0}}, data);
    ASSERT_EQ(c.mesh->subMeshCount(), 1);
    EXPECT_EQ(c.mesh->vertices(), (Points{{0, -1, 0}, {1, -0.5f, 0}, {0, 0, 0}, {1, 0.5f, 0}}));
    EXPECT_EQ(c.materials, std::vector<AssetRef>{AssetRef()});
}

TEST(ChunkMeshTest, CapBandFillsTheGapAboveTheShortenedBody) {
    TerrainDataCea data = EveryFace();
    data.height = 1.5f;
    data.width = 2.0f;
    Points ground{{0, 1, 0}, {1, 2, 0}};
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, ground, data);
    const Mesh& m = *c.mesh;
    // Front body from 0.2 below the ground to 1.5 below it, its band from the ground to 0.2 below.
    EXPECT_EQ(SubMeshVertices(m, 0),
              (Points{{0, -0.5f, 0}, {1, 0.5f, 0}, {0, 0.8f, 0}, {1, 1.8f, 0}}));
    EXPECT_EQ(SubMeshVertices(m, 1), (Points{{0, 0.8f, 0}, {1, 1.8f, 0}, {0, 1, 0}, {1, 2, 0}}));
    // Back body and band at z = width, on the reversed points.
    EXPECT_EQ(SubMeshVertices(m, 2),
              (Points{{1, 0.5f, 2}, {0, -0.5f, 2}, {1, 1.8f, 2}, {0, 0.8f, 2}}));
    EXPECT_EQ(SubMeshVertices(m, 3), (Points{{1, 1.8f, 2}, {0, 0.8f, 2}, {1, 2, 2}, {0, 1, 2}}));
    // Left end face from the back corner to the front corner at the first point.
    EXPECT_EQ(SubMeshVertices(m, 4),
              (Points{{0, -0.5f, 2}, {0, -0.5f, 0}, {0, 0.8f, 2}, {0, 0.8f, 0}}));
    // Right end face from the front corner to the back corner at the last point.
    EXPECT_EQ(SubMeshVertices(m, 6),
              (Points{{1, 0.5f, 0}, {1, 0.5f, 2}, {1, 1.8f, 0}, {1, 1.8f, 2}}));
    EXPECT_EQ(SubMeshVertices(m, 7), (Points{{1, 1.8f, 0}, {1, 1.8f, 2}, {1, 2, 0}, {1, 2, 2}}));
    // Top on the ground line itself; bottom 1.5 below it, reversed.
    EXPECT_EQ(SubMeshVertices(m, 8), (Points{{0, 1, 0}, {1, 2, 0}, {0, 1, 2}, {1, 2, 2}}));
    EXPECT_EQ(SubMeshVertices(m, 9),
              (Points{{1, 0.5f, 0}, {0, -0.5f, 0}, {1, 0.5f, 2}, {0, -0.5f, 2}}));
}

TEST(ChunkMeshTest, FlatBaseReachesTheBaseLevelEverywhere) {
    TerrainDataCea data = EveryFace();
    data.flatBotttom = true;
    data.height = 1.0f;
    data.cap.height = 0.1f;
    Points ground{{0, 2, 0}, {1, 2, 0}, {2, 2, 0}};
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, ground, data);
    const Mesh& m = *c.mesh;
    // Front body: upper edge 1.9, lower edge -1 at every point.
    Points front = SubMeshVertices(m, 0);
    ASSERT_EQ(front.size(), 8u);
    for (size_t quad = 0; quad < 2; ++quad) {
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(front[4 * quad + i].y, -1.0f);
            EXPECT_FLOAT_EQ(front[4 * quad + 2 + i].y, 1.9f);
        }
    }
    // Left end face: e = 2.9, so it also reaches -1; right end face likewise.
    for (int s : {4, 6}) {
        Points end = SubMeshVertices(m, s);
        EXPECT_FLOAT_EQ(end[0].y, -1.0f) << s;
        EXPECT_FLOAT_EQ(end[1].y, -1.0f) << s;
        EXPECT_FLOAT_EQ(end[2].y, 1.9f) << s;
    }
    // Bottom: one quad from the last x back to the first, on y = -1, across the depth.
    ASSERT_EQ(Quads(m, 9), 1);
    EXPECT_EQ(SubMeshVertices(m, 9), (Points{{2, -1, 0}, {0, -1, 0}, {2, -1, 1}, {0, -1, 1}}));
}

TEST(ChunkMeshTest, FlatBaseEndFacesFollowTheirOwnPointsHeight) {
    TerrainDataCea data = EveryFace(false);
    data.flatBotttom = true;
    data.height = 2.0f;
    Points ground{{0, 1, 0}, {1, 3, 0}, {2, 4, 0}};
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, ground, data);
    // Sub-meshes: front, back, left, right, top, bottom.
    EXPECT_FLOAT_EQ(SubMeshVertices(*c.mesh, 2)[0].y, -2.0f);
    EXPECT_FLOAT_EQ(SubMeshVertices(*c.mesh, 3)[0].y, -2.0f);
    EXPECT_FLOAT_EQ(SubMeshVertices(*c.mesh, 3)[2].y, 4.0f);
}

TEST(ChunkMeshTest, GroundBelowTheFlatBaseTurnsTheFrontInsideOut) {
    TerrainDataCea data;
    data.front.enabled = true;
    data.flatBotttom = true;
    data.height = 1.0f;
    Points ground{{0, 1, 0}, {1, -2, 0}, {2, -3, 0}};
    CombinedMeshes c = ChunkMesh::GenerateMesh(1, 3, ground, data);
    const Mesh& m = *c.mesh;
    Points v = SubMeshVertices(m, 0);
    // At x = 1 the lower edge (-1) lies above the ground line (-2).
    EXPECT_EQ(v[1], Vector3(1, -1, 0));
    EXPECT_GT(v[1].y, v[3].y);
    // The second quad has both points below the base and faces away from the camera.
    for (int corner = 4; corner < 8; ++corner)
        EXPECT_EQ(m.normals()[static_cast<size_t>(corner)], Vector3(0, 0, 1));
}

TEST(ChunkMeshTest, OnePointChunkStillGetsItsEndFaces) {
    TerrainDataCea data = EveryFace();
    CombinedMeshes c = ChunkMesh::GenerateMesh(0, 1, {{2, 1, 0}}, data);
    // Strips over one point are empty sub-meshes; the end faces and their bands keep one quad.
    ASSERT_EQ(c.mesh->subMeshCount(), 10);
    EXPECT_EQ(Quads(*c.mesh, 0), 0);
    EXPECT_EQ(Quads(*c.mesh, 4), 1);
    EXPECT_EQ(Quads(*c.mesh, 6), 1);
    EXPECT_EQ(c.mesh->vertexCount(), 16);
}

}  // namespace
}  // namespace gpr
