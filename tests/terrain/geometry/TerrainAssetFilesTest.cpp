/*
 * Tests that terrain assets survive being saved as JSON and loaded again, and that unusable data
 * is refused with a message naming the file and the field. The fixture's round trip saves, loads
 * and saves once more in a temporary folder, so both the values and the bytes can be compared. A
 * table of bad files then takes a valid saved asset, spoils its JSON or deletes it, and expects
 * one exact message from the load. The remaining tests cover rules shared by reference between
 * files, text that is not proper JSON, and the sample data.
 */
#include "terrain/geometry/TerrainAssetFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/assets/AssetJson.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "terrain/geometry/TerrainLimits.h"

namespace gpr {
namespace {

using test::TempFolder;
using Files = TerrainAssetFiles;

// Comparing bytes tells -0.0 from 0.0, which == treats as equal, so a sign lost in the file shows
// up. Use it only for types without padding, such as float or a struct of floats, because padding
// bytes may differ between equal values.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Both arguments must have the same type, as SameBits deduces one T from the two. The # operator
// puts the source text of each expression into the failure message, since raw bytes would say
// little.
#define EXPECT_BITS(a, b) EXPECT_TRUE(SameBits(a, b)) << #a << " differs from " << #b

// The ExpectSame overloads compare field by field, which finds what RoundTrip's file comparison
// cannot: a field that Save leaves out is missing from both files, so the files still match. A new
// field in an asset type therefore needs a line in its overload too.
void ExpectSame(const TerrainSide& a, const TerrainSide& b) {
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.material, b.material);
    EXPECT_EQ(a.extraFields, b.extraFields);
}

// Floats are compared by their bits, flags and references by ==, and the six sides go through the
// overload above. The asset's path is not compared here; RoundTrip checks it.
void ExpectSame(const TerrainDataCea& a, const TerrainDataCea& b) {
    EXPECT_BITS(a.segmentsLength, b.segmentsLength);
    EXPECT_BITS(a.width, b.width);
    EXPECT_BITS(a.height, b.height);
    EXPECT_EQ(a.flatBotttom, b.flatBotttom);
    ExpectSame(a.front, b.front);
    ExpectSame(a.back, b.back);
    ExpectSame(a.left, b.left);
    ExpectSame(a.right, b.right);
    ExpectSame(a.top, b.top);
    ExpectSame(a.bottom, b.bottom);
    EXPECT_EQ(a.collider, b.collider);
    EXPECT_EQ(a.physicMaterial, b.physicMaterial);
    EXPECT_EQ(a.physicMaterial2D, b.physicMaterial2D);
    EXPECT_EQ(a.cap.enabled, b.cap.enabled);
    EXPECT_BITS(a.cap.width, b.cap.width);
    EXPECT_BITS(a.cap.height, b.cap.height);
    EXPECT_EQ(a.cap.material, b.cap.material);
    EXPECT_EQ(a.extraFields, b.extraFields);
}

// The path is left out on purpose of use: the endless pool test compares a rule loaded from a
// copied folder with the original, and those two have different files but must have equal values.
void ExpectSame(const PrefabRule& a, const PrefabRule& b) {
    EXPECT_BITS(a.minRepeatDistance, b.minRepeatDistance);
    EXPECT_BITS(a.maxRepeatDistance, b.maxRepeatDistance);
    EXPECT_BITS(a.minOffset, b.minOffset);
    EXPECT_BITS(a.maxOffset, b.maxOffset);
    EXPECT_BITS(a.minPositionZ, b.minPositionZ);
    EXPECT_BITS(a.maxPositionZ, b.maxPositionZ);
    EXPECT_EQ(a.groupEnabled, b.groupEnabled);
    EXPECT_EQ(a.minGroupSize, b.minGroupSize);
    EXPECT_EQ(a.maxGroupSize, b.maxGroupSize);
    EXPECT_BITS(a.groupSpacing, b.groupSpacing);
}

// GoogleTest builds a new fixture object for each test, so every test gets its own folder. That is
// what lets a test compare dir.Entries() with an exact list of the files it expects.
class TerrainAssetFilesTest : public ::testing::Test {
  protected:
    // Saves, loads and saves again: the load must succeed and both files be identical.
    template <typename T>
    std::shared_ptr<T> RoundTrip(T& asset, const std::string& name) {
        // The asset is taken by non-const reference because Save records the path it wrote to in
        // assetPath, which is checked below.
        std::string path = dir.File(name);
        Status saved = Files::Save(asset, path);
        EXPECT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(asset.assetPath, path);
        Result<std::shared_ptr<T>> loaded = Files::Load<T>(path);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        // ASSERT macros return without a value and so cannot be used in a function that returns
        // something. The failure is recorded by the EXPECT above and the caller gets null, which
        // it has to check before using the result.
        if (!loaded.ok())
            return nullptr;
        EXPECT_EQ(loaded.value()->assetPath, path);
        std::string first = dir.Read(name);
        // Saving the loaded asset under a second name leaves the first file in place for
        // comparison. The path check on the loaded asset stands before this line because saving
        // also sets assetPath.
        EXPECT_TRUE(Files::Save(*loaded.value(), dir.File("again-" + name)).ok());
        EXPECT_EQ(dir.Read("again-" + name), first);
        return loaded.value();
    }

    TempFolder dir;
};

TEST_F(TerrainAssetFilesTest, TerrainDataCeaRoundTripsBitForBit) {
    TerrainDataCea t;
    t.segmentsLength = 0.1f;
    // The smallest positive float is a hard case for the number text: too few digits, or flushing
    // tiny values to zero, would change its bits. The height on the next line sits exactly on its
    // limit, which has to be accepted.
    t.width = std::numeric_limits<float>::denorm_min();
    t.height = TerrainLimits::kMaxHeight;
    t.flatBotttom = true;
    // The name holds one character of two bytes and one of three bytes in UTF-8, so an encoding
    // mistake on either the writing or the reading side changes it.
    t.front = {true, AssetRef("Gravel \u00fc\u4e2d"), {}};
    t.back = {false, AssetRef("Back"), {}};
    // Only the flag is set, so this side also takes an empty material reference through the file.
    t.left.enabled = true;
    t.top = {true, AssetRef("Grass"), {}};
    t.collider = TerrainDataCea::Collider::TwoD;
    t.physicMaterial = AssetRef("Rubber");
    // Minus zero must keep its sign, and 1/3 has no exact binary or decimal form, so it comes back
    // equal only if enough digits are written.
    t.cap = {true, -0.0f, 1.0f / 3.0f, AssetRef("CapStone"), {}};
    auto back = RoundTrip(t, "terrain.json");
    ASSERT_NE(back, nullptr);
    ExpectSame(*back, t);
}

TEST_F(TerrainAssetFilesTest, FieldsAreWrittenInDeclaredOrder) {
    TerrainDataCea t;
    ASSERT_TRUE(Files::Save(t, dir.File("t.json")).ok());
    std::string text = dir.Read("t.json");
    const char* order[] = {"type",
                           "segmentsLength",
                           "width",
                           "height",
                           "flatBotttom",
                           "front",
                           "back",
                           "left",
                           "right",
                           "top",
                           "bottom",
                           "collider",
                           "physicMaterial",
                           "physicMaterial2D",
                           "cap"};
    // Zero works as the start because the text opens with a brace, so even the first key is found
    // at a position greater than 0.
    size_t last = 0;
    for (const char* key : order) {
        // The newline and exactly two spaces match top-level keys only. Without them \"width\" and
        // \"height\" could also be found inside \"cap\", where keys are indented by four spaces.
        size_t at = text.find(std::string("\n  \"") + key + "\":");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // A default cap shows the written forms in one place: a whole float keeps its .0, the float
    // nearest 0.1 is written as 0.1 and not with its full expansion, and an empty reference
    // becomes null.
    EXPECT_NE(text.find(R"("cap": {
    "enabled": false,
    "width": 0.0,
    "height": 0.1,
    "material": null
  })"),
              std::string::npos)
        << text;
}

TEST_F(TerrainAssetFilesTest, SplineDataRoundTripsListsAndTheirAbsence) {
    SplineData s;
    // Four points make one curve (3n + 1 with n = 1) and need two modes, one per junction. Other
    // counts would be refused by Save before the round trip could start.
    s.controlPoints = std::make_shared<std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1.1f, -0.3f, 0}, {2.7f, 1e-7f, 0.5f}, {3, 2, -0.0f}});
    s.controlPointModes = std::make_shared<std::vector<ControlPointMode>>(
        std::vector<ControlPointMode>{ControlPointMode::Mirrored, ControlPointMode::Aligned});
    auto back = RoundTrip(s, "spline.json");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->controlPoints->size(), 4u);
    // Compared by bits because the last point holds -0.0, which == would accept as 0.0.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_BITS((*back->controlPoints)[i], (*s.controlPoints)[i]);
    EXPECT_EQ(*back->controlPointModes, *s.controlPointModes);

    // A null list and an empty list are different states, and the file has to keep them apart.
    // This part expects null to come back as null, and the next expects an empty list to come back
    // as a list with no entries.
    SplineData never;
    auto absent = RoundTrip(never, "never.json");
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->controlPoints, nullptr);
    EXPECT_EQ(absent->controlPointModes, nullptr);

    SplineData empty;
    empty.controlPoints = std::make_shared<std::vector<Vector3>>();
    empty.controlPointModes = std::make_shared<std::vector<ControlPointMode>>();
    auto stillEmpty = RoundTrip(empty, "empty.json");
    ASSERT_NE(stillEmpty, nullptr);
    ASSERT_NE(stillEmpty->controlPoints, nullptr);
    EXPECT_TRUE(stillEmpty->controlPoints->empty());
    ASSERT_NE(stillEmpty->controlPointModes, nullptr);
    EXPECT_TRUE(stillEmpty->controlPointModes->empty());
}

TEST_F(TerrainAssetFilesTest, NoiseDataAndPrefabRuleRoundTrip) {
    NoiseData n;
    // The lowest 32-bit value would be lost if the number passed through a float or through a
    // check that negates it, since its positive counterpart does not fit in 32 bits.
    n.seed = std::numeric_limits<int32_t>::min();
    // The literal has more digits than a float holds, so the value stored is the nearest float,
    // and that value is what has to return.
    n.frequency = 0.123456789f;
    n.amplitude = -7.5f;
    auto noise = RoundTrip(n, "noise.json");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->seed, n.seed);
    EXPECT_BITS(noise->frequency, n.frequency);
    EXPECT_BITS(noise->amplitude, n.amplitude);

    PrefabRule r;
    r.minRepeatDistance = 2.5f;
    r.maxRepeatDistance = 7.25f;
    r.minOffset = 0.3f;
    r.maxOffset = 1.7f;
    r.minPositionZ = -0.1f;
    r.maxPositionZ = 0.9f;
    r.groupEnabled = true;
    r.minGroupSize = 3;
    r.maxGroupSize = TerrainLimits::kMaxGroupSize;
    // With groups of up to 1000 objects, the spacing decides whether the rule is accepted at all.
    // At 0.45 apart a full group covers about 450 units, so roughly 2 objects fall on each unit,
    // below the limit of 10; at 0 apart the same group would be refused, as in the StackedGroups
    // case below.
    r.groupSpacing = 0.45f;
    auto rule = RoundTrip(r, "rule.json");
    ASSERT_NE(rule, nullptr);
    ExpectSame(*rule, r);
}

TEST_F(TerrainAssetFilesTest, PrefabPoolDataRoundTripsEveryClone) {
    PrefabPoolData pool;
    pool.prefabsData.resize(2);  // the second: a template with no clones and no reference
    // This reference stays valid because prefabsData is not resized again. The clones are
    // different: each emplace_back may move the earlier ones, so c is used only within its own
    // turn of the loop.
    PrefabData& coins = pool.prefabsData[0];
    coins.prefabToClone = AssetRef("Coin");
    for (int i = 0; i < 3; ++i) {
        CloneData& c = coins.clonesData.emplace_back();
        c.position = Vector3(0.1f * static_cast<float>(i), 2.3f, 0.4f);
        // A turn of 45 degrees about z: the last two components are the sine and cosine of 22.5
        // degrees, so the quaternion has unit length and passes the range check on rotations.
        c.rotation = Quaternion(0, 0, 0.38268343f, 0.9238795f);
        c.scale = Vector3(1, 1.5f, 0.7f);
        c.offset = 0.35f + static_cast<float>(i);
    }
    auto back = RoundTrip(pool, "pool.json");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->prefabsData.size(), 2u);
    EXPECT_EQ(back->prefabsData[0].prefabToClone.name, "Coin");
    ASSERT_EQ(back->prefabsData[0].clonesData.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const CloneData& a = back->prefabsData[0].clonesData[i];
        const CloneData& b = coins.clonesData[i];
        EXPECT_BITS(a.position, b.position);
        EXPECT_BITS(a.rotation, b.rotation);
        EXPECT_BITS(a.scale, b.scale);
        EXPECT_BITS(a.offset, b.offset);
    }
    // The template without clones must still come back as an entry, because dropping it would
    // shift the index of whatever followed it.
    EXPECT_TRUE(back->prefabsData[1].prefabToClone.empty());
    EXPECT_TRUE(back->prefabsData[1].clonesData.empty());
}

TEST_F(TerrainAssetFilesTest, EndlessPoolRefersToRulesByRelativePathAndSharesThem) {
    // Two rules serve four entries: Coin and BigCoin share one, Fuel has its own, and Rock has
    // none. Together they cover sharing, separate rules and a missing rule in a single file.
    auto coins = std::make_shared<PrefabRule>();
    coins->groupSpacing = 0.6f;
    auto fuel = std::make_shared<PrefabRule>();
    fuel->minRepeatDistance = 40.0f;
    std::filesystem::create_directories(dir.File("rules"));
    std::filesystem::create_directories(dir.File("endless"));
    // The rules are saved before the pool because the pool stores only a path to each rule's file.
    // A rule that has no file yet makes the pool's save fail, as RefusedSaveWritesNothing shows.
    ASSERT_TRUE(Files::Save(*coins, dir.File("rules/coins.json")).ok());
    ASSERT_TRUE(Files::Save(*fuel, dir.File("rules/fuel.json")).ok());

    EndlessPrefabPoolData pool;
    pool.endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
    pool.endlessPrefabsData->emplace_back(AssetRef("Coin"), coins);
    pool.endlessPrefabsData->emplace_back(AssetRef("Fuel"), fuel);
    pool.endlessPrefabsData->emplace_back(AssetRef("BigCoin"), coins);
    pool.endlessPrefabsData->emplace_back(AssetRef("Rock"), nullptr);
    ASSERT_TRUE(Files::Save(pool, dir.File("endless/prefabs.json")).ok());
    std::string text = dir.Read("endless/prefabs.json");
    // The path is written relative to the pool's own folder: from endless/ one step up and then
    // into rules/. An absolute path would break the copy made below.
    EXPECT_NE(text.find(R"("prefabRule": "../rules/coins.json")"), std::string::npos) << text;

    // The folder moves as a whole: references still resolve.
    std::filesystem::create_directories(dir.File("moved"));
    // This copies rather than moves, so the original rules still exist. A reference that wrongly
    // led back to them would load without an error, and only the path check at the end of the loop
    // would notice.
    for (const char* folder : {"rules", "endless"}) {
        std::filesystem::copy(dir.File(folder), dir.File(std::string("moved/") + folder),
                              std::filesystem::copy_options::recursive);
    }
    for (std::string path :
         {dir.File("endless/prefabs.json"), dir.File("moved/endless/prefabs.json")}) {
        // The second argument is the folder that rule references must stay within. The pool lies
        // in endless/ and refers to ../rules, so the limit has to be a folder above both. In the
        // bad file cases, which give none, the limit is the asset's own folder.
        Result<std::shared_ptr<EndlessPrefabPoolData>> loaded =
            Files::Load<EndlessPrefabPoolData>(path, dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const auto& entries = *loaded.value()->endlessPrefabsData;
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1].prefabToClone.name, "Fuel");
        ASSERT_NE(entries[0].prefabRule, nullptr);
        // These compare pointers, not values: entries 0 and 2 name the same file and must share
        // one rule object, so a change made through one is seen by the other. Entry 1 names
        // another file and must have an object of its own.
        EXPECT_EQ(entries[0].prefabRule, entries[2].prefabRule);
        EXPECT_NE(entries[0].prefabRule, entries[1].prefabRule);
        EXPECT_EQ(entries[3].prefabRule, nullptr);
        ExpectSame(*entries[0].prefabRule, *coins);
        ExpectSame(*entries[1].prefabRule, *fuel);
        // Two steps up from .../endless/prefabs.json is the folder holding both subfolders, so the
        // moved pool is expected to use moved/rules/fuel.json and not the original.
        EXPECT_EQ(std::filesystem::path(entries[1].prefabRule->assetPath),
                  std::filesystem::path(path).parent_path().parent_path() / "rules/fuel.json");
    }

    // As with the spline lists, a list that was not set comes back as null and not as an empty
    // list.
    EndlessPrefabPoolData never;
    auto absent = RoundTrip(never, "never.json");
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->endlessPrefabsData, nullptr);
}

TEST_F(TerrainAssetFilesTest, UnknownFieldsAreKeptAndWrittenBack) {
    // One unknown field or more sits at each of the three levels, the pool, the template and the
    // clone, because each level has to keep its own. In the pool the two stand on either side of a
    // known field.
    dir.Write("pool.json", R"({
  "type": "PrefabPoolData",
  "editorNote": "from a newer editor",
  "prefabsData": [
    {"prefabToClone": "Coin", "layer": 3, "clonesData": [
      {"position": [1, 2, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1], "offset": 0.5,
       "tint": [1, 0.5, 0]}]}
  ],
  "version": {"major": 2}
})");
    Result<std::shared_ptr<PrefabPoolData>> loaded =
        Files::Load<PrefabPoolData>(dir.File("pool.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    PrefabPoolData& pool = *loaded.value();
    // Two, not four: \"type\" and \"prefabsData\" are known fields and must not be kept as extras,
    // or the next save would write them twice.
    ASSERT_EQ(pool.extraFields.fields().size(), 2u);
    EXPECT_EQ(pool.extraFields.fields()[0].name, "editorNote");
    // The value is kept as compact JSON text, so the spaces of the source are gone while structure
    // and numbers stay as they were: 1 does not become 1.0 in the clone's tint below.
    EXPECT_EQ(pool.extraFields.fields()[1].json, R"({"major":2})");
    EXPECT_EQ(pool.prefabsData[0].extraFields.fields()[0].name, "layer");
    EXPECT_EQ(pool.prefabsData[0].clonesData[0].extraFields.fields()[0].json, "[1,0.5,0]");

    // A known field is changed between load and save, to show that an edit and the kept fields
    // reach the file together. The save names no path and goes to the file the asset was loaded
    // from.
    pool.prefabsData[0].clonesData[0].offset = 2.0f;
    ASSERT_TRUE(Files::Save(pool).ok());
    Result<std::shared_ptr<PrefabPoolData>> again =
        Files::Load<PrefabPoolData>(dir.File("pool.json"));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value()->extraFields, pool.extraFields);
    EXPECT_EQ(again.value()->prefabsData[0].extraFields, pool.prefabsData[0].extraFields);
    EXPECT_EQ(again.value()->prefabsData[0].clonesData[0].extraFields,
              pool.prefabsData[0].clonesData[0].extraFields);
    EXPECT_EQ(again.value()->prefabsData[0].clonesData[0].offset, 2.0f);
    // Known fields first, the kept ones after them.
    std::string text = dir.Read("pool.json");
    EXPECT_LT(text.find("\"prefabsData\""), text.find("\"editorNote\""));
}

TEST_F(TerrainAssetFilesTest, RefusedSaveWritesNothing) {
    NoiseData n;
    n.amplitude = 2.0f;
    ASSERT_TRUE(Files::Save(n, dir.File("noise.json")).ok());
    // The contents of a good file are remembered first, so that the refused save below can be
    // shown to leave them as they were instead of emptying or half overwriting the file.
    std::string before = dir.Read("noise.json");

    // JSON has no form for NaN, so the save has to fail here. Written as null, it would produce a
    // file that the next load rejects.
    n.frequency = std::nanf("");
    Status s = Files::Save(n, dir.File("noise.json"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), dir.File("noise.json") +
                             ": frequency: cannot store a value that is not a finite number");
    EXPECT_EQ(dir.Read("noise.json"), before);

    TerrainDataCea t;
    t.segmentsLength = 0.0f;
    Status zero = Files::Save(t, dir.File("terrain.json"));
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.error(),
              dir.File("terrain.json") + ": segmentsLength: must lie in 0.01 to 100, found 0");

    EndlessPrefabPoolData pool;
    pool.endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
    // This rule was not saved, so it has no path the pool could write. The message gives the
    // entry's index and says which step comes first.
    pool.endlessPrefabsData->emplace_back(AssetRef("Coin"), std::make_shared<PrefabRule>());
    Status unsaved = Files::Save(pool, dir.File("pool.json"));
    ASSERT_FALSE(unsaved.ok());
    EXPECT_EQ(unsaved.error(), dir.File("pool.json") +
                                   ": endlessPrefabsData[0].prefabRule: the rule has no file to "
                                   "refer to; save the rule first");

    // The list must match exactly, so neither a refused asset nor a leftover working file may
    // remain next to the first one.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"noise.json"});

    // An asset that was neither loaded nor saved has no file to go back to. There is no file name
    // to put first, so the message names the type instead.
    NoiseData fresh;
    Status noPath = Files::Save(fresh);
    ASSERT_FALSE(noPath.ok());
    EXPECT_EQ(noPath.error(), "cannot save a NoiseData that has no file: give it a path");
}

// The in-memory text forms are the files' own: Serialise gives what Save writes, Parse reads it
// back to an asset that serialises to the same bytes, and a bad text names the file and field.
TEST_F(TerrainAssetFilesTest, TextFormsAreTheFilesBytes) {
    SplineData s;
    s.controlPoints = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{
        {0.0f, 0.0f, 0.0f}, {1.0f / 3.0f, -2.5f, 0.0f}, {2.0f, 1e-7f, 0.0f}, {3.0f, 0.0f, 0.0f}});
    s.controlPointModes = std::make_shared<std::vector<ControlPointMode>>(
        std::vector<ControlPointMode>{ControlPointMode::Free, ControlPointMode::Mirrored});
    const std::string path = dir.File("spline.json");
    // The path is only passed along here: the two checks after the result show that the asset's
    // own path stays empty and that no file appears.
    Result<std::string> text = Files::Serialise(s, path);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_TRUE(s.assetPath.empty());
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
    ASSERT_TRUE(Files::Save(s, path).ok());
    EXPECT_EQ(dir.Read("spline.json"), text.value());

    Result<std::shared_ptr<SplineData>> parsed = Files::Parse<SplineData>(path, text.value());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value()->assetPath, path);
    // Texts are compared instead of fields, so a value that changed in Parse would show as a
    // difference in the bytes.
    Result<std::string> again = Files::Serialise(*parsed.value(), path);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value(), text.value());

    Result<std::shared_ptr<SplineData>> bad =
        Files::Parse<SplineData>(path, R"({"type": "SplineData", "controlPoints": [[0, 0]],
                                           "controlPointModes": [0]})");
    ASSERT_FALSE(bad.ok());
    // Calling rfind with position 0 can match only at the very start, which makes this a prefix
    // test. It pins the file and the field, and leaves the rest of the wording free.
    EXPECT_EQ(bad.error().rfind(path + ": controlPoints[0]", 0), 0u) << bad.error();
    // The text ends in the middle of a value, so the failure comes from the JSON parser and no
    // field can be named.
    Result<std::shared_ptr<NoiseData>> broken = Files::Parse<NoiseData>(path, "{\"seed\": ");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().rfind(path + ": malformed JSON", 0), 0u) << broken.error();

    NoiseData n;
    // Infinity is refused for the same reason as NaN, and Serialise must give the same message as
    // Save, with the file in front, although it writes nothing.
    n.amplitude = std::numeric_limits<float>::infinity();
    Result<std::string> refused = Files::Serialise(n, path);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              path + ": amplitude: cannot store a value that is not a finite number");
}

TEST_F(TerrainAssetFilesTest, LoadAnyFollowsTheTypeField) {
    TerrainDataCea t;
    NoiseData n;
    PrefabPoolData p;
    ASSERT_TRUE(Files::Save(t, dir.File("t.json")).ok());
    ASSERT_TRUE(Files::Save(n, dir.File("n.json")).ok());
    ASSERT_TRUE(Files::Save(p, dir.File("p.json")).ok());
    auto t2 = Files::LoadAny(dir.File("t.json"));
    auto n2 = Files::LoadAny(dir.File("n.json"));
    auto p2 = Files::LoadAny(dir.File("p.json"));
    // All three are asserted before value() is called below, because a failed result holds no
    // asset to look at.
    ASSERT_TRUE(t2.ok() && n2.ok() && p2.ok());
    // LoadAny returns a variant, and the alternative it holds must be the one named in the file.
    // The three assets have different types, so a fixed choice would fail here.
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<TerrainDataCea>>(t2.value()));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<NoiseData>>(n2.value()));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<PrefabPoolData>>(p2.value()));

    dir.Write("odd.json", R"({"type": "Terrain"})");
    // A type name that matches no asset is reported under the field \"type\" with the name that
    // was found, instead of being tried as some other asset.
    auto odd = Files::LoadAny(dir.File("odd.json"));
    ASSERT_FALSE(odd.ok());
    EXPECT_EQ(odd.error().rfind(dir.File("odd.json") + ": type: unknown asset type \"Terrain\"", 0),
              0u);
}

// ---- bad files: one case per kind of fault, each a change to a valid saved file ----

using Loader = std::function<std::string(const std::string& path)>;

// The load's message, or the first message of what it left out, or "".
template <typename T>
Loader LoaderOf() {
    // Brings two outcomes into one string so the table can compare them alike. A fault in the
    // asset itself makes the load fail, while a rule that cannot be used leaves the load
    // successful and adds a message to the list. Passing the list also lets the test read that
    // message directly.
    return [](const std::string& path) {
        std::vector<std::string> leftOut;
        auto r = Files::Load<T>(path, {}, &leftOut);
        if (!r.ok())
            return r.error();
        return leftOut.empty() ? std::string() : leftOut.front();
    };
}

// One row of the table, used in the order of its fields: write a valid file, spoil it, load it,
// compare the message. Starting from a valid file means that the spoiled part alone accounts for
// the failure.
struct BadFile {
    const char* name;
    std::function<Status(const std::string& path)> saveValid;  // writes a valid file
    Loader load;
    // Receives the parsed file and changes it in place. A function that does nothing is not the
    // same as nullptr: OtherTypesFile uses one to keep its file as saved and load it as another
    // type.
    std::function<void(AssetJson&)> spoil;  // nullptr: delete the file
    std::string message;                    // after "<file>: "; "{dir}" stands for the folder
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter
// of a failing case. Without it the struct would be printed as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// Works only for types whose default values pass the checks made on saving; the test asserts that
// this first save succeeds. The asset lives just for the call, as only the file is needed
// afterwards.
template <typename T>
std::function<Status(const std::string&)> SaveNew() {
    return [](const std::string& path) {
        T asset;
        return Files::Save(asset, path);
    };
}

// Four points and two modes are one complete curve, the smallest spline that still has several
// points and a second mode for the cases to spoil.
Status SaveSpline(const std::string& path) {
    SplineData s;
    s.controlPoints = std::make_shared<std::vector<Vector3>>(4, Vector3(1, 2, 0));
    s.controlPointModes = std::make_shared<std::vector<ControlPointMode>>(2);
    return Files::Save(s, path);
}

// Two clones, so that a case can spoil the second and show that the message counts the index
// properly. emplace_back returns the new entry, which is filled in place.
Status SavePool(const std::string& path) {
    PrefabPoolData pool;
    pool.prefabsData.emplace_back().clonesData.resize(2);
    return Files::Save(pool, path);
}

// Writes two files: the rule goes beside the pool, so the stored reference is the plain name
// rule.json and stays within the pool's folder. Both entries use the same rule, so a case can
// spoil one and leave the other usable.
Status SaveEndless(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    auto rule = std::make_shared<PrefabRule>();
    Status s = Files::Save(*rule, folder + "/rule.json");
    // Without a saved rule the pool could not be saved either, so the first error is the one
    // passed on.
    if (!s)
        return s;
    EndlessPrefabPoolData pool;
    pool.endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
    pool.endlessPrefabsData->emplace_back(AssetRef("Coin"), rule);
    pool.endlessPrefabsData->emplace_back(AssetRef("Fuel"), rule);
    return Files::Save(pool, path);
}

class TerrainAssetBadFiles : public ::testing::TestWithParam<BadFile> {};

// Expects exactly one message per bad file, with the file first and the field after it, and
// expects the load to leave the file alone. The folder is local, so each case starts empty.
TEST_P(TerrainAssetBadFiles, GiveOneMessageNamingFileAndField) {
    const BadFile& c = GetParam();
    TempFolder dir;
    std::string path = dir.File("asset.json");
    ASSERT_TRUE(c.saveValid(path).ok());
    if (c.spoil) {
        // Editing the parsed form keeps the file valid JSON, so the loader's own checks are what
        // each case reaches. Text that does not parse is covered by a separate test further down.
        AssetJson json = AssetJson::parse(dir.Read("asset.json"));
        c.spoil(json);
        dir.Write("asset.json", json.dump(2));
    } else {
        std::filesystem::remove(path);
    }
    // Read after the spoiling and before the load, so the last check compares against exactly what
    // the loader was given. With the file deleted there is nothing to compare.
    std::string before = c.spoil ? dir.Read("asset.json") : std::string();
    std::string message = c.message;
    // The folder's name is known only at run time, so the table writes {dir} and it is filled in
    // here. 5 is the length of that marker, and the loop repeats because a message may hold it
    // more than once.
    for (size_t at = message.find("{dir}"); at != std::string::npos; at = message.find("{dir}"))
        message.replace(at, 5, dir.path());
    // Equality, not a prefix: an extra message or a changed limit fails the case. When a value in
    // TerrainLimits changes, the numbers quoted in the table have to follow.
    EXPECT_EQ(c.load(path), path + ": " + message);
    if (c.spoil) {
        EXPECT_EQ(dir.Read("asset.json"), before);
    }
}

// The function at the end of the table turns each row's name into the test's name, so names must
// be unique and consist of letters and digits. The rows go from missing files and wrong types,
// through values outside their limits, to rule references that leave the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainAssetBadFiles,
    ::testing::Values(BadFile{"MissingFile", SaveNew<TerrainDataCea>(), LoaderOf<TerrainDataCea>(),
                              nullptr, "cannot open file: No such file or directory"},
                      BadFile{"OtherTypesFile", SaveNew<NoiseData>(), LoaderOf<TerrainDataCea>(),
                              [](AssetJson&) {},
                              "type: expected \"TerrainDataCea\", found \"NoiseData\""},
                      BadFile{"NoType", SaveNew<NoiseData>(), LoaderOf<NoiseData>(),
                              [](AssetJson& j) { j.erase("type"); }, "type: field is missing"},
                      BadFile{"ZeroSegmentsLength", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["segmentsLength"] = 0; },
                              "segmentsLength: must lie in 0.01 to 100, found 0"},
                      BadFile{"NegativeSegmentsLength", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["segmentsLength"] = -0.5f; },
                              "segmentsLength: must lie in 0.01 to 100, found -0.5"},
                      BadFile{"NaNSegmentsLength", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) {
                                  j["segmentsLength"] = nullptr;
                              },  // how JSON writes NaN
                              "segmentsLength: expected a number, found null"},
                      BadFile{"StringWidth", SaveNew<TerrainDataCea>(), LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["width"] = "1"; },
                              "width: expected a number, found a string"},
                      BadFile{"MissingHeight", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(), [](AssetJson& j) { j.erase("height"); },
                              "height: field is missing"},
                      BadFile{"NumberForSideFlag", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["left"]["enabled"] = 1; },
                              "left.enabled: expected true or false, found an integer"},
                      BadFile{"SideNotAnObject", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(), [](AssetJson& j) { j["bottom"] = true; },
                              "bottom: expected an object, found a boolean"},
                      BadFile{"ColliderOutOfRange", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(), [](AssetJson& j) { j["collider"] = 2; },
                              "collider: value 2 is not one of 0 to 1"},
                      BadFile{"CapHeightMissing", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["cap"].erase("height"); },
                              "cap.height: field is missing"},
                      BadFile{"MaterialNotAName", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["cap"]["material"] = AssetJson::array(); },
                              "cap.material: expected a name or null, found an array"},
                      BadFile{"ModeOutOfRange", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) { j["controlPointModes"][1] = 3; },
                              "controlPointModes[1]: value 3 is not one of 0 to 2"},
                      BadFile{"ShortControlPoint", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) {
                                  // Two numbers where three are needed. The message counts from 0,
                                  // so the third point is controlPoints[2].
                                  j["controlPoints"][2] = {1.0f, 2.0f};
                              },
                              "controlPoints[2]: expected an array of 3 numbers [x, y, z], found "
                              "an array "
                              "of 2"},
                      BadFile{"PointsNotAList", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) { j["controlPoints"] = 4; },
                              "controlPoints: expected an array or null, found an integer"},
                      BadFile{"SeedOutOfRange", SaveNew<NoiseData>(), LoaderOf<NoiseData>(),
                              [](AssetJson& j) { j["seed"] = int64_t{2147483648}; },
                              "seed: value 2147483648 is out of range for a 32-bit integer"},
                      BadFile{"FractionalGroupSize", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["maxGroupSize"] = 2.5f; },
                              "maxGroupSize: expected an integer, found a fractional number"},
                      BadFile{"PoolListNull", SavePool, LoaderOf<PrefabPoolData>(),
                              [](AssetJson& j) { j["prefabsData"] = nullptr; },
                              "prefabsData: expected an array, found null"},
                      BadFile{"CloneRotationShort", SavePool, LoaderOf<PrefabPoolData>(),
                              [](AssetJson& j) {
                                  // The second clone gets three numbers instead of four. Its
                                  // message has to name both list positions, the template and the
                                  // clone within it.
                                  j["prefabsData"][0]["clonesData"][1]["rotation"] = {0, 0, 1};
                              },
                              "prefabsData[0].clonesData[1].rotation: expected an array of 4 "
                              "numbers [x, "
                              "y, z, "
                              "w], found an array of 3"},
                      BadFile{"CloneNotAnObject", SavePool, LoaderOf<PrefabPoolData>(),
                              [](AssetJson& j) { j["prefabsData"][0]["clonesData"][0] = "clone"; },
                              "prefabsData[0].clonesData[0]: expected an object, found a string"},
                      BadFile{
                          "RuleFileMissing", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                          [](AssetJson& j) {
                              // The reference is resolved from the asset's folder, so the message
                              // holds two files: the pool that refers and the rule that cannot be
                              // opened. The pool itself still loads, and this text comes from the
                              // list of what was left out.
                              j["endlessPrefabsData"][1]["prefabRule"] = "rules/none.json";
                          },
                          "endlessPrefabsData[1].prefabRule: cannot load rule \"rules/none.json\": "
                          "{dir}/rules/none.json: cannot open file: No such file or directory; "
                          "this "
                          "entry places nothing"},
                      BadFile{
                          "RuleFileOfAnotherType", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                          [](AssetJson& j) {
                              // The pool refers to itself. The check of the type stops this at
                              // once, so the loader does not go round in a circle.
                              j["endlessPrefabsData"][0]["prefabRule"] = "asset.json";
                          },
                          "endlessPrefabsData[0].prefabRule: cannot load rule \"asset.json\": "
                          "{dir}/asset.json: type: expected \"PrefabRule\", found "
                          "\"EndlessPrefabPoolData\"; this entry places nothing"},
                      BadFile{"EntryNotAnObject", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                              [](AssetJson& j) { j["endlessPrefabsData"][1] = 7; },
                              "endlessPrefabsData[1]: expected an object, found an integer"},
                      // Values outside what a level can use.
                      BadFile{"TinySegmentsLength", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["segmentsLength"] = 1e-30f; },
                              "segmentsLength: must lie in 0.01 to 100, found 1e-30"},
                      BadFile{"HugeWidth", SaveNew<TerrainDataCea>(), LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["width"] = 3e38f; },
                              "width: must lie in 0 to 1000, found 3e+38"},
                      BadFile{"NegativeHeight", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(), [](AssetJson& j) { j["height"] = -1.0f; },
                              "height: must lie in 0 to 10000, found -1"},
                      BadFile{"HugeCapHeight", SaveNew<TerrainDataCea>(),
                              LoaderOf<TerrainDataCea>(),
                              [](AssetJson& j) { j["cap"]["height"] = 1e9f; },
                              "cap.height: must lie in 0 to 1000, found 1e+09"},
                      BadFile{
                          "TenPointsNineModes", SaveSpline, LoaderOf<SplineData>(),
                          [](AssetJson& j) {
                              // Ten points are a correct count, 3 * 3 + 1, so the points pass and
                              // the fault lies in the modes alone: three curves have four
                              // junctions, but nine modes are given.
                              j["controlPoints"] = AssetJson::array();
                              for (int i = 0; i < 10; ++i)
                                  j["controlPoints"].push_back({static_cast<float>(i), 0.0f, 0.0f});
                              j["controlPointModes"] = AssetJson::array();
                              for (int i = 0; i < 9; ++i)
                                  j["controlPointModes"].push_back(0);
                          },
                          "controlPointModes: holds 9 modes, but 10 control points make 3 curves, "
                          "which need 4 (one per junction)"},
                      BadFile{
                          "NullPointsFourModes", SaveSpline, LoaderOf<SplineData>(),
                          [](AssetJson& j) {
                              // Without points the spline counts as a single point, which gives 0
                              // curves and one junction, so four modes are three too many.
                              j["controlPoints"] = nullptr;
                              j["controlPointModes"] = {0, 1, 2, 0};
                          },
                          "controlPointModes: holds 4 modes, but no control points (a one-point "
                          "spline) make 0 curves, which need 1 (one per junction)"},
                      BadFile{"PointsNotWholeCurves", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) {
                                  // A fifth point on top of the four that make one curve: 5 - 1 is
                                  // not a multiple of 3, and the next correct count would be 7.
                                  j["controlPoints"].push_back({5.0f, 0.0f, 0.0f});
                              },
                              "controlPoints: holds 5 points; a spline of n curves has 3n + 1 (1, "
                              "4, 7, "
                              "10, ...)"},
                      BadFile{"HugeControlPoint", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) {
                                  // 3e38 still fits in a float, whose largest value is about
                                  // 3.4e38, so it is read as a number and has to be caught by the
                                  // limit on coordinates.
                                  j["controlPoints"][2] = {3e38f, 0.0f, 0.0f};
                              },
                              "controlPoints[2]: each coordinate must lie in -100000 to 100000, "
                              "found "
                              "(3e+38, 0, 0)"},
                      BadFile{"TooManyCurves", SaveSpline, LoaderOf<SplineData>(),
                              [](AssetJson& j) {
                                  // 3 * 30000 + 4 = 90004 is also 3 * 30001 + 1, so the points
                                  // form whole curves, one more than allowed. The limit is then
                                  // the only rule that is broken.
                                  const int points = 3 * TerrainLimits::kMaxCurves + 4;
                                  j["controlPoints"] = AssetJson::array();
                                  for (int i = 0; i < points; ++i)
                                      j["controlPoints"].push_back({0.0f, 0.0f, 0.0f});
                              },
                              "controlPoints: holds 90004 points, more than the limit of 90001 "
                              "(30000 "
                              "curves)"},
                      BadFile{"HugeFrequency", SaveNew<NoiseData>(), LoaderOf<NoiseData>(),
                              [](AssetJson& j) { j["frequency"] = 1e38f; },
                              "frequency: must lie in -100 to 100, found 1e+38"},
                      BadFile{"HugeAmplitude", SaveNew<NoiseData>(), LoaderOf<NoiseData>(),
                              [](AssetJson& j) { j["amplitude"] = -2e5f; },
                              "amplitude: must lie in -1000 to 1000, found -200000"},
                      BadFile{"LargestIntGroupSize", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["maxGroupSize"] = int64_t{2147483647}; },
                              "maxGroupSize: must lie in 0 to 1000, found 2147483647"},
                      BadFile{"NegativeGroupSize", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["minGroupSize"] = -1; },
                              "minGroupSize: must lie in 0 to 1000, found -1"},
                      BadFile{"BackwardsGap", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["minRepeatDistance"] = -3.0f; },
                              "minRepeatDistance: must lie in 0 to 100000, found -3"},
                      BadFile{"HugeOffset", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["maxOffset"] = 3e38f; },
                              "maxOffset: must lie in -100000 to 100000, found 3e+38"},
                      BadFile{"TinySpacing", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) { j["groupSpacing"] = 1e-6f; },
                              "groupSpacing: must be 0 or at least 0.01, found 1e-06"},
                      BadFile{"RuleThatNeverMoves", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                              [](AssetJson& j) {
                                  // Each value alone may be 0. Together they leave placement
                                  // nothing to advance by, which is why the check has to look at
                                  // the three fields jointly.
                                  j["minRepeatDistance"] = 0;
                                  j["maxRepeatDistance"] = 0;
                                  j["groupSpacing"] = 0;
                              },
                              "groupSpacing: the rule never moves along the terrain: both repeat "
                              "distances and the group spacing are 0 (or every group is empty), so "
                              "placement would never end; make one of them greater than 0"},
                      BadFile{
                          "StackedGroups", SaveNew<PrefabRule>(), LoaderOf<PrefabRule>(),
                          [](AssetJson& j) {
                              // Objects in a group lie on one spot, and only the default gap of 1
                              // separates the groups, so about 1000 objects fall on one unit. Each
                              // field is within its own limit; the density is what fails.
                              j["groupSpacing"] = 0;
                              j["minGroupSize"] = 1000;
                              j["maxGroupSize"] = 1000;
                          },
                          "groupSpacing: groups of up to 1000 objects 0 apart with gaps of 1 to 1 "
                          "place about 1000 objects per world unit; the limit is 10"},
                      BadFile{"HugeClonePosition", SavePool, LoaderOf<PrefabPoolData>(),
                              [](AssetJson& j) {
                                  // Only y is out of range, but the message prints the whole
                                  // vector, so the reader can see which coordinate it was.
                                  j["prefabsData"][0]["clonesData"][1]["position"] = {0.0f, -3e38f,
                                                                                      0.0f};
                              },
                              "prefabsData[0].clonesData[1].position: each coordinate must lie in "
                              "-100000 to 100000, found (0, -3e+38, 0)"},
                      BadFile{
                          "CloneRotationNotARotation", SavePool, LoaderOf<PrefabPoolData>(),
                          [](AssetJson& j) {
                              // A rotation quaternion has length 1, so no component can exceed 1;
                              // the limit of 1.01 leaves room for rounding. The value 5 lies far
                              // outside it.
                              j["prefabsData"][0]["clonesData"][0]["rotation"] = {0, 0, 0, 5};
                          },
                          "prefabsData[0].clonesData[0].rotation: must be a rotation quaternion, "
                          "components in -1.01 to 1.01, found (0, 0, 0, 5)"},
                      BadFile{"HugeCloneScale", SavePool, LoaderOf<PrefabPoolData>(),
                              [](AssetJson& j) {
                                  j["prefabsData"][0]["clonesData"][0]["scale"] = {1e6f, 1.0f,
                                                                                   1.0f};
                              },
                              "prefabsData[0].clonesData[0].scale: each coordinate must lie in "
                              "-1000 to "
                              "1000, found (1000000, 1, 1)"},
                      BadFile{
                          "TooManyKinds", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                          [](AssetJson& j) {
                              // A copy, not a reference, because the pushes below may move the
                              // list's elements. 256 copies added to the 2 entries already there
                              // give the 258 in the message.
                              AssetJson entry = j["endlessPrefabsData"][0];
                              for (int i = 0; i < TerrainLimits::kMaxObjectKinds; ++i)
                                  j["endlessPrefabsData"].push_back(entry);
                          },
                          "endlessPrefabsData: holds 258 object kinds, more than the limit of 256"},
                      // Rule references stay inside the asset's folder tree.
                      BadFile{
                          "RuleAtAnAbsolutePath", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                          [](AssetJson& j) {
                              // Refused for being an absolute path, whatever the file holds; this
                              // one would go on giving bytes without end if it were read.
                              j["endlessPrefabsData"][0]["prefabRule"] = "/dev/zero";
                          },
                          "endlessPrefabsData[0].prefabRule: \"/dev/zero\" is an absolute path; "
                          "file "
                          "names in data are relative to their folder; this entry places nothing"},
                      BadFile{
                          "RuleOutsideTheFolder", SaveEndless, LoaderOf<EndlessPrefabPoolData>(),
                          [](AssetJson& j) {
                              // The pool lies directly in the folder, so the first step up already
                              // leaves it. The message names the reference as written and the
                              // folder it has to stay in.
                              j["endlessPrefabsData"][1]["prefabRule"] = "../../etc/hostname";
                          },
                          "endlessPrefabsData[1].prefabRule: \"../../etc/hostname\" leads out of "
                          "{dir}; this entry places nothing"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TerrainAssetFilesTest, ARuleThatDoesNotLoadLeavesOnlyItsEntryWithoutARule) {
    // Builds a pool of three entries where the first rule loads, the second is cut off in the
    // middle and the third is too large. The pool must load with all three entries, losing only
    // the two rules.
    ASSERT_TRUE(SaveEndless(dir.File("endless.json")).ok());
    AssetJson json = AssetJson::parse(dir.Read("endless.json"));
    json["endlessPrefabsData"].push_back(json["endlessPrefabsData"][0]);
    json["endlessPrefabsData"][1]["prefabRule"] = "broken.json";
    dir.Write("endless.json", json.dump(2));
    dir.Write("broken.json", "{\"type\": \"PrefabRule\"");
    // A rule file over the size limit is refused before it is read.
    std::filesystem::resize_file(dir.File("rule.json"), 1u << 20);
    // The file was stretched to 1u << 20 = 1048576 bytes, four times the limit of 262144 quoted in
    // the message below.
    json["endlessPrefabsData"][2]["prefabRule"] = "rule.json";
    json["endlessPrefabsData"][0]["prefabRule"] = nullptr;
    dir.Write("endless.json", json.dump(2));
    // A new rule file is needed for the entry that works, because rule.json has just been made too
    // large to load.
    ASSERT_TRUE(Files::Save(*std::make_shared<PrefabRule>(), dir.File("good.json")).ok());
    json["endlessPrefabsData"][0]["prefabRule"] = "good.json";
    // This write decides what is loaded: good.json for entry 0, broken.json for entry 1 and
    // rule.json for entry 2.
    dir.Write("endless.json", json.dump(2));

    std::vector<std::string> leftOut;
    auto loaded = Files::Load<EndlessPrefabPoolData>(dir.File("endless.json"), {}, &leftOut);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const auto& entries = *loaded.value()->endlessPrefabsData;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[0].prefabRule, nullptr);
    EXPECT_EQ(entries[1].prefabRule, nullptr);
    // The entry keeps its place and its other fields, so the indices still match the file after a
    // rule has failed.
    EXPECT_EQ(entries[1].prefabToClone.name, "Fuel");
    EXPECT_EQ(entries[2].prefabRule, nullptr);
    ASSERT_EQ(leftOut.size(), 2u);
    // A prefix test, because what follows is the JSON parser's own description of the error. The
    // next message has no such part and is compared in full.
    EXPECT_EQ(leftOut[0].rfind(dir.File("endless.json") +
                                   ": endlessPrefabsData[1].prefabRule: cannot load rule "
                                   "\"broken.json\": " +
                                   dir.File("broken.json") + ": malformed JSON",
                               0),
              0u)
        << leftOut[0];
    EXPECT_EQ(leftOut[1],
              dir.File("endless.json") +
                  ": endlessPrefabsData[2].prefabRule: cannot load rule \"rule.json\": " +
                  dir.File("rule.json") +
                  ": file is 1048576 bytes, more than the limit of 262144; this entry "
                  "places nothing");

    // Without a list to take them, each goes to the error log once.
    LogCapture log;
    // The capture is created before this load so that it sees the load's messages. Two errors in
    // total, with one of them for entry 1, means that neither message is repeated.
    ASSERT_TRUE(Files::Load<EndlessPrefabPoolData>(dir.File("endless.json")).ok());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "endlessPrefabsData[1].prefabRule"), 1);
}

TEST_F(TerrainAssetFilesTest, ValuesALoadWouldRefuseAreNotSaved) {
    // The counterpart of the table: Save applies the same limits as Load, with the same text as
    // the LargestIntGroupSize case, so no file is written that could not be read again.
    PrefabRule rule;
    rule.maxGroupSize = std::numeric_limits<int32_t>::max();
    Status s = Files::Save(rule, dir.File("rule.json"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(),
              dir.File("rule.json") + ": maxGroupSize: must lie in 0 to 1000, found 2147483647");
    SplineData spline;
    // The same mismatch as in TenPointsNineModes: ten points make three curves and need four
    // modes, not nine. It shows that rules joining two fields are also checked on saving.
    spline.controlPoints = std::make_shared<std::vector<Vector3>>(10);
    spline.controlPointModes = std::make_shared<std::vector<ControlPointMode>>(9);
    EXPECT_FALSE(Files::Save(spline, dir.File("spline.json")).ok());
    EXPECT_TRUE(dir.Entries().empty());
}

// Uses a suite name of its own because GoogleTest does not allow TEST and TEST_F to share one. The
// texts are written by hand, since parsed JSON could not hold a cut-off object or the same key
// twice.
TEST(TerrainAssetFilesRawTextTest, MalformedAndOverflowingFilesNameTheFile) {
    TempFolder dir;
    struct Case {
        std::string text;
        const char* start;
    };
    // The cases are a text that stops after a comma, a number above the largest float (about
    // 3.4e38), a repeated key, and 100000 nested arrays. The last must be refused at 32 levels,
    // long before recursion could use up the stack, even though the field is unknown and would
    // otherwise be kept.
    const Case cases[] = {
        {"{\"type\": \"NoiseData\", \"seed\": 1,", "malformed JSON: parse error at line 1"},
        {"{\"type\": \"NoiseData\", \"seed\": 1, \"frequency\": 1e39, \"amplitude\": 1}",
         "number out of range (near field 'frequency')"},
        {"{\"type\": \"NoiseData\", \"seed\": 1, \"seed\": 2, \"frequency\": 1, \"amplitude\": 1}",
         "seed: field appears more than once"},
        {"{\"type\": \"NoiseData\", \"seed\": 1, \"frequency\": 1, \"amplitude\": 1, \"x\": " +
             std::string(100000, '[') + std::string(100000, ']') + "}",
         "x: value is nested deeper than 32 levels (line 1)"},
    };
    for (const Case& c : cases) {
        dir.Write("noise.json", c.text);
        auto r = Files::Load<NoiseData>(dir.File("noise.json"));
        ASSERT_FALSE(r.ok());
        std::string start = dir.File("noise.json") + ": " + c.start;
        // Comparing the cut text with EXPECT_EQ prints both beginnings on failure, and the full
        // message follows. Only the start is fixed, as the parser adds details after it.
        EXPECT_EQ(r.error().substr(0, start.size()), start) << r.error();
        EXPECT_EQ(dir.Read("noise.json"), c.text);
    }
}

// Loads the project's own sample files with the current rules, so a limit made stricter or a field
// made compulsory shows here if a sample no longer fits. GPR_DATA_DIR is a macro that the build
// has to define.
TEST(TerrainAssetFilesDataTest, SampleAssetsLoad) {
    const char* files[] = {"endless/terrain.json",  "endless/noise.json",   "endless/prefabs.json",
                           "editable/terrain.json", "editable/spline.json", "editable/prefabs.json",
                           "rules/coins.json",      "rules/fuel.json"};
    for (const char* file : files) {
        std::string path = std::string(GPR_DATA_DIR) + "/terrain/" + file;
        auto loaded = Files::LoadAny(path);
        // EXPECT lets the loop go on, so one run reports all the samples that fail, each with its
        // message.
        EXPECT_TRUE(loaded.ok()) << loaded.error();
    }
}

}  // namespace
}  // namespace gpr
