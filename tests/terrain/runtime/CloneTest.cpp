/*
 * Checks how a single clone is seated on a terrain of two chunks: its wanted position is clamped
 * to the terrain, lifted to the ground height plus an offset, and its object is parented to the
 * chunk at that x. The fixture's constructor fills the pool, so a test can create a clone at once,
 * drive it through its calls and read the result from the scene object's transform.
 */
#include "terrain/runtime/Clone.h"

#include <gtest/gtest.h>

#include "TerrainTestWorld.h"

namespace gpr {
namespace {

using test::Flat;
using test::Ground;

// Ground y = x / 2 over [0, 3] and [3, 6] (shared point at 3), terrain width 4.
class CloneTest : public test::TerrainTestWorld {
  protected:
    CloneTest() {
        auto slope = [](float x) { return x * 0.5f; };
        pool.InsertChunk(Ground(0, 3, 0.5f, slope), 0, 2);
        pool.InsertChunk(Ground(3, 6, 0.5f, slope), 1, 2);
    }
    Transform* ChunkTransform(int i) const {
        return &pool.chunks[static_cast<size_t>(i)]->chunkObject->transform();
    }

    // Initialised from the base fixture's data and root, which already exist at this point, and
    // before the constructor body inserts the chunks.
    ChunkPool pool{data, root->transform()};
};

struct SeatCase {
    const char* what;
    Vector3 position;
    float offset;
    Vector3 seated;
    int chunk;
};

TEST_F(CloneTest, SeatingClampsXAndZAndStandsOnTheGround) {
    // At x = 5 the ground is 2.5, so offset 0.5 gives y = 3; x = 9 is clamped to 6, which also
    // gives 3. At x = 3 both chunks match and the earlier one wins.
    const SeatCase cases[] = {
        {"y plays no part", {5, 100, 3}, 0.5f, {5, 3.0f, 3}, 1},
        {"z above width", {5, 0, 7}, 0.5f, {5, 3.0f, 4}, 1},
        {"z below zero", {1, 0, -1}, 0.0f, {1, 0.5f, 0}, 0},
        {"left of the start", {-3, 0, 1}, 1.0f, {0, 1.0f, 1}, 0},
        {"right of the end", {9, 0, 1}, 0.0f, {6, 3.0f, 1}, 1},
        {"shared boundary", {3, 0, 1}, 0.0f, {3, 1.5f, 1}, 0},
        {"between points", {4.25f, 0, 2}, -0.5f, {4.25f, 1.625f, 2}, 1},
    };
    for (const SeatCase& c : cases) {
        Clone clone(data, pool, *rock, c.position, Quaternion::identity(), c.offset);
        const Transform& t = clone.cloneObject->transform();
        EXPECT_EQ(t.localPosition(), c.seated) << c.what;
        EXPECT_EQ(t.parent(), ChunkTransform(c.chunk)) << c.what;
        EXPECT_FLOAT_EQ(clone.offset, c.offset) << c.what;
        clone.Delete();
    }
}

TEST_F(CloneTest, InstanceIsNamedAfterTheTemplateAndKeepsItsScale) {
    Clone clone(data, pool, *bush, {1, 0, 0}, Quaternion::Euler(0, 0, 30), 0);
    EXPECT_EQ(clone.cloneObject->name, "Bush(Clone)");
    EXPECT_EQ(clone.cloneObject->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(clone.cloneObject->transform().localRotation(), Quaternion::Euler(0, 0, 30));
}

TEST_F(CloneTest, AdjustIsIdempotentAndFollowsNewGround) {
    Clone clone(data, pool, *rock, {2.3f, 0, 1.5f}, Quaternion::Euler(0, 0, 10), 0.25f);
    // Gives the clone a scale that differs from its template's, so the later check proves that
    // Adjust leaves scale alone.
    clone.Update(clone.GetLocalPosition(), clone.GetLocalRotation(), {3, 1, 1}, 0.25f);
    const Vector3 seated = clone.GetLocalPosition();
    for (int i = 0; i < 3; ++i)
        clone.Adjust();
    EXPECT_EQ(clone.GetLocalPosition(), seated);

    // The clone at x = 2.3 stands on chunk 0, now flat at height 2, so the next Adjust must yield
    // 2 + 0.25 = 2.25.
    pool.chunks[0]->Update(Flat(0, 3, 0.5f, 2.0f), 0, 2);
    clone.Adjust();
    EXPECT_EQ(clone.GetLocalPosition(), Vector3(2.3f, 2.25f, 1.5f));
    EXPECT_EQ(clone.GetLocalScale(), Vector3(3, 1, 1));
    EXPECT_EQ(clone.GetLocalRotation(), Quaternion::Euler(0, 0, 10));
}

TEST_F(CloneTest, UpdateMovesTheCloneUnderTheChunkAtItsNewX) {
    Clone clone(data, pool, *rock, {1, 0, 0}, Quaternion::identity(), 0);
    ASSERT_EQ(clone.cloneObject->transform().parent(), ChunkTransform(0));
    clone.Update({5, 0, 0}, Quaternion::identity(), Vector3::one(), 0);
    EXPECT_EQ(clone.cloneObject->transform().parent(), ChunkTransform(1));
    // Hiding the chunk must hide the clone, which works only through the scene hierarchy.
    pool.chunks[1]->chunkObject->SetActive(false);
    EXPECT_FALSE(clone.cloneObject->activeInHierarchy());
}

TEST_F(CloneTest, ParentToChunkKeepsTheParentWhereNoChunkLies) {
    Clone clone(data, pool, *rock, {1, 0, 0}, Quaternion::identity(), 0);
    // Writing to the transform directly bypasses the clamping in Update, so x = 20 really lies
    // beyond both chunks.
    clone.cloneObject->transform().SetLocalPosition({20, 0, 0});
    clone.ParentToChunk();
    EXPECT_EQ(clone.cloneObject->transform().parent(), ChunkTransform(0));
}

TEST_F(CloneTest, DeleteDestroysTheObjectAndLaterCallsDoNothing) {
    Clone clone(data, pool, *rock, {1, 0, 0}, Quaternion::identity(), 0);
    clone.Delete();
    EXPECT_FALSE(clone.IsAlive());
    // Calls on a deleted clone must neither fail nor bring its object back.
    clone.Adjust();
    clone.Update({2, 0, 0}, Quaternion::identity(), Vector3::one(), 1.0f);
    EXPECT_FALSE(clone.IsAlive());
}

}  // namespace
}  // namespace gpr
