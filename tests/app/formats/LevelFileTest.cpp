/*
 * Exercises the reading of a level folder by writing its four JSON files to a temporary folder and
 * calling LoadLevel with the expected level number. The JSON builders give a set that reads
 * cleanly, Files holds one copy of it, and a test alters its own copy before WriteLevel saves all
 * four, so a refusal comes from that one change. The builders depend on each other's numbers: the
 * finish is at 150, the ground runs from 0 to 200 and the dip lies between 60 and 90. The last two
 * tests go on to the terrain copies and the ground profile made from a loaded level.
 */
#include "app/formats/LevelFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/assets/TempFolder.h"

namespace gpr {
namespace {

using nlohmann::ordered_json;

// A small level that reads cleanly: flat ground with a flooded dip, a slow zone and a car.
ordered_json LevelJson() {
    // Everything here is placed against the spline: the water from 62 to 88 lies within the dip,
    // its surface at -1 is 4 above the bed at -5, and the slow zone and the car stand on flat
    // ground before the finish at 150. LevelCompleted is 1 because the tests pass 1 to LoadLevel,
    // which refuses a file carrying another level's number.
    return ordered_json::parse(R"({
      "type": "Level", "levelLength": 150.0, "LevelCompleted": 1, "NextLevelUnlock": 2,
      "NextLevelScene": 2, "startX": 5.0,
      "slowZones": [{"from": 100.0, "to": 110.0}],
      "water": [{"from": 62.0, "to": 88.0, "surface": -1.0}],
      "obstacleCars": [120.0]
    })");
}

// Cubic curves that share their end points: 5 curves need 3 * 5 + 1 = 16 control points, and the
// modes number one per shared or outer end, 5 + 1 = 6. Adding a curve therefore means three more
// points and one more mode. The points sit at thirds of each curve's x range, as in 60, 63.33,
// 66.67, 70, so x advances evenly along a curve and never turns back.
ordered_json SplineJson() {
    return ordered_json::parse(R"({
      "type": "SplineData",
      "controlPoints": [[0, 0, 0], [20, 0, 0], [40, 0, 0], [60, 0, 0],
                        [63.33, 0, 0], [66.67, -5, 0], [70, -5, 0],
                        [73.33, -5, 0], [76.67, -5, 0], [80, -5, 0],
                        [83.33, -5, 0], [86.67, 0, 0], [90, 0, 0],
                        [126.67, 0, 0], [163.33, 0, 0], [200, 0, 0]],
      "controlPointModes": [0, 1, 1, 1, 1, 0]
    })");
}

// A side that is switched off may have a null material and the file still reads. The bad cases
// push segmentsLength and collider out of their accepted values, so 0.25 and 0 have to stay
// acceptable here.
ordered_json TerrainJson() {
    return ordered_json::parse(R"({
      "type": "TerrainDataCea", "segmentsLength": 0.25, "width": 2.0, "height": 30.0,
      "flatBotttom": true,
      "front": {"enabled": true, "material": "TerrainDirt"},
      "back": {"enabled": false, "material": null},
      "left": {"enabled": true, "material": "TerrainDirt"},
      "right": {"enabled": true, "material": "TerrainDirt"},
      "top": {"enabled": true, "material": "TerrainGrass"},
      "bottom": {"enabled": false, "material": null},
      "collider": 0, "physicMaterial": null, "physicMaterial2D": "GroundGrip",
      "cap": {"enabled": true, "width": 0.0, "height": 0.15, "material": "TerrainGrassEdge"}
    })");
}

// One clone is enough to give the bad cases a full path to break, prefabsData[0].clonesData[0].
// Its height of 1.2 matches its offset because the ground at x = 30 is at 0.
ordered_json PrefabsJson() {
    return ordered_json::parse(R"({
      "type": "PrefabPoolData",
      "prefabsData": [{"prefabToClone": "Coin", "clonesData": [
        {"position": [30, 1.2, 0.5], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1], "offset": 1.2}
      ]}]
    })");
}

// The default member values make a plain {} a complete good level, and each instance owns its
// JSON, so edits in one case can't leak into the next.
struct Files {
    ordered_json level = LevelJson();
    ordered_json spline = SplineJson();
    ordered_json terrain = TerrainJson();
    ordered_json prefabs = PrefabsJson();
};

// Writes the whole set each time, so a second call on the same folder replaces whatever an earlier
// case left there.
void WriteLevel(const test::TempFolder& dir, const Files& f) {
    dir.Write(kLevelFileName, f.level.dump(2));
    dir.Write(kLevelSplineFileName, f.spline.dump(2));
    dir.Write(kLevelTerrainFileName, f.terrain.dump(2));
    dir.Write(kLevelPrefabsFileName, f.prefabs.dump(2));
}

// The numbers compared with EXPECT_EQ are exact in a float, so no tolerance is needed. The sizes
// and pointers are asserted first, since indexing an empty list or following a null pointer would
// crash the test instead of failing it.
TEST(LevelFileTest, ReadsEveryFieldOfAGoodLevel) {
    test::TempFolder dir;
    WriteLevel(dir, {});
    auto level = LoadLevel(dir.path(), 1);
    ASSERT_TRUE(level) << level.error();
    const LevelDefinition& l = level.value();
    EXPECT_EQ(l.levelLength, 150.0f);
    EXPECT_EQ(l.LevelCompleted, 1);
    EXPECT_EQ(l.NextLevelUnlock, 2);
    EXPECT_EQ(l.NextLevelScene, 2);
    EXPECT_EQ(l.startX, 5.0f);
    ASSERT_EQ(l.slowZones.size(), 1u);
    EXPECT_EQ(l.slowZones[0].from, 100.0f);
    EXPECT_EQ(l.slowZones[0].to, 110.0f);
    ASSERT_EQ(l.water.size(), 1u);
    EXPECT_EQ(l.water[0].surface, -1.0f);
    ASSERT_EQ(l.obstacleCars.size(), 1u);
    EXPECT_EQ(l.obstacleCars[0], 120.0f);
    ASSERT_TRUE(l.spline && l.spline->controlPoints);
    EXPECT_EQ(l.spline->controlPoints->size(), 16u);
    ASSERT_EQ(l.prefabs->prefabsData.size(), 1u);
    EXPECT_EQ(l.theme, LevelTheme::Grass) << "no theme named: level 1's";
}

// A named theme holds; without one a level takes the theme of its number.
TEST(LevelFileTest, TheThemeIsReadOrFollowsTheLevelNumber) {
    test::TempFolder dir;
    Files f;
    // Snow differs from the Grass that level 1 gets by default, so the result can only come from
    // the file.
    f.level["theme"] = "snow";
    WriteLevel(dir, f);
    auto named = LoadLevel(dir.path(), 1);
    ASSERT_TRUE(named) << named.error();
    EXPECT_EQ(named.value().theme, LevelTheme::Snow);
    for (auto [n, theme] : {std::pair{3, LevelTheme::Grass}, std::pair{5, LevelTheme::Desert},
                            std::pair{8, LevelTheme::Snow}, std::pair{10, LevelTheme::Night}}) {
        // A fresh set has no theme field, and writing it over the folder removes the "snow" of the
        // step above.
        Files plain;
        // The number in the file has to match the one passed to LoadLevel, so both are set to n;
        // otherwise the level would be refused before its theme could be compared.
        plain.level["LevelCompleted"] = n;
        WriteLevel(dir, plain);
        auto level = LoadLevel(dir.path(), n);
        ASSERT_TRUE(level) << level.error();
        EXPECT_EQ(level.value().theme, theme) << n;
    }
}

// The file lists 120 to 130 before 100 to 110. The zones are apart, so only their order is
// unusual: the level has to load, with the zone from 100 first.
TEST(LevelFileTest, ZonesComeSortedWhateverTheFileOrder) {
    test::TempFolder dir;
    Files f;
    f.level["slowZones"] = ordered_json::parse(R"([{"from": 120, "to": 130},
                                                   {"from": 100, "to": 110}])");
    WriteLevel(dir, f);
    auto level = LoadLevel(dir.path(), 1);
    ASSERT_TRUE(level) << level.error();
    ASSERT_EQ(level.value().slowZones.size(), 2u);
    EXPECT_EQ(level.value().slowZones[0].from, 100.0f);
    EXPECT_EQ(level.value().slowZones[1].from, 120.0f);
}

// Each case breaks one thing; the level is refused with one message naming the file and field.
struct BadCase {
    const char* what;
    // Applied to a fresh good set just before it is written, so it should break one thing only.
    std::function<void(Files&)> breakIt;
    const char* file;
    // Looked for as a part of the message, so a list entry is given with its index and, where one
    // value is at fault, its member, as in slowZones[0].to.
    const char* field;
};

TEST(LevelFileTest, ABrokenFileIsRefusedNamingTheFileAndTheField) {
    const std::vector<BadCase> cases = {
        {"levelLength missing", [](Files& f) { f.level.erase("levelLength"); }, kLevelFileName,
         "levelLength"},
        {"levelLength a text", [](Files& f) { f.level["levelLength"] = "long"; }, kLevelFileName,
         "levelLength"},
        {"levelLength huge", [](Files& f) { f.level["levelLength"] = 1e9; }, kLevelFileName,
         "levelLength"},
        {"levelLength too short", [](Files& f) { f.level["levelLength"] = 10.0; }, kLevelFileName,
         "levelLength"},
        {"finish beyond the ground", [](Files& f) { f.level["levelLength"] = 190.0; },
         kLevelSplineFileName, "controlPoints"},
        {"another level's number", [](Files& f) { f.level["LevelCompleted"] = 2; }, kLevelFileName,
         "LevelCompleted"},
        {"LevelCompleted fractional", [](Files& f) { f.level["LevelCompleted"] = 1.5; },
         kLevelFileName, "LevelCompleted"},
        {"NextLevelUnlock negative", [](Files& f) { f.level["NextLevelUnlock"] = -1; },
         kLevelFileName, "NextLevelUnlock"},
        {"NextLevelScene out of range", [](Files& f) { f.level["NextLevelScene"] = 99; },
         kLevelFileName, "NextLevelScene"},
        {"startX before the ground", [](Files& f) { f.level["startX"] = -3.0; }, kLevelFileName,
         "startX"},
        {"startX at the finish", [](Files& f) { f.level["startX"] = 150.0; }, kLevelFileName,
         "startX"},
        {"type wrong", [](Files& f) { f.level["type"] = "Car"; }, kLevelFileName, "type"},
        {"unknown theme", [](Files& f) { f.level["theme"] = "lava"; }, kLevelFileName, "theme"},
        {"theme not a name", [](Files& f) { f.level["theme"] = 2; }, kLevelFileName, "theme"},
        {"unknown field", [](Files& f) { f.level["bonus"] = 3; }, kLevelFileName, "bonus"},
        {"slowZones not a list", [](Files& f) { f.level["slowZones"] = 3; }, kLevelFileName,
         "slowZones"},
        {"slowZones missing", [](Files& f) { f.level.erase("slowZones"); }, kLevelFileName,
         "slowZones"},
        {"slow zones overlap",
         [](Files& f) {
             // The second zone starts at 105, before the first ends at 110, and the message has to
             // blame the later one, index 1.
             f.level["slowZones"] =
                 ordered_json::parse(R"([{"from": 100, "to": 110}, {"from": 105, "to": 120}])");
         },
         kLevelFileName, "slowZones[1]"},
        {"slow zones touch",
         [](Files& f) {
             // Sharing the single point 110 counts as a clash too, so neighbouring zones need a
             // gap between them.
             f.level["slowZones"] =
                 ordered_json::parse(R"([{"from": 100, "to": 110}, {"from": 110, "to": 120}])");
         },
         kLevelFileName, "slowZones[1]"},
        {"slow zone backwards", [](Files& f) { f.level["slowZones"][0]["to"] = 90.0; },
         kLevelFileName, "slowZones[0].to"},
        {"slow zone without its end", [](Files& f) { f.level["slowZones"][0].erase("to"); },
         kLevelFileName, "slowZones[0].to"},
        {"slow zone past the finish", [](Files& f) { f.level["slowZones"][0]["to"] = 1000.0; },
         kLevelFileName, "slowZones[0].to"},
        {"slow zone with an unknown field",
         [](Files& f) { f.level["slowZones"][0]["height"] = 3.0; }, kLevelFileName,
         "slowZones[0].height"},
        {"slow zone not an object", [](Files& f) { f.level["slowZones"][0] = 7; }, kLevelFileName,
         "slowZones[0]"},
        {"water under the ground", [](Files& f) { f.level["water"][0]["surface"] = -6.0; },
         kLevelFileName, "water[0].surface"},
        {"too many water zones",
         [](Files& f) {
             ordered_json many = ordered_json::array();
             // The inclusive bound makes one zone more than the limit. Each is half a unit long
             // with half a unit free after it, 0 to 0.5 and then 1 to 1.5, so none of them overlap
             // or touch.
             for (int i = 0; i <= kMaxLevelZones; ++i)
                 many.push_back({{"from", i}, {"to", i + 0.5}, {"surface", 10}});
             f.level["water"] = many;
         },
         kLevelFileName, "water"},
        {"car past the finish", [](Files& f) { f.level["obstacleCars"][0] = 1000.0; },
         kLevelFileName, "obstacleCars[0]"},
        {"car on the start", [](Files& f) { f.level["obstacleCars"][0] = 6.0; }, kLevelFileName,
         "obstacleCars[0]"},
        {"car not a number", [](Files& f) { f.level["obstacleCars"][0] = "x"; }, kLevelFileName,
         "obstacleCars[0]"},
        {"ground folds back", [](Files& f) { f.spline["controlPoints"][2][0] = 10.0; },
         kLevelSplineFileName, "controlPoints[2]"},
        {"ground far away", [](Files& f) { f.spline["controlPoints"][5][1] = 1e7; },
         kLevelSplineFileName, "controlPoints[5]"},
        {"ground not starting at 0", [](Files& f) { f.spline["controlPoints"][0][0] = -1.0; },
         kLevelSplineFileName, "controlPoints[0]"},
        {"half a curve",
         [](Files& f) { f.spline["controlPoints"].erase(f.spline["controlPoints"].size() - 1); },
         kLevelSplineFileName, "controlPoints"},
        {"modes missing one", [](Files& f) { f.spline["controlPointModes"].erase(0); },
         kLevelSplineFileName, "controlPointModes"},
        {"too many ground points", [](Files& f) { f.terrain["segmentsLength"] = 0.05; },
         kLevelSplineFileName, "controlPoints"},
        {"3D collider", [](Files& f) { f.terrain["collider"] = 1; }, kLevelTerrainFileName,
         "collider"},
        {"ground points too close", [](Files& f) { f.terrain["segmentsLength"] = 0.001; },
         kLevelTerrainFileName, "segmentsLength"},
        {"clone far away",
         [](Files& f) { f.prefabs["prefabsData"][0]["clonesData"][0]["position"][0] = 1e9; },
         kLevelPrefabsFileName, "prefabsData[0].clonesData[0].position"},
        {"clone scaled up",
         [](Files& f) { f.prefabs["prefabsData"][0]["clonesData"][0]["scale"][1] = 1e6; },
         kLevelPrefabsFileName, "prefabsData[0].clonesData[0].scale"},
    };
    for (const BadCase& c : cases) {
        // Names the case in any failure below, which would otherwise show only the shared lines of
        // the loop.
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        Files f;
        // A long flat stretch makes "too many ground points" count many points cheaply.
        if (std::string(c.what) == "too many ground points") {
            // The last curve now runs from 90 to 15000 with its x values still rising, so the
            // ground doesn't fold back. At a spacing of 0.05 that is about 300,000 points, where
            // the usual 200 units would give only about 4,000. The spacing itself is accepted,
            // which is why this case expects the spline file to be named and not the terrain file.
            f.spline["controlPoints"][15][0] = 15000.0;
            f.spline["controlPoints"][14][0] = 10000.0;
            f.spline["controlPoints"][13][0] = 5000.0;
        }
        c.breakIt(f);
        WriteLevel(dir, f);
        auto level = LoadLevel(dir.path(), 1);
        ASSERT_FALSE(level);
        // The full path in this case's own folder is expected, not just the file's name.
        EXPECT_NE(level.error().find(dir.File(c.file)), std::string::npos) << level.error();
        EXPECT_NE(level.error().find(c.field), std::string::npos) << level.error();
    }
}

// Every number field of the table is held to its bound on both sides: a step past either is
// refused, naming the level file and the field.
TEST(LevelFileTest, EveryNumberFieldIsHeldToItsBoundOnBothSides) {
    LevelDefinition read;
    // A bound may depend on values already read, as startX must lie before the finish, so the
    // length is filled in from the good level before any bound is asked for.
    read.levelLength = LevelJson()["levelLength"].get<float>();
    for (const LevelField& f : kLevelFields) {
        const LevelFieldBound b = f.bound(read, 1);
        // The member pointer's type tells whole-number fields from the others. Those step by 1 and
        // are written as JSON integers, because a fraction such as 1.5 is refused for not being
        // whole and would say nothing about the bound.
        const bool whole = std::holds_alternative<int LevelDefinition::*>(f.member);
        const float step = whole ? 1.0f : 0.5f;
        for (float value : {b.lo - step, b.hi + step}) {
            test::TempFolder dir;
            Files files;
            if (whole)
                files.level[std::string(f.name)] = static_cast<int>(value);
            else
                files.level[std::string(f.name)] = value;
            WriteLevel(dir, files);
            auto level = LoadLevel(dir.path(), 1);
            ASSERT_FALSE(level) << f.name << " = " << value;
            EXPECT_NE(level.error().find(kLevelFileName), std::string::npos) << level.error();
            // The colon ends the field's name in the message, so a longer name that merely begins
            // the same way doesn't count. A changed levelLength can also put zones or cars past
            // the finish, yet the message must still name levelLength.
            EXPECT_NE(level.error().find(std::string(f.name) + ":"), std::string::npos)
                << f.name << " = " << value << ": " << level.error();
        }
    }
}

TEST(LevelFileTest, AMissingOrUnreadableFileIsRefusedNamingIt) {
    for (const char* name :
         {kLevelFileName, kLevelSplineFileName, kLevelTerrainFileName, kLevelPrefabsFileName}) {
        SCOPED_TRACE(name);
        test::TempFolder dir;
        WriteLevel(dir, {});
        // The other three files stay good, so the message has to single out this one.
        std::filesystem::remove(dir.File(name));
        auto missing = LoadLevel(dir.path(), 1);
        ASSERT_FALSE(missing);
        EXPECT_NE(missing.error().find(dir.File(name)), std::string::npos) << missing.error();

        // Puts the removed file back with text that isn't valid JSON, so the same path is now
        // found but can't be parsed.
        dir.Write(name, "{ not json");
        auto garbled = LoadLevel(dir.path(), 1);
        ASSERT_FALSE(garbled);
        EXPECT_NE(garbled.error().find(dir.File(name)), std::string::npos) << garbled.error();
    }
}

TEST(LevelFileTest, FreshTerrainAssetsAreCopiesWithoutAFile) {
    test::TempFolder dir;
    WriteLevel(dir, {});
    auto level = LoadLevel(dir.path(), 1);
    ASSERT_TRUE(level) << level.error();
    LevelTerrainAssets a = FreshTerrainAssets(level.value());
    LevelTerrainAssets b = FreshTerrainAssets(level.value());
    // Comparing addresses shows that neither build shares its points with the level or with the
    // other build; the equal contents are checked separately below.
    EXPECT_NE(a.spline->controlPoints.get(), level.value().spline->controlPoints.get());
    EXPECT_NE(a.spline->controlPoints.get(), b.spline->controlPoints.get());
    EXPECT_EQ(*a.spline->controlPoints, *level.value().spline->controlPoints);
    EXPECT_TRUE(a.terrain->assetPath.empty());
    EXPECT_TRUE(a.spline->assetPath.empty());
    EXPECT_TRUE(a.prefabs->assetPath.empty());
    // Editing one build's copy leaves the level as it was read.
    (*a.spline->controlPoints)[3].y = 7.0f;
    // Point 3 is (60, 0, 0) in the builder's spline, so a height of 0 means the 7 written to the
    // copy didn't reach the level.
    EXPECT_EQ((*level.value().spline->controlPoints)[3].y, 0.0f);
}

TEST(LevelFileTest, GroundProfileFollowsTheSampledSpline) {
    test::TempFolder dir;
    WriteLevel(dir, {});
    auto level = LoadLevel(dir.path(), 1);
    ASSERT_TRUE(level) << level.error();
    // The profile samples the spline every 0.25 units, so heights and slopes are compared with a
    // tolerance. The points checked on the flat, at 30 and 75, lie well inside level curves at 0
    // and -5.
    GroundProfile g(*level.value().spline, 0.25f);
    EXPECT_FLOAT_EQ(g.startX(), 0.0f);
    EXPECT_FLOAT_EQ(g.endX(), 200.0f);
    EXPECT_NEAR(g.HeightAt(30.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(g.HeightAt(75.0f), -5.0f, 1e-4f);
    EXPECT_NEAR(g.SlopeAt(30.0f), 0.0f, 1e-3f);
    // Halfway down, at x = 65, the curve drops 0.75 per unit, an angle of about -37 degrees. The
    // climb at 85 mirrors it, so the limits of 20 leave ample room for sampling.
    EXPECT_LT(g.SlopeAt(65.0f), -20.0f);  // down into the dip
    EXPECT_GT(g.SlopeAt(85.0f), 20.0f);   // and out of it
    // The range covers the whole dip with both rims, so the lowest value is the bed at -5 and the
    // highest the level ground at 0.
    EXPECT_NEAR(g.MinHeight(60.0f, 90.0f), -5.0f, 1e-4f);
    EXPECT_NEAR(g.MaxHeight(60.0f, 90.0f), 0.0f, 1e-4f);
    // Beyond the ends the end heights hold.
    EXPECT_NEAR(g.HeightAt(-10.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(g.HeightAt(500.0f), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace gpr
