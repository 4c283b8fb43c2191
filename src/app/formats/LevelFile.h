// A level on disk: one folder holding the level file (level.json: the game manager's settings,
// the theme and the placed objects) beside the editable terrain's three assets (terrain.json,
// spline.json, prefabs.json, whose clones are the level's coins and fuel).
//
// Reading checks every field and bounds every number; a folder that fails yields one message
// naming the file and the field, and no level. Nothing here ever writes a file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/formats/LevelTheme.h"
#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "save/PrefKeys.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

// An x range of the level, world units.
struct LevelSpan {
    float from = 0.0f;
    float to = 0.0f;
};

// Water filling the ground between from and to up to the surface height.
struct LevelWater {
    float from = 0.0f;
    float to = 0.0f;
    float surface = 0.0f;  // world y of the water line
};

struct LevelDefinition {
    std::string folder;  // where it was read from
    // Game manager settings.
    float levelLength = 0.0f;  // world x of the finish; the distance display's maximum
    int LevelCompleted = 0;    // this level's number
    int NextLevelUnlock = 0;   // level unlocked by finishing (0: none)
    int NextLevelScene = 0;    // build index the next-level button loads
    // Scenery, light and music.
    LevelTheme theme = LevelTheme::Grass;
    // Placed objects. Everything stands on the ground at its x.
    float startX = 0.0f;
    std::vector<LevelSpan> slowZones;  // sorted, never overlapping
    std::vector<LevelWater> water;     // sorted
    std::vector<float> obstacleCars;   // x of each car, sorted
    // The editable terrain's assets, as read (never handed to a generator directly, see
    // FreshTerrainAssets).
    std::shared_ptr<TerrainDataCea> terrain;
    std::shared_ptr<SplineData> spline;
    std::shared_ptr<PrefabPoolData> prefabs;
};

// The levels are numbered 1 … kLevelCount, as the store keeps their progress.
inline constexpr int kLevelCount = save::kLevelCount;

// Limits the reader enforces.
inline constexpr float kMaxLevelLength = 20000.0f;
inline constexpr float kMinLevelLength = 50.0f;
inline constexpr float kMaxLevelCoordinate = 100000.0f;  // any x or y, world units
inline constexpr int kMaxLevelCurves = 4000;
inline constexpr int kMaxLevelClones = 20000;
inline constexpr int kMaxLevelZones = 100;      // slow zones, water zones
inline constexpr int kMaxLevelCars = 200;       // obstacle cars
inline constexpr float kMaxZoneWidth = 400.0f;  // one slow or water zone, world units
// Ground the terrain must run on past the finish line, world units.
inline constexpr float kGroundBeyondFinish = 20.0f;

// File names inside a level folder.
inline constexpr const char* kLevelFileName = "level.json";
inline constexpr const char* kLevelTerrainFileName = "terrain.json";
inline constexpr const char* kLevelSplineFileName = "spline.json";
inline constexpr const char* kLevelPrefabsFileName = "prefabs.json";

// The number fields of a level file, in the order they are read: the name in the file, the
// member, and the loader's bound, which may depend on the level's number and on the fields read
// before it. A whole number whose bound is one value must equal it (equalsWhy says why).
struct LevelFieldBound {
    float lo = 0.0f;
    float hi = 0.0f;
};
struct LevelField {
    using Member = std::variant<float LevelDefinition::*, int LevelDefinition::*>;
    std::string_view name;
    Member member;
    LevelFieldBound (*bound)(const LevelDefinition& read, int levelNumber);
    const char* equalsWhy = nullptr;
    bool checksGround = false;  // the spline is checked against it once it is read
};

inline constexpr std::array<LevelField, 5> kLevelFields = {{
    {"levelLength", &LevelDefinition::levelLength,
     [](const LevelDefinition&, int) {
         return LevelFieldBound{kMinLevelLength, kMaxLevelLength};
     },
     nullptr, true},
    {"LevelCompleted", &LevelDefinition::LevelCompleted,
     [](const LevelDefinition&, int n) {
         return LevelFieldBound{static_cast<float>(n), static_cast<float>(n)};
     },
     "the level's number"},
    {"NextLevelUnlock", &LevelDefinition::NextLevelUnlock,
     [](const LevelDefinition&, int) {
         return LevelFieldBound{0, kLevelCount};
     }},
    // A build index: the menu's 0 or a level's, one past the last level included.
    {"NextLevelScene", &LevelDefinition::NextLevelScene,
     [](const LevelDefinition&, int) {
         return LevelFieldBound{0, kLevelCount + 1};
     }},
    // The start stays 10 units short of the finish.
    {"startX", &LevelDefinition::startX,
     [](const LevelDefinition& l, int) {
         return LevelFieldBound{0.0f, l.levelLength - 10.0f};
     }},
}};

// Reads and checks the level in folder. levelNumber is the number the level must carry in
// LevelCompleted (the scene it is registered as).
Result<LevelDefinition> LoadLevel(const std::string& folder, int levelNumber);

// Copies of the level's terrain assets for one build of the scene: the generator edits the
// lists it is given, and the copies have no file to be saved back to.
struct LevelTerrainAssets {
    std::shared_ptr<TerrainDataCea> terrain;
    std::shared_ptr<SplineData> spline;
    std::shared_ptr<PrefabPoolData> prefabs;
};
LevelTerrainAssets FreshTerrainAssets(const LevelDefinition& level);

// The ground line of a spline sampled as its chunks are, for standing objects on it.
class GroundProfile {
  public:
    GroundProfile(const SplineData& spline, float segmentsLength);
    // Ground height at x (linear between samples; the end heights beyond the ends).
    float HeightAt(float x) const;
    // Slope at x, degrees counter-clockwise from +x.
    float SlopeAt(float x) const;
    // Lowest and highest ground over [from, to].
    float MinHeight(float from, float to) const;
    float MaxHeight(float from, float to) const;
    float startX() const;
    float endX() const;
    bool empty() const { return points_.empty(); }

  private:
    size_t SegmentAt(float x) const;
    std::vector<Vector2> points_;
};

}  // namespace gpr
