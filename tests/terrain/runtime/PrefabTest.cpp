/*
 * Exercises one template's clone list on two flat chunks: inserting, querying, reseating,
 * duplicating and deleting. Tests place clones at chosen x values, sometimes reshape the ground
 * under them, then compare the x values or heights that remain. Results are expected in insertion
 * order, so several tests place clones unsorted or delete from the middle. Objects are watched
 * through Ref handles, which turn false once the object is destroyed.
 */
#include "terrain/runtime/Prefab.h"

#include <gtest/gtest.h>

#include "TerrainTestWorld.h"

namespace gpr {
namespace {

using test::Flat;

// Flat ground over [0, 3] and [3, 6] and one template with clones at the given x.
class PrefabTest : public test::TerrainTestWorld {
  protected:
    PrefabTest() {
        pool.InsertChunk(Flat(0, 3), 0, 2);
        pool.InsertChunk(Flat(3, 6), 1, 2);
    }
    void Place(std::initializer_list<float> xs) {
        for (float x : xs)
            prefab.InsertClone({x, 0, 0}, Quaternion::identity(), 0);
    }
    static std::vector<float> Xs(const std::vector<Clone*>& clones) {
        std::vector<float> xs;
        for (const Clone* c : clones)
            xs.push_back(c->GetLocalPosition().x);
        return xs;
    }

    ChunkPool pool{data, root->transform()};
    Prefab prefab{data, pool, rock};
};

TEST_F(PrefabTest, MissingTemplateMakesNoClone) {
    Prefab none(data, pool, nullptr);
    // A null template is accepted quietly: the call returns and the list stays empty.
    none.InsertClone({1, 0, 0}, Quaternion::identity(), 0);
    EXPECT_TRUE(none.clones.empty());
}

TEST_F(PrefabTest, QueriesIncludeOrExcludeTheirEnds) {
    Place({5, 0, 3, 2, 4.5f, 6});
    // Chunk ranges include both ends, so 3 is in both chunks; the result keeps the order 0, 3, 2
    // in which they were placed.
    EXPECT_EQ(Xs(prefab.GetClonesInChunk(0)), (std::vector<float>{0, 3, 2}));
    EXPECT_EQ(Xs(prefab.GetClonesInChunk(1)), (std::vector<float>{5, 3, 4.5f, 6}));
    // Here the ends are left out: 2 and 5 both have clones and neither is returned.
    EXPECT_EQ(Xs(prefab.GetClonesBetween(2, 5)), (std::vector<float>{3, 4.5f}));
    EXPECT_TRUE(prefab.GetClonesOutside().empty());  // seating clamped every x
}

TEST_F(PrefabTest, OutsideFindsClonesPastEitherEnd) {
    Place({0.25f, 1, 4, 5});
    // The half step matters: Flat rounds the number of steps, so a step of 1 over 2.5 units would
    // give three steps and end at 3.5 instead of 3.
    pool.chunks[0]->Update(Flat(0.5f, 3, 0.5f), 0, 2);  // the terrain now starts at 0.5
    pool.chunks[1]->Update(Flat(3, 4.5f, 0.5f), 1, 2);  // and ends at 4.5
    EXPECT_EQ(Xs(prefab.GetClonesOutside()), (std::vector<float>{0.25f, 5}));
    prefab.AdjustClonesOutside();
    // Only the strays move, each to the nearest end: 0.25 to 0.5 and 5 to 4.5.
    EXPECT_EQ(Xs(prefab.GetAllClones()), (std::vector<float>{0.5f, 1, 4, 4.5f}));
}

TEST_F(PrefabTest, AdjustOnlyTheClonesOfTheQuery) {
    data->width = 4;
    Place({1, 4});
    pool.chunks[0]->Update(Flat(0, 3, 1, 1.0f), 0, 2);
    pool.chunks[1]->Update(Flat(3, 6, 1, 2.0f), 1, 2);
    prefab.AdjustClonesInChunk(0);
    EXPECT_FLOAT_EQ(prefab.clones[0]->GetLocalPosition().y, 1.0f);
    // The clone at 4 still has its old height although its ground is now at 2, because chunk 0
    // does not contain it.
    EXPECT_FLOAT_EQ(prefab.clones[1]->GetLocalPosition().y, 0.0f);
    prefab.AdjustClonesBetween(3.5f, 6);
    EXPECT_FLOAT_EQ(prefab.clones[1]->GetLocalPosition().y, 2.0f);
}

TEST_F(PrefabTest, DuplicateStandsOnTheSourceWithTheTemplateScale) {
    Prefab bushes(data, pool, bush);
    bushes.InsertClone({2, 0, 1}, Quaternion::Euler(0, 0, 45), 0.5f);
    Clone& source = *bushes.clones[0];
    // Changes the scale alone, so the copy's 2, 2, 2 can only come from the template and not from
    // the source's 5, 5, 5.
    source.Update(source.GetLocalPosition(), source.GetLocalRotation(), {5, 5, 5}, 0.5f);
    bushes.DuplicateClone(0);
    ASSERT_EQ(bushes.clones.size(), 2u);
    const Clone& copy = *bushes.clones[1];
    EXPECT_EQ(copy.GetLocalPosition(), source.GetLocalPosition());
    EXPECT_EQ(copy.GetLocalRotation(), source.GetLocalRotation());
    EXPECT_FLOAT_EQ(copy.offset, 0.5f);
    EXPECT_EQ(copy.GetLocalScale(), Vector3(2, 2, 2));
}

TEST_F(PrefabTest, DeletionsKeepTheOrderOfTheRest) {
    Place({1, 2, 3, 4, 5});
    Ref<SceneObject> second = prefab.clones[1]->cloneObject;
    prefab.DeleteClone(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Xs(prefab.GetAllClones()), (std::vector<float>{1, 3, 4, 5}));
    // After the first delete the list is 1, 3, 4, 5, so index 2 is the clone at 4.
    prefab.DeleteClone(*prefab.clones[2]);
    EXPECT_EQ(Xs(prefab.GetAllClones()), (std::vector<float>{1, 3, 5}));
    prefab.DeleteClonesBetween(1, 5);
    EXPECT_EQ(Xs(prefab.GetAllClones()), (std::vector<float>{1, 5}));
    // Collected first, because the emptied list no longer leads to the objects whose destruction
    // is checked.
    std::vector<Ref<SceneObject>> objects;
    for (auto& c : prefab.clones)
        objects.push_back(c->cloneObject);
    prefab.DeleteAllClones();
    EXPECT_TRUE(prefab.clones.empty());
    for (auto& o : objects)
        EXPECT_FALSE(o);
}

TEST_F(PrefabTest, ClonesWhoseObjectIsGoneMatchNoQuery) {
    Place({0.5f, 1});
    // Destroys the scene object directly, bypassing the prefab's own delete calls, so the queries
    // have to cope with a clone that has no object.
    DestroyNow(prefab.clones[0]->cloneObject.get());
    EXPECT_EQ(Xs(prefab.GetClonesInChunk(0)), (std::vector<float>{1}));
    // The range covers both 0.5 and 1, so a count of one shows that the clone without an object
    // was skipped.
    EXPECT_EQ(prefab.GetClonesBetween(-1, 10).size(), 1u);
}

}  // namespace
}  // namespace gpr
