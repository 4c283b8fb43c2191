/*
 * Fills mesh data by hand and checks the mesh built from it, once from a named object and once
 * from a temporary. Both forms must give the same positions and triangles.
 */
#include "terrain/geometry/MeshData.h"

#include <gtest/gtest.h>

namespace gpr {
namespace {

MeshData OneQuad() {
    MeshData data;
    data.vertices = {{0, -1, 0}, {1, -1, 0}, {0, 0, 0}, {1, 0, 0}};
    // The winding decides the facing. For 0, 2, 1 the edges from corner 0 are (0, 1, 0) and (1, 0,
    // 0), whose cross product is (0, 0, -1), the normal expected at all four vertices.
    data.triangles = {0, 2, 1, 2, 3, 1};
    data.uvs = {{0, -1}, {1, -1}, {0, 0}, {1, 0}};
    return data;
}

TEST(MeshDataTest, NewDataIsEmpty) {
    MeshData data;
    EXPECT_TRUE(data.vertices.empty());
    EXPECT_TRUE(data.triangles.empty());
    EXPECT_TRUE(data.uvs.empty());
    auto mesh = data.CreateMesh();
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles().empty());
}

TEST(MeshDataTest, CreateMeshSetsPositionsTrianglesUvsAndNormals) {
    const MeshData data = OneQuad();
    auto mesh = data.CreateMesh();
    EXPECT_EQ(mesh->vertices(), data.vertices);
    EXPECT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->triangles(), data.triangles);
    EXPECT_EQ(mesh->uv(), data.uvs);
    ASSERT_EQ(mesh->normals().size(), 4u);
    for (const Vector3& n : mesh->normals())
        EXPECT_EQ(n, Vector3(0, 0, -1));
    // The copying form leaves the data as it was.
    EXPECT_EQ(data.vertices.size(), 4u);

    auto moved = OneQuad().CreateMesh();
    EXPECT_EQ(moved->vertices(), mesh->vertices());
    EXPECT_EQ(moved->triangles(), mesh->triangles());
}

}  // namespace
}  // namespace gpr
