/*
 * Casts rays at a flat mesh and checks the hit, distance, point, normal and reported collider.
 * Each test builds its own slab: one moves and scales it, the other edits its vertices after
 * assignment and then lets a crate and a trigger box compete for the ray. No frame runs between
 * setup and cast, so queries must see transforms and mesh as they stand.
 */
#include "platform/physics3d/MeshCollider.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// A ground slab: its top face at y = 0 from x = -5 to 5, 2 deep in z.
std::shared_ptr<Mesh> Slab() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-5, 0, 0}, {5, 0, 0}, {5, 0, 2}, {-5, 0, 2}});
    // The triangles share the diagonal from vertex 0 to vertex 2, which passes x = 0, z = 1: a ray
    // down the middle meets that edge and must not slip through.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

class MeshColliderTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(MeshColliderTest, RaysHitTheMeshWhereItIsPlaced) {
    SceneObject* go = SceneObject::Create("chunk");
    auto* collider = go->AddComponent<MeshCollider>();
    collider->SetSharedMesh(Slab());
    auto material = std::make_shared<PhysicsMaterial3D>();
    collider->SetSharedMaterial(material);
    EXPECT_EQ(collider->sharedMaterial(), material);
    go->transform().SetPosition({100.0f, 3.0f, 0.0f});
    // The slab now spans x = 90 to 110, so 109 hits and 111 misses.
    go->transform().SetLocalScale({2.0f, 1.0f, 1.0f});

    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        bool hits;
        float distance;
    };
    const Case cases[] = {
        {"straight down", {100, 10, 1}, {0, -1, 0}, true, 7.0f},
        {"inside the scaled width", {109, 5, 1}, {0, -1, 0}, true, 2.0f},
        {"beyond the scaled width", {111, 5, 1}, {0, -1, 0}, false, 0.0f},
        {"from below (the face is hit from both sides)", {100, -1, 1}, {0, 1, 0}, true, 4.0f},
        {"pointing away", {100, 10, 1}, {0, 1, 0}, false, 0.0f},
        {"slanted", {96, 7, 1}, {1, -1, 0}, true, 4.0f * 1.41421356f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool hits = Physics::Raycast(c.origin, c.direction, hit);
        ASSERT_EQ(hits, c.hits) << c.what;
        if (!hits)
            continue;
        // Distance is in world units whatever the direction's length: the slanted ray drops 4
        // while moving 4 in x, which makes 4 * sqrt(2).
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(hit.point.y, 3.0f, 1e-4f) << c.what;
        EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f) << c.what;
        // The normal faces against the ray, so a hit from below reports one pointing down; hence
        // the abs above.
        EXPECT_LT(Vector3::Dot(hit.normal, c.direction), 0.0f) << c.what;
        EXPECT_EQ(hit.collider, collider) << c.what;
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({100, 10, 1}, {0, -1, 0}, hit, 6.5f));  // too short
}

TEST_F(MeshColliderTest, EditsToTheSharedMeshAreSeenAndTheNearestColliderWins) {
    auto mesh = Slab();
    SceneObject* go = SceneObject::Create("chunk");
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    // Replaces the vertices only; the triangle indices still apply.
    mesh->SetVertices({{-5, 2, 0}, {5, 2, 0}, {5, 2, 2}, {-5, 2, 2}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    // A box above the slab is nearer; a trigger box nearer still is ignored.
    SceneObject* crate = SceneObject::Create("crate");
    crate->transform().SetPosition({0, 4, 1});
    auto* box = crate->AddComponent<BoxCollider>();
    SceneObject* zone = SceneObject::Create("zone");
    zone->transform().SetPosition({0, 7, 1});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    ASSERT_TRUE(Physics::Raycast({0, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Without a mesh there is nothing to hit.
    crate->SetActive(false);
    // The crate had to go first, or it would still stop the ray.
    go->GetComponent<MeshCollider>()->SetSharedMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 10, 1}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace gpr
