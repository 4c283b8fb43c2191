#include "terrain/runtime/ChunkPool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TerrainTestWorld.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics3d/MeshCollider.h"
#include "terrain/runtime/Clone.h"
#include "terrain/runtime/ComponentUtils.h"

namespace gpr {
namespace {

using test::Flat;
using test::Ground;

class ChunkPoolTest : public test::TerrainTestWorld {
  protected:
    ChunkPool pool{data, root->transform()};
};

// The index argument is only recorded in the chunk, while its slot follows insertion order: the
// fourth insert passes 0 and lands in slot 3. Queries such as GetChunkStartPoint take the slot.
TEST_F(ChunkPoolTest, InsertAppendsAtTheEndWhateverTheIndex) {
    pool.InsertChunk(Flat(0, 3), 0, 4);
    pool.InsertChunk(Flat(3, 6), 1, 4);
    pool.InsertChunk(Flat(6, 9), 2, 4);
    pool.InsertChunk(Flat(9, 12), 0, 4);
    ASSERT_EQ(pool.GetChunksCount(), 4);
    EXPECT_EQ(pool.chunks[3]->chunkIndex, 0);
    EXPECT_FLOAT_EQ(pool.GetChunkStartPoint(3).x, 9.0f);
    EXPECT_EQ(&pool.GetEndChunk(), pool.chunks[3].get());
}

TEST_F(ChunkPoolTest, ChunkObjectSitsAtLocalZeroUnderTheGenerator) {
    root->transform().SetPosition({5.0f, 1.0f, 0.0f});
    pool.InsertChunk(Flat(0, 3), 0, 1);
    SceneObject* go = pool.chunks[0]->chunkObject.get();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Chunk");
    EXPECT_EQ(go->transform().parent(), &root->transform());
    EXPECT_EQ(go->transform().localPosition(), Vector3::zero());
    EXPECT_TRUE(go->activeSelf());
}

struct IndexCase {
    float x;
    int expected;
};

// Ground queries answer the same whether the pool scans or searches its chunks in x order.
class ChunkPoolOrderTest : public ChunkPoolTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Set while the pool is still empty. Inserting from left to right leaves the flag as it is,
    // and a chunk out of order clears it.
    void SetUp() override { pool.ordered = GetParam(); }
};

TEST_P(ChunkPoolOrderTest, ChunkIndexIncludesBothEndsAndPrefersTheLowerChunk) {
    pool.InsertChunk(Flat(0, 3), 0, 3);
    pool.InsertChunk(Flat(3, 6), 1, 3);
    pool.InsertChunk(Flat(7, 9), 2, 3);  // a gap from 6 to 7
    EXPECT_EQ(pool.ordered, GetParam());
    const IndexCase cases[] = {{-0.01f, -1}, {0.0f, 0},  {1.5f, 0},  {3.0f, 0},
                               {3.01f, 1},   {6.0f, 1},  {6.5f, -1}, {7.0f, 2},
                               {9.0f, 2},    {9.5f, -1}, {NAN, -1}};
    for (const IndexCase& c : cases)
        EXPECT_EQ(pool.GetChunkIndex(c.x), c.expected) << "x = " << c.x;
    // Right after a query inside chunk 1, its start still belongs to chunk 0.
    EXPECT_EQ(pool.GetChunkIndex(4.0f), 1);
    EXPECT_EQ(pool.GetChunkIndex(3.0f), 0);
}

TEST_P(ChunkPoolOrderTest, AChunkOutOfOrderTurnsTheSearchIntoAScan) {
    pool.InsertChunk(Flat(0, 3), 0, 2);
    pool.InsertChunk(Flat(3, 6), 1, 2);
    // The starts now run 0, 3, 1, so halving the list by x could miss a chunk. x = 1.5 lies in
    // slots 0 and 2, and the lower slot still answers.
    pool.InsertChunk(Flat(1, 2, 1, 4.0f), 0, 2);  // over the first chunk again
    EXPECT_FALSE(pool.ordered);
    EXPECT_EQ(pool.GetChunkIndex(5.0f), 1);
    EXPECT_EQ(pool.GetChunkIndex(1.5f), 0);
}

struct GroundCase {
    float x;
    Vector3 expected;
};

TEST_P(ChunkPoolOrderTest, FixedPositionClampsToTheEndsAndFollowsThePolyline) {
    // Slope y = x on [1, 3], then a step chunk [3, 5] whose points are at y 3, 1, 2.
    pool.InsertChunk(Ground(1, 3, 1, [](float x) { return x; }), 0, 3);
    pool.InsertChunk({{3, 3, 0}, {4, 1, 0}, {5, 2, 0}}, 1, 3);
    pool.InsertChunk(Flat(6, 8, 1, 7.0f), 2, 3);  // gap (5, 6)
    // Between two points y is blended linearly: 4.25 is a quarter of the way from (4, 1) to (5,
    // 2), giving 1.25. Past either end the query clamps, but inside a gap it returns the zero
    // vector, which a caller can't tell from real ground at the origin.
    const GroundCase cases[] = {
        {-4.0f, {1, 1, 0}},  // left of the start: the start point itself, x included
        {1.0f, {1, 1, 0}},   // exactly the first point
        {1.5f, {1.5f, 1.5f, 0}},    {3.0f, {3, 3, 0}},   // shared point of chunks 0 and 1
        {3.5f, {3.5f, 2, 0}},                            // blend of 3 and 1
        {4.0f, {4, 1, 0}},                               // point shared by two segments
        {4.25f, {4.25f, 1.25f, 0}}, {5.5f, {0, 0, 0}},   // in the gap
        {8.0f, {8, 7, 0}},          {20.0f, {8, 7, 0}},  // right of the end: the end point
    };
    for (const GroundCase& c : cases)
        EXPECT_EQ(pool.GetFixedPosition(c.x), c.expected) << "x = " << c.x;
}

// Bool() supplies false and true, so each TEST_P above runs in both modes.
INSTANTIATE_TEST_SUITE_P(ScanAndSearch, ChunkPoolOrderTest, ::testing::Bool());

TEST_F(ChunkPoolTest, FixedPositionSkipsPairsOfEqualX) {
    // The pair (1, 1) and (1, 5) has no width, so blending across it would divide by zero.
    pool.InsertChunk({{0, 0, 0}, {1, 1, 0}, {1, 5, 0}, {2, 5, 0}}, 0, 1);
    EXPECT_EQ(pool.GetFixedPosition(0.5f), Vector3(0.5f, 0.5f, 0));
    // Both the rising segment and the flat one end or start at x = 1; the later one answers.
    EXPECT_EQ(pool.GetFixedPosition(1.0f), Vector3(1, 5, 0));
    EXPECT_EQ(pool.GetFixedPosition(1.5f), Vector3(1.5f, 5, 0));
}

// A chunk whose last points share their x: its last segment with an extent answers there.
TEST_F(ChunkPoolTest, FixedPositionAtAStepAtTheEnd) {
    pool.InsertChunk({{0, 0, 0}, {1, 1, 0}, {1, 3, 0}}, 0, 1);
    EXPECT_EQ(pool.GetFixedPosition(1.0f), Vector3(1, 1, 0));
    EXPECT_EQ(pool.GetFixedPosition(0.25f), Vector3(0.25f, 0.25f, 0));
}

// Points that turn back in x are walked, every matching segment answering in turn.
TEST_F(ChunkPoolTest, FixedPositionOverPointsThatTurnBack) {
    pool.InsertChunk({{0, 0, 0}, {2, 2, 0}, {1, 5, 0}, {3, 5, 0}}, 0, 1);
    EXPECT_FALSE(pool.GetStartChunk().pointsRise());
    EXPECT_EQ(pool.GetFixedPosition(1.5f), Vector3(1.5f, 5, 0));
    EXPECT_EQ(pool.GetFixedPosition(0.5f), Vector3(0.5f, 0.5f, 0));
}

TEST_F(ChunkPoolTest, StartAndEndPoints) {
    pool.InsertChunk(Flat(0, 3, 1, 2.0f), 0, 2);
    // Starts at (3, -3) where the first chunk ends at (3, 2), so mixing up the two chunks at their
    // common x would show in y.
    pool.InsertChunk(Ground(3, 6, 1, [](float x) { return -x; }), 1, 2);
    EXPECT_EQ(pool.GetStartPoint(), Vector2(0, 2));
    EXPECT_EQ(pool.GetEndPoint(), Vector2(6, -6));
    EXPECT_EQ(pool.GetChunkStartPoint(1), Vector2(3, -3));
    EXPECT_EQ(pool.GetChunkEndPoint(0), Vector2(3, 2));
}

TEST_F(ChunkPoolTest, DeleteByIndexAndByReference) {
    pool.InsertChunk(Flat(0, 3), 0, 3);
    pool.InsertChunk(Flat(3, 6), 1, 3);
    pool.InsertChunk(Flat(6, 9), 2, 3);
    Ref<SceneObject> middle = pool.chunks[1]->chunkObject;
    Chunk* last = pool.chunks[2].get();
    pool.DeleteChunk(1);
    ASSERT_EQ(pool.GetChunksCount(), 2);
    EXPECT_FALSE(middle);
    EXPECT_EQ(pool.chunks[1].get(), last);
    EXPECT_EQ(last->chunkIndex, 2);  // owners renumber, the pool does not
    Ref<SceneObject> lastObject = last->chunkObject;
    pool.DeleteChunk(*last);
    EXPECT_EQ(pool.GetChunksCount(), 1);
    EXPECT_FALSE(lastObject);
}

TEST_F(ChunkPoolTest, DeleteAllChunksDestroysEveryObject) {
    pool.InsertChunk(Flat(0, 3), 0, 2);
    pool.InsertChunk(Flat(3, 6), 1, 2);
    std::vector<Ref<SceneObject>> objects;
    for (auto& c : pool.chunks)
        objects.push_back(c->chunkObject);
    pool.DeleteAllChunks();
    EXPECT_EQ(pool.GetChunksCount(), 0);
    for (auto& o : objects)
        EXPECT_FALSE(o);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(ChunkPoolTest, DeletingAChunkDestroysTheClonesStandingOnIt) {
    pool.InsertChunk(Flat(0, 3), 0, 2);
    pool.InsertChunk(Flat(3, 6), 1, 2);
    // x = 1 lies on the first chunk and x = 4 on the second, so deleting slot 0 takes one clone
    // object and spares the other. The Clone instance itself stays, with a handle that has turned
    // false.
    Clone onFirst(data, pool, *rock, {1, 0, 0}, Quaternion::identity(), 0);
    Clone onSecond(data, pool, *rock, {4, 0, 0}, Quaternion::identity(), 0);
    pool.DeleteChunk(0);
    EXPECT_FALSE(onFirst.cloneObject);
    EXPECT_TRUE(onSecond.cloneObject);
}

TEST_F(ChunkPoolTest, MeshAndMaterialsFollowTheFaces) {
    // Steps of 0.25 over a width of 3 give 13 points, hence 12 segments and 12 quads along each
    // long face.
    pool.InsertChunk(Flat(0, 3, 0.25f), 0, 2);
    pool.InsertChunk(Flat(3, 6, 0.25f), 1, 2);
    const Chunk& first = *pool.chunks[0];
    const Chunk& last = *pool.chunks[1];
    ASSERT_NE(first.meshFilter->sharedMesh, nullptr);
    // Front, left end and top on the first chunk; front, right end and top on the last.
    EXPECT_EQ(MaterialNames(*first.chunkObject),
              (std::vector<std::string>{"Front", "Left", "Top"}));
    EXPECT_EQ(MaterialNames(*last.chunkObject),
              (std::vector<std::string>{"Front", "Right", "Top"}));
    // One submesh for each of the three materials listed above.
    EXPECT_EQ(first.meshFilter->sharedMesh->subMeshCount(), 3);
    // 12 quads of front and of top, one of the end face, 4 vertices each.
    EXPECT_EQ(first.meshFilter->sharedMesh->vertexCount(), 4 * (12 + 12 + 1));
}

// A chunk whose faces include ground shading tells every vertex how steep the ground is at its
// x and how high the ground line runs there; other chunks carry nothing extra.
TEST_F(ChunkPoolTest, GroundShadedChunksKnowTheSlopeAndTheGroundLine) {
    pool.InsertChunk(Flat(0, 3), 0, 2);
    EXPECT_TRUE(pool.chunks[0]->meshFilter->sharedMesh->uv2().empty());

    auto ground = std::make_shared<Material>("Ground");
    ground->shading = Shading::Terrain;
    TerrainMaterials::Current().Register(ground);
    data->top.material = AssetRef("Ground");
    // Flat to x = 2, then a 45-degree climb to x = 4, then a wall up to y = 6 at x = 4.
    std::vector<Vector3> pts{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 0}, {4, 6, 0}};
    pool.InsertChunk(pts, 1, 2);
    const Mesh& mesh = *pool.chunks[1]->meshFilter->sharedMesh;
    ASSERT_EQ(mesh.uv2().size(), mesh.vertices().size());
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        const Vector3& v = mesh.vertices()[i];
        const Vector2 s = mesh.uv2()[i];
        SCOPED_TRACE("vertex at x " + std::to_string(v.x));
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LE(s.x, 1.0f);
        if (v.x <= 1.0f) {
            EXPECT_FLOAT_EQ(s.x, 0.0f);
            EXPECT_FLOAT_EQ(s.y, 0.0f);
        } else if (std::fabs(v.x - 3.0f) < 1e-4f) {
            EXPECT_NEAR(s.x, std::sqrt(0.5f), 1e-3f);
            EXPECT_NEAR(s.y, 1.0f, 1e-4f);
        }
    }
}

TEST_F(ChunkPoolTest, UnregisteredMaterialLeavesAnEmptyEntry) {
    data->top.material = AssetRef("NoSuchMaterial");
    // Index 1 of 3 is neither the first nor the last chunk, so it has no end faces and only front
    // and top remain.
    pool.InsertChunk(Flat(0, 3), 1, 3);
    EXPECT_EQ(MaterialNames(*pool.chunks[0]->chunkObject), (std::vector<std::string>{
                                                               "Front",
                                                               "",
                                                           }));
}

TEST_F(ChunkPoolTest, UpdateRebuildsOnTheSameObject) {
    pool.InsertChunk(Flat(0, 3), 0, 1);
    Chunk& c = *pool.chunks[0];
    SceneObject* before = c.chunkObject.get();
    auto oldMesh = c.meshFilter->sharedMesh;
    c.Update(Flat(0, 3, 1, 2.0f), 0, 2);
    EXPECT_EQ(c.chunkObject.get(), before);
    EXPECT_NE(c.meshFilter->sharedMesh, oldMesh);
    EXPECT_EQ(c.chunksSize, 2);
    // Index 0 of 2: the right end face is gone.
    EXPECT_FALSE(HasMaterial(*c.chunkObject, "Right"));
    EXPECT_EQ(pool.GetFixedPosition(1.0f).y, 2.0f);
}

TEST_F(ChunkPoolTest, ColliderKindFollowsTheSetting) {
    data->collider = TerrainDataCea::Collider::ThreeD;
    auto grip = std::make_shared<PhysicsMaterial3D>();
    grip->name = "Grip3D";
    auto grip2D = std::make_shared<PhysicsMaterial2D>();
    grip2D->name = "Grip2D";
    TerrainMaterials::Current().Register(grip);
    TerrainMaterials::Current().Register(grip2D);
    data->physicMaterial = AssetRef("Grip3D");
    data->physicMaterial2D = AssetRef("Grip2D");

    pool.InsertChunk(Flat(0, 3, 0.5f), 0, 1);
    Chunk& c = *pool.chunks[0];
    SceneObject& go = *c.chunkObject;
    MeshCollider* mesh = LiveComponent<MeshCollider>(go);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->sharedMesh(), c.meshFilter->sharedMesh);
    EXPECT_EQ(mesh->sharedMaterial(), grip);
    EXPECT_EQ(LiveComponent<EdgeCollider2D>(go), nullptr);

    data->collider = TerrainDataCea::Collider::TwoD;
    c.Update(c.points, 0, 1);
    EdgeCollider2D* edge = LiveComponent<EdgeCollider2D>(go);
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->points().size(), 7u);
    EXPECT_EQ(edge->points()[6], Vector2(3, 0));
    EXPECT_EQ(edge->sharedMaterial(), grip2D);
    EXPECT_EQ(LiveComponent<MeshCollider>(go), nullptr);
    engine.Frame(0.0f);  // the engine removes components at the end of the frame
    EXPECT_EQ(go.GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(go.GetComponents<EdgeCollider2D>().size(), 1u);

    // Back and forth within one frame still leaves exactly one live collider.
    data->collider = TerrainDataCea::Collider::ThreeD;
    c.Update(c.points, 0, 1);
    data->collider = TerrainDataCea::Collider::TwoD;
    c.Update(c.points, 0, 1);
    engine.Frame(0.0f);
    EXPECT_EQ(go.GetComponents<EdgeCollider2D>().size(), 1u);
    EXPECT_EQ(go.GetComponent<MeshCollider>(), nullptr);
}

}  // namespace
}  // namespace gpr
