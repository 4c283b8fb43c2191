/*
 * Pins the values that freshly constructed terrain asset structs start with, along with the
 * integers behind two enumerations, so that a changed initializer or a reordered enumerator fails
 * here. Each test builds its objects on the spot and reads their fields, with no engine or scene
 * set up. The last test also checks that an endless prefab entry and its caller hold one and the
 * same rule.
 */
#include <gtest/gtest.h>

#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/PrefabRule.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {
namespace {

TEST(TerrainAssetTypesTest, NewTerrainDataCea) {
    TerrainDataCea t;
    EXPECT_EQ(t.segmentsLength, 0.25f);
    EXPECT_EQ(t.width, 1.0f);
    EXPECT_EQ(t.height, 1.0f);
    EXPECT_FALSE(t.flatBotttom);
    for (const TerrainSide* side : {&t.front, &t.back, &t.left, &t.right, &t.top, &t.bottom}) {
        EXPECT_FALSE(side->enabled);
        EXPECT_TRUE(side->material.empty());
    }
    EXPECT_EQ(t.collider, TerrainDataCea::Collider::ThreeD);
    EXPECT_TRUE(t.physicMaterial.empty());
    EXPECT_TRUE(t.physicMaterial2D.empty());
    EXPECT_FALSE(t.cap.enabled);
    EXPECT_EQ(t.cap.width, 0.0f);
    // Exact comparison works because both sides are the same float; the double literal 0.1 would
    // not compare equal to it.
    EXPECT_EQ(t.cap.height, 0.1f);
    EXPECT_TRUE(t.cap.material.empty());
    EXPECT_TRUE(t.assetPath.empty());
    EXPECT_TRUE(t.extraFields.empty());
}

TEST(TerrainAssetTypesTest, StoredEnumerationNumbers) {
    EXPECT_EQ(static_cast<int32_t>(TerrainDataCea::Collider::TwoD), 0);
    EXPECT_EQ(static_cast<int32_t>(TerrainDataCea::Collider::ThreeD), 1);
    EXPECT_EQ(static_cast<int32_t>(ControlPointMode::Free), 0);
    EXPECT_EQ(static_cast<int32_t>(ControlPointMode::Aligned), 1);
    EXPECT_EQ(static_cast<int32_t>(ControlPointMode::Mirrored), 2);
}

TEST(TerrainAssetTypesTest, NewPrefabRuleInFieldOrder) {
    PrefabRule r;
    EXPECT_EQ(r.minRepeatDistance, 1.0f);
    EXPECT_EQ(r.maxRepeatDistance, 1.0f);
    EXPECT_EQ(r.minOffset, 0.0f);
    EXPECT_EQ(r.maxOffset, 0.0f);
    EXPECT_EQ(r.minPositionZ, 0.0f);
    EXPECT_EQ(r.maxPositionZ, 0.0f);
    EXPECT_FALSE(r.groupEnabled);
    EXPECT_EQ(r.minGroupSize, 2);
    EXPECT_EQ(r.maxGroupSize, 2);
    EXPECT_EQ(r.groupSpacing, 1.0f);
}

TEST(TerrainAssetTypesTest, NewNoiseDataIsFlat) {
    NoiseData n;
    EXPECT_EQ(n.seed, 0);
    EXPECT_EQ(n.frequency, 0.0f);
    EXPECT_EQ(n.amplitude, 0.0f);
}

// A fresh pool list can be walked straight away, while the spline and endless lists start as null
// and must be checked before they are dereferenced.
TEST(TerrainAssetTypesTest, PoolListsArePresentButSplineAndEndlessListsAbsent) {
    EXPECT_TRUE(PrefabPoolData().prefabsData.empty());
    EXPECT_TRUE(PrefabData().clonesData.empty());
    EXPECT_TRUE(PrefabData().prefabToClone.empty());
    EXPECT_EQ(SplineData().controlPoints, nullptr);
    EXPECT_EQ(SplineData().controlPointModes, nullptr);
    EXPECT_EQ(EndlessPrefabPoolData().endlessPrefabsData, nullptr);
}

TEST(TerrainAssetTypesTest, NewCloneDataHoldsZeros) {
    CloneData c;
    EXPECT_EQ(c.position, Vector3::zero());
    EXPECT_EQ(c.scale, Vector3::zero());
    EXPECT_EQ(c.offset, 0.0f);
    // All four components are zero, whereas the identity quaternion has w = 1, so a fresh clone
    // holds no usable rotation until one is assigned.
    EXPECT_EQ(c.rotation.x, 0.0f);
    EXPECT_EQ(c.rotation.y, 0.0f);
    EXPECT_EQ(c.rotation.z, 0.0f);
    EXPECT_EQ(c.rotation.w, 0.0f);
}

TEST(TerrainAssetTypesTest, EndlessPrefabDataSharesItsRule) {
    auto rule = std::make_shared<PrefabRule>();
    EndlessPrefabData entry(AssetRef("Coin"), rule);
    EXPECT_EQ(entry.prefabToClone.name, "Coin");
    // Compares addresses, so an equal copy of the rule would fail; the write below must then show
    // through the entry.
    EXPECT_EQ(entry.prefabRule, rule);
    rule->groupSpacing = 4.0f;
    EXPECT_EQ(entry.prefabRule->groupSpacing, 4.0f);

    EndlessPrefabData empty;
    EXPECT_TRUE(empty.prefabToClone.empty());
    EXPECT_EQ(empty.prefabRule, nullptr);
}

}  // namespace
}  // namespace gpr
