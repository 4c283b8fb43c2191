/*
 * Checks which clones the pool-wide queries, deletes and adjustments reach, using two flat chunks
 * that meet at x = 3. The fixture lays the ground before it inserts any clones, because clones are
 * seated on that ground. Most tests then act through the pool and compare name-and-x labels, so a
 * wrong order fails as surely as a wrong member. A rock and a bush both stand on the shared
 * boundary, where chunk, range and parent lookups give different answers.
 */
#include "terrain/runtime/PrefabPool.h"

#include <gtest/gtest.h>

#include "TerrainTestWorld.h"

namespace gpr {
namespace {

using test::Flat;

// Flat ground over [0, 3] and [3, 6]; rocks at 1, 3, 5 and bushes at 3, 4.
class PrefabPoolTest : public test::TerrainTestWorld {
  protected:
    PrefabPoolTest() {
        pool.InsertChunk(Flat(0, 3), 0, 2);
        pool.InsertChunk(Flat(3, 6), 1, 2);
        // The reference is used up before the next InsertPrefab, so the setup does not depend on
        // it surviving growth of the template list.
        Prefab& rocks = prefabs.InsertPrefab(rock);
        for (float x : {1.0f, 3.0f, 5.0f})
            rocks.InsertClone({x, 0, 0}, Quaternion::identity(), 0);
        Prefab& bushes = prefabs.InsertPrefab(bush);
        for (float x : {3.0f, 4.0f})
            bushes.InsertClone({x, 0, 0}, Quaternion::identity(), 0);
    }
    // "Rock@1"-style labels of clones, in list order.
    static std::vector<std::string> Labels(const std::vector<Clone*>& clones) {
        std::vector<std::string> out;
        for (const Clone* c : clones) {
            // Cuts the name at its first '('; with none, find gives npos and the whole name stays.
            std::string name = c->cloneObject->name.substr(0, c->cloneObject->name.find('('));
            // The cast truncates, so x = 4.5 would read "@4"; the labels identify clones only
            // while they stand at whole x values.
            out.push_back(name + "@" + std::to_string(static_cast<int>(c->GetLocalPosition().x)));
        }
        return out;
    }

    // Declared before prefabs, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    ChunkPool pool{data, root->transform()};
    PrefabPool prefabs{data, pool};
};

TEST_F(PrefabPoolTest, QueriesConcatenateTemplateByTemplate) {
    using L = std::vector<std::string>;
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClones()),
              (L{"Rock@1", "Rock@3", "Rock@5", "Bush@3", "Bush@4"}));
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClonesInChunk(0)), (L{"Rock@1", "Rock@3", "Bush@3"}));
    // The clones at 3 appear here and in chunk 0 as well. Bush@3 follows Rock@5 because the order
    // is by template, not by x.
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClonesInChunk(1)),
              (L{"Rock@3", "Rock@5", "Bush@3", "Bush@4"}));
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClonesBetween(3, 5)), (L{"Bush@4"}));
}

// One delete and the clones it leaves: a chunk's clones include those on both its ends;
// "between" leaves out the ends themselves.
struct DeleteCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*remove)(PrefabPool&);
    std::vector<std::string> left;
};

class PrefabPoolDeleteTest : public PrefabPoolTest,
                             public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PrefabPoolDeleteTest, TakesExactlyItsClones) {
    // Each case gets a fresh fixture, so every delete starts from all five clones.
    GetParam().remove(prefabs);
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClones()), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Deletes, PrefabPoolDeleteTest,
    ::testing::Values(DeleteCase{"InChunk0",
                                 [](PrefabPool& p) { p.DeleteAllPrefabClonesInChunk(0); },
                                 {"Rock@5", "Bush@4"}},
                      DeleteCase{"InChunk1",
                                 [](PrefabPool& p) { p.DeleteAllPrefabClonesInChunk(1); },
                                 {"Rock@1"}},
                      DeleteCase{"Between1And5",
                                 [](PrefabPool& p) { p.DeleteAllPrefabClonesBetween(1, 5); },
                                 {"Rock@1", "Rock@5"}},
                      DeleteCase{"Between3And5",
                                 [](PrefabPool& p) { p.DeleteAllPrefabClonesBetween(3, 5); },
                                 {"Rock@1", "Rock@3", "Rock@5", "Bush@3"}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(PrefabPoolTest, AdjustInChunkReseatsOnlyThatChunksClones) {
    // Changing the ground leaves the clones where they were; x = 1 still being at height 0 at the
    // end depends on that.
    pool.chunks[0]->Update(Flat(0, 3, 1, 1.0f), 0, 2);
    pool.chunks[1]->Update(Flat(3, 6, 1, 2.0f), 1, 2);
    prefabs.AdjustAllPrefabClonesInChunk(1);
    // x = 1 is not in chunk 1 and keeps its old height; x = 3 is, but the ground there is the
    // lower chunk's.
    auto expectedY = [](float x) { return x < 2 ? 0.0f : (x == 3 ? 1.0f : 2.0f); };
    for (Clone* c : prefabs.GetAllPrefabClones()) {
        Vector3 p = c->GetLocalPosition();
        EXPECT_FLOAT_EQ(p.y, expectedY(p.x)) << "x = " << p.x;
    }
}

TEST_F(PrefabPoolTest, DeletingClonesKeepsTemplatesDeletingPrefabsEmptiesThePool) {
    // Taken before the delete, since the list that leads to the object is empty afterwards.
    Ref<SceneObject> first = prefabs.prefabs[0]->clones[0]->cloneObject;
    prefabs.DeleteAllPrefabClones();
    ASSERT_EQ(prefabs.prefabs.size(), 2u);
    EXPECT_TRUE(prefabs.prefabs[0]->clones.empty());
    EXPECT_TRUE(prefabs.prefabs[1]->clones.empty());
    // The Ref tests false with no frame run in between, so the object must be gone as soon as the
    // delete returns.
    EXPECT_FALSE(first);
    prefabs.DeleteAllPrefabs();
    EXPECT_TRUE(prefabs.prefabs.empty());
}

TEST_F(PrefabPoolTest, DeletePrefabTakesItsClones) {
    Ref<SceneObject> rockObject = prefabs.prefabs[0]->clones[0]->cloneObject;
    prefabs.DeletePrefab(0);
    ASSERT_EQ(prefabs.prefabs.size(), 1u);
    // The rocks were inserted first, so removing index 0 moves the bushes down into it.
    EXPECT_EQ(prefabs.prefabs[0]->prefabToClone, bush);
    EXPECT_FALSE(rockObject);
}

TEST_F(PrefabPoolTest, ClonesUnderAChunkObject) {
    SceneObject& second = *pool.chunks[1]->chunkObject;
    // Goes by parent object, not by x range: the clones at 3 hang under the first chunk's object
    // and are missing here, although GetAllPrefabClonesInChunk(1) lists them.
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClonesUnder(second)),
              (std::vector<std::string>{"Rock@5", "Bush@4"}));
    prefabs.DeleteAllPrefabClonesUnder(second);
    EXPECT_EQ(Labels(prefabs.GetAllPrefabClones()),
              (std::vector<std::string>{"Rock@1", "Rock@3", "Bush@3"}));
    EXPECT_EQ(second.transform().childCount(), 0);
}

}  // namespace
}  // namespace gpr
