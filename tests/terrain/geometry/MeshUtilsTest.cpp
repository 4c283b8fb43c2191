/*
 * Joins separately generated strips into one mesh and checks that each input keeps its data in a
 * sub-mesh of its own. Vertices are laid end to end, so the indices of later inputs have to be
 * shifted by the vertices before them.
 */
#include "terrain/geometry/MeshUtils.h"

#include <gtest/gtest.h>

#include "terrain/geometry/MeshGenerator.h"

namespace gpr {
namespace {

using Points = std::vector<Vector3>;

TEST(MeshUtilsTest, EachInputBecomesOneSubMeshInOrder) {
    Points line{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    std::vector<std::shared_ptr<Mesh>> meshes{
        MeshGenerator::Parallel(line, 1, "down", {0, -1, 0}, {}, "z"),
        MeshGenerator::Parallel({line[0], line[1]}, 1, "up", {0, 0, 1}, {}, "y"),
        MeshGenerator::Parallel(line, 2, "down", {0, -1, 0}, {0, 0, 3}, "x"),
    };
    // The empty reference in the middle must come through in place, because materials match
    // sub-meshes by position.
    std::vector<AssetRef> materials{AssetRef("Dirt"), AssetRef(), AssetRef("Rock")};
    CombinedMeshes combined = MeshUtils::CombineMeshes(meshes, materials);
    const Mesh& mesh = *combined.mesh;
    EXPECT_EQ(combined.materials, materials);
    ASSERT_EQ(mesh.subMeshCount(), 3);
    EXPECT_EQ(mesh.vertexCount(), 8 + 4 + 8);

    int base = 0;
    for (int s = 0; s < 3; ++s) {
        const Mesh& input = *meshes[static_cast<size_t>(s)];
        std::vector<int> shifted;
        for (int i : input.triangles())
            shifted.push_back(i + base);
        // Three points give 8 vertices and two points give 4, so the shifts are 0, 8 and 12.
        EXPECT_EQ(mesh.GetTriangles(s), shifted) << s;
        for (int i = 0; i < input.vertexCount(); ++i) {
            size_t at = static_cast<size_t>(base + i);
            EXPECT_EQ(mesh.vertices()[at], input.vertices()[static_cast<size_t>(i)]);
            EXPECT_EQ(mesh.uv()[at], input.uv()[static_cast<size_t>(i)]);
            EXPECT_EQ(mesh.normals()[at], input.normals()[static_cast<size_t>(i)]);
        }
        base += input.vertexCount();
    }
}

TEST(MeshUtilsTest, NothingToCombineGivesAnEmptyMesh) {
    CombinedMeshes combined = MeshUtils::CombineMeshes({}, {});
    EXPECT_EQ(combined.mesh->vertexCount(), 0);
    // The number of sub-meshes is left open for this case; whichever exist must hold no indices.
    for (int s = 0; s < combined.mesh->subMeshCount(); ++s)
        EXPECT_TRUE(combined.mesh->GetTriangles(s).empty());
    EXPECT_TRUE(combined.materials.empty());
}

}  // namespace
}  // namespace gpr
