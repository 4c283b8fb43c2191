/*
 * Loads a level folder into a checked LevelDefinition and answers height and slope questions about
 * its ground. LoadLevel reads the terrain, spline and prefab files first, then the level file,
 * whose fields are driven by the kLevelFields table and whose zones and cars are checked against
 * values already read. The small readers record a problem in a shared AssetErrors, and later steps
 * run only while it has not failed. GroundProfile samples the spline through SplineSegmenter, the
 * same way the segment limit is counted, and interpolates between the samples. FreshTerrainAssets
 * hands out copies, so that a run can change its terrain without touching the loaded level.
 */
#include "app/formats/LevelFile.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetJson.h"
#include "terrain/geometry/Spline.h"
#include "terrain/geometry/SplineSegmenter.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {

namespace {

// Ground points of a whole level, so a short segmentsLength cannot make the chunks (and their
// meshes) exhaust memory.
constexpr long kMaxGroundSegments = 200000;

std::string Join(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

// Both ends are allowed. The number is read straight into out, so after a range failure out still
// holds the refused value; callers must go by the result.
bool InRange(FieldReader& r, std::string_view name, float lo, float hi, float& out) {
    if (!r.Float(name, out))
        return false;
    if (out < lo || out > hi) {
        r.errors().Fail(r.Path(name),
                        "must lie in " + std::to_string(lo) + " .. " + std::to_string(hi));
        return false;
    }
    return true;
}

// Unlike InRange, this reads into a local first, so out changes only when the value passes.
bool IntInRange(FieldReader& r, std::string_view name, int lo, int hi, int& out) {
    int32_t v = 0;
    if (!r.Int(name, v))
        return false;
    if (v < lo || v > hi) {
        r.errors().Fail(r.Path(name), "must be a whole number " + std::to_string(lo) + " .. " +
                                          std::to_string(hi));
        return false;
    }
    out = v;
    return true;
}

// For fields with a single legal value; why ends up in brackets in the message, so the reader of
// the error learns the reason.
bool IntEquals(FieldReader& r, std::string_view name, int expected, const char* why, int& out) {
    int32_t v = 0;
    if (!r.Int(name, v))
        return false;
    if (v != expected) {
        r.errors().Fail(r.Path(name), "must be " + std::to_string(expected) + " (" + why + ")");
        return false;
    }
    out = v;
    return true;
}

// An optional list of objects, at most `max` long; null when absent. Each element must be an
// object.
const AssetJson* ObjectList(FieldReader& r, std::string_view name, int max) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    if (a == nullptr)
        return nullptr;
    // A refused list gives null just as an absent one does, so callers tell the two apart by
    // errors.failed(), not by the pointer.
    if (a->size() > static_cast<size_t>(max)) {
        r.errors().Fail(r.Path(name), "holds " + std::to_string(a->size()) + " entries, at most " +
                                          std::to_string(max) + " are allowed");
        return nullptr;
    }
    for (size_t i = 0; i < a->size(); ++i) {
        if (!(*a)[i].is_object()) {
            r.errors().Fail(ElementPath(r.Path(name), i),
                            "expected an object, found " + Found((*a)[i]));
            return nullptr;
        }
    }
    return a;
}

// Fails on the first member no reader asked for: a misspelt field must not pass unnoticed.
void NoOtherFields(FieldReader& r) {
    // Unread lists what has not been read so far, so this must run after the last read on the same
    // reader; called earlier, it would report legal fields. Only the first leftover is named.
    ExtraFields extra = r.Unread();
    if (!extra.empty())
        r.errors().Fail(r.Path(extra.fields().front().name), "is not a field of a level file");
}

// [from, to] of one zone, checked against the level's extent.
bool ReadSpan(FieldReader& r, float levelEnd, float maxWidth, LevelSpan& out) {
    if (!InRange(r, "from", 0.0f, levelEnd, out.from) || !InRange(r, "to", 0.0f, levelEnd, out.to))
        return false;
    // Written as a negated "greater" so that a NaN at either end fails too. An empty span such as
    // 10 .. 10 is refused.
    if (!(out.to > out.from)) {
        r.errors().Fail(r.Path("to"), "must be greater than from");
        return false;
    }
    if (out.to - out.from > maxWidth) {
        r.errors().Fail(r.Path("to"),
                        "the zone may be at most " + std::to_string(maxWidth) + " units wide");
        return false;
    }
    return true;
}

// Zones sorted by start must each end before the next begins.
template <typename Zone>
bool Disjoint(AssetErrors& errors, const std::string& field, std::vector<Zone>& zones) {
    // Indices are sorted instead of the zones, so the messages can name the places the entries
    // have in the file. With 50 .. 60 at entry 0 and 10 .. 55 at entry 1, the order becomes 1, 0
    // and entry 0 is reported as overlapping entry 1.
    std::vector<size_t> order(zones.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return zones[a].from < zones[b].from; });
    // Comparing neighbours is enough: ReadSpan made every zone end after it starts, so if each one
    // starts past the end of the one before, no two further apart can meet. Lists of zero or one
    // zone skip the loop.
    for (size_t k = 1; k < order.size(); ++k) {
        const Zone& prev = zones[order[k - 1]];
        const Zone& next = zones[order[k]];
        // Touching counts as overlapping: 10 .. 20 followed by 20 .. 30 is refused.
        if (next.from <= prev.to) {
            errors.Fail(ElementPath(field, order[k]),
                        "overlaps " + ElementPath(field, order[k - 1]));
            return false;
        }
    }
    std::vector<Zone> sorted;
    for (size_t i : order)
        sorted.push_back(zones[i]);
    // On success the caller's list is left sorted by start; on failure it keeps the order of the
    // file.
    zones = std::move(sorted);
    return true;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Bounded(const Vector3& v) {
    return Finite(v) && std::fabs(v.x) <= kMaxLevelCoordinate &&
           std::fabs(v.y) <= kMaxLevelCoordinate && std::fabs(v.z) <= kMaxLevelCoordinate;
}

// The terrain settings a level can drive on.
Status CheckTerrain(const TerrainDataCea& t, const std::string& file) {
    // The tests form one chain, so only the first problem is reported. The ranges are negated as a
    // whole, which makes a NaN fail them. The cap's height matters only when the cap is enabled.
    AssetErrors errors(file);
    if (t.collider != TerrainDataCea::Collider::TwoD)
        errors.Fail("collider", "must be 0 (a 2D edge collider, which the truck drives on)");
    else if (!(t.segmentsLength >= 0.05f && t.segmentsLength <= 5.0f))
        errors.Fail("segmentsLength", "must lie in 0.05 .. 5");
    else if (!(t.width > 0.0f && t.width <= 100.0f))
        errors.Fail("width", "must lie in 0 .. 100 (and not be 0)");
    else if (!(t.height > 0.0f && t.height <= 1000.0f))
        errors.Fail("height", "must lie in 0 .. 1000 (and not be 0)");
    else if (t.cap.enabled && !(t.cap.height >= 0.0f && t.cap.height <= 10.0f))
        errors.Fail("cap.height", "must lie in 0 .. 10");
    return errors.failed() ? Status::Fail(errors.message()) : Status::Ok();
}

// A chain of whole curves running left to right: every curve's four points in x order, so the
// ground never folds back over itself.
Status CheckSpline(const SplineData& s, const TerrainDataCea& terrain, float levelLength,
                   const std::string& file) {
    AssetErrors errors(file);
    const auto* pts = s.controlPoints.get();
    const auto* modes = s.controlPointModes.get();
    // Curves share their junctions, so 7 points make 2 curves with 3 modes. The null and size
    // tests must come first: on an empty list, size() - 1 would wrap round to a huge unsigned
    // number.
    if (pts == nullptr || pts->size() < 4 || (pts->size() - 1) % 3 != 0) {
        errors.Fail("controlPoints", "needs 3n + 1 points for n >= 1 curves");
    } else if ((pts->size() - 1) / 3 > static_cast<size_t>(kMaxLevelCurves)) {
        errors.Fail("controlPoints",
                    "holds more than " + std::to_string(kMaxLevelCurves) + " curves");
    } else if (modes == nullptr || modes->size() != (pts->size() - 1) / 3 + 1) {
        errors.Fail("controlPointModes", "needs one mode per junction (curves + 1)");
    } else {
        // Equal x is allowed between neighbours, so a handle may stand straight above its
        // junction. At every third point the junction must also lie right of the previous
        // junction, which rules out a curve with all four points at one x. The loop stops at the
        // first bad point.
        for (size_t i = 0; i < pts->size() && !errors.failed(); ++i) {
            const Vector3& p = (*pts)[i];
            std::string at = ElementPath("controlPoints", i);
            if (!Bounded(p))
                errors.Fail(at,
                            "coordinates must lie within +-" + std::to_string(kMaxLevelCoordinate));
            else if (p.z != 0.0f)
                errors.Fail(at, "must lie in z = 0");
            else if (i > 0 && p.x < (*pts)[i - 1].x)
                errors.Fail(at, "lies left of the point before it (the ground would fold back)");
            else if (i % 3 == 0 && i > 0 && !(p.x > (*pts)[i - 3].x))
                errors.Fail(at, "a curve must have some width");
        }
        // An exact comparison: even a tiny offset from 0 is refused.
        if (!errors.failed() && (*pts)[0].x != 0.0f)
            errors.Fail(ElementPath("controlPoints", 0), "the ground must start at x = 0");
        // The points were found in x order above, so the last one is the right end of the ground.
        // It may lie exactly at levelLength + kGroundBeyondFinish.
        if (!errors.failed() && pts->back().x < levelLength + kGroundBeyondFinish) {
            errors.Fail(ElementPath("controlPoints", pts->size() - 1),
                        "the ground must run at least " + std::to_string(kGroundBeyondFinish) +
                            " units past the finish at " + std::to_string(levelLength));
        }
        if (!errors.failed()) {
            // The chunks sample exactly like this; bound the total before anything is built.
            Spline spline(std::make_shared<std::vector<Vector3>>(*pts),
                          std::make_shared<std::vector<ControlPointMode>>(*modes));
            // Counts without creating the points, so an oversized level is refused before the
            // memory is spent. This relies on CheckTerrain having bounded segmentsLength already.
            long segments = 0;
            for (int c = 0; c < spline.GetCurveCount(); ++c)
                segments += SplineSegmenter::GetCurveSegments(spline, c, terrain.segmentsLength);
            if (segments > kMaxGroundSegments) {
                errors.Fail("controlPoints", "the ground would have " + std::to_string(segments) +
                                                 " points, more than " +
                                                 std::to_string(kMaxGroundSegments) +
                                                 " (lengthen segmentsLength in terrain.json)");
            }
        }
    }
    return errors.failed() ? Status::Fail(errors.message()) : Status::Ok();
}

Status CheckPrefabs(const PrefabPoolData& p, const std::string& file) {
    AssetErrors errors(file);
    // A running total over all prefabs, not a limit for each. It is raised before a prefab's
    // clones are visited, so a list that is too long is refused without being walked.
    size_t clones = 0;
    for (size_t i = 0; i < p.prefabsData.size() && !errors.failed(); ++i) {
        const PrefabData& prefab = p.prefabsData[i];
        clones += prefab.clonesData.size();
        if (clones > static_cast<size_t>(kMaxLevelClones)) {
            errors.Fail("prefabsData",
                        "holds more than " + std::to_string(kMaxLevelClones) + " clones");
            break;
        }
        // Scale is limited by size only, so zero and negative factors pass. The break leaves this
        // loop, and the outer loop then ends through its own failed() test.
        for (size_t k = 0; k < prefab.clonesData.size(); ++k) {
            const CloneData& c = prefab.clonesData[k];
            std::string at = ElementPath(FieldPath(ElementPath("prefabsData", i), "clonesData"), k);
            if (!Bounded(c.position)) {
                errors.Fail(FieldPath(at, "position"),
                            "coordinates must lie within +-" + std::to_string(kMaxLevelCoordinate));
            } else if (!Bounded(c.scale) || std::fabs(c.scale.x) > 100.0f ||
                       std::fabs(c.scale.y) > 100.0f || std::fabs(c.scale.z) > 100.0f) {
                errors.Fail(FieldPath(at, "scale"), "must lie within +-100");
            } else if (!std::isfinite(c.offset) || std::fabs(c.offset) > 1000.0f) {
                errors.Fail(FieldPath(at, "offset"), "must lie within +-1000");
            }
            if (errors.failed())
                break;
        }
    }
    return errors.failed() ? Status::Fail(errors.message()) : Status::Ok();
}

// One number field of the table: read, bounded and stored; false after recording the problem.
bool ReadLevelField(FieldReader& r, const LevelField& f, int levelNumber, LevelDefinition& level) {
    // The bound is computed from the level as filled so far, so it can depend on fields from
    // earlier rows; the order of the table therefore matters.
    const LevelFieldBound b = f.bound(level, levelNumber);
    // get_if gives a pointer to the stored member pointer, hence the two stars: one reaches the
    // member pointer, the other applies it to level.
    if (auto* member = std::get_if<float LevelDefinition::*>(&f.member))
        return InRange(r, f.name, b.lo, b.hi, level.**member);
    int& out = level.*std::get<int LevelDefinition::*>(f.member);
    const int lo = static_cast<int>(b.lo);
    // With equalsWhy set, the lower bound is the one legal value and the upper bound is not used.
    if (f.equalsWhy != nullptr)
        return IntEquals(r, f.name, lo, f.equalsWhy, out);
    return IntInRange(r, f.name, lo, static_cast<int>(b.hi), out);
}

}  // namespace

// Any failure returns at once with a message and no level, so callers get either a fully checked
// level or none.
Result<LevelDefinition> LoadLevel(const std::string& folder, int levelNumber) {
    LevelDefinition level;
    level.folder = folder;

    // The terrain first: the level file's positions are checked against its ground.
    const std::string terrainFile = Join(folder, kLevelTerrainFileName);
    const std::string splineFile = Join(folder, kLevelSplineFileName);
    const std::string prefabsFile = Join(folder, kLevelPrefabsFileName);
    const std::string levelFile = Join(folder, kLevelFileName);
    auto terrain = TerrainAssetFiles::Load<TerrainDataCea>(terrainFile);
    if (!terrain)
        return Result<LevelDefinition>::Fail(terrain.error());
    // Must pass before the spline is looked at, since segmentsLength decides how finely the ground
    // is cut.
    if (Status s = CheckTerrain(*terrain.value(), terrainFile); !s)
        return Result<LevelDefinition>::Fail(s.error());
    auto spline = TerrainAssetFiles::Load<SplineData>(splineFile);
    if (!spline)
        return Result<LevelDefinition>::Fail(spline.error());
    auto prefabs = TerrainAssetFiles::Load<PrefabPoolData>(prefabsFile);
    if (!prefabs)
        return Result<LevelDefinition>::Fail(prefabs.error());
    if (Status s = CheckPrefabs(*prefabs.value(), prefabsFile); !s)
        return Result<LevelDefinition>::Fail(s.error());
    // The spline is stored here still unchecked: its test needs levelLength, which comes from the
    // level file, so it waits for the field loop below.
    level.terrain = terrain.value();
    level.spline = spline.value();
    level.prefabs = prefabs.value();

    auto json = ReadAssetJson(levelFile);
    if (!json)
        return Result<LevelDefinition>::Fail(json.error());
    // One error record serves the whole level file: the top reader and the readers for single
    // zones all write to it.
    AssetErrors errors(levelFile);
    FieldReader top(errors, json.value(), "");
    std::string type;
    if (top.String("type", type) && type != "Level")
        errors.Fail("type", "must be \"Level\"");
    for (const LevelField& f : kLevelFields) {
        if (errors.failed())
            break;
        // After a failed read, continue leads back to the failed() test at the top, which ends the
        // loop.
        if (!ReadLevelField(top, f, levelNumber, level))
            continue;
        // The spline must carry the ground past the finish.
        if (f.checksGround) {
            // This uses levelLength, so the row marked checksGround must not come before the one
            // that fills it. The message belongs to the spline file, so it is returned directly
            // and not put into errors, which stands for the level file.
            if (Status s =
                    CheckSpline(*level.spline, *level.terrain, level.levelLength, splineFile);
                !s) {
                return Result<LevelDefinition>::Fail(s.error());
            }
        }
    }
    // The default depends on the level's number and stays when the file names no theme. An unknown
    // name is an error and does not fall back to it.
    level.theme = DefaultTheme(levelNumber);
    if (!errors.failed() && json.value().contains("theme")) {
        std::string name;
        if (top.String("theme", name)) {
            if (auto theme = ThemeNamed(name))
                level.theme = *theme;
            else
                errors.Fail("theme", "must be \"grass\", \"desert\", \"snow\" or \"night\"");
        }
    }

    // The finish is the right-hand limit for zones and obstacle cars alike, although the ground
    // itself runs on past it.
    const float end = level.levelLength;
    if (!errors.failed()) {
        if (const AssetJson* zones = ObjectList(top, "slowZones", kMaxLevelZones)) {
            for (size_t i = 0; i < zones->size() && !errors.failed(); ++i) {
                FieldReader r(errors, (*zones)[i], ElementPath(top.Path("slowZones"), i));
                LevelSpan z;
                if (ReadSpan(r, end, kMaxZoneWidth, z))
                    level.slowZones.push_back(z);
                NoOtherFields(r);
            }
            // The result can be ignored, because an overlap is also recorded in errors and the
            // next block tests that.
            if (!errors.failed())
                Disjoint(errors, top.Path("slowZones"), level.slowZones);
        }
    }
    if (!errors.failed()) {
        // Only a spline CheckSpline passed is sampled: its point count is bounded.
        GroundProfile ground(*level.spline, level.terrain->segmentsLength);
        if (const AssetJson* zones = ObjectList(top, "water", kMaxLevelZones)) {
            for (size_t i = 0; i < zones->size() && !errors.failed(); ++i) {
                FieldReader r(errors, (*zones)[i], ElementPath(top.Path("water"), i));
                LevelSpan span;
                LevelWater w;
                if (ReadSpan(r, end, kMaxZoneWidth, span) &&
                    InRange(r, "surface", -kMaxLevelCoordinate, kMaxLevelCoordinate, w.surface)) {
                    w.from = span.from;
                    w.to = span.to;
                    // The surface must rise above the lowest ground in the span, not above all of
                    // it, so banks may stick out. If the ground dips to -3, a surface of -3 is
                    // refused and -2.5 is accepted.
                    if (w.surface <= ground.MinHeight(w.from, w.to))
                        errors.Fail(r.Path("surface"), "lies below the ground it should cover");
                    else
                        level.water.push_back(w);
                }
                NoOtherFields(r);
            }
            if (!errors.failed())
                Disjoint(errors, top.Path("water"), level.water);
        }
    }
    if (!errors.failed()) {
        bool isNull = false;
        // The entries are plain numbers, so the list is read directly and not through ObjectList,
        // which accepts only objects.
        if (const AssetJson* cars = top.Array("obstacleCars", false, isNull)) {
            if (cars->size() > static_cast<size_t>(kMaxLevelCars)) {
                errors.Fail(top.Path("obstacleCars"),
                            "holds more than " + std::to_string(kMaxLevelCars) + " cars");
            }
            for (size_t i = 0; i < cars->size() && !errors.failed(); ++i) {
                float x = 0.0f;
                std::string at = ElementPath(top.Path("obstacleCars"), i);
                if (!ReadFloat(errors, (*cars)[i], at, x))
                    break;
                // Both limits are allowed: with startX at 5, a car may stand from 15 up to the
                // finish.
                if (x < level.startX + 10.0f || x > end)
                    errors.Fail(at, "must lie between 10 units past startX and levelLength");
                else
                    level.obstacleCars.push_back(x);
            }
            // Cars end up in driving order whatever order the file lists them in; equal positions
            // are kept.
            std::sort(level.obstacleCars.begin(), level.obstacleCars.end());
        }
    }
    // This has to come after the last read from top, or fields read later would count as unknown.
    if (!errors.failed())
        NoOtherFields(top);
    if (errors.failed())
        return Result<LevelDefinition>::Fail(errors.message());
    return level;
}

// Makes copies a run may change. The pointers in level are followed without a test, so pass a
// level that LoadLevel returned.
LevelTerrainAssets FreshTerrainAssets(const LevelDefinition& level) {
    LevelTerrainAssets out;
    out.terrain = std::make_shared<TerrainDataCea>(*level.terrain);
    out.spline = std::make_shared<SplineData>();
    // The spline holds its lists through pointers, so copying the struct would leave both levels
    // sharing them; each list is duplicated instead.
    out.spline->controlPoints =
        std::make_shared<std::vector<Vector3>>(*level.spline->controlPoints);
    out.spline->controlPointModes =
        std::make_shared<std::vector<ControlPointMode>>(*level.spline->controlPointModes);
    out.prefabs = std::make_shared<PrefabPoolData>(*level.prefabs);
    // No file: a Save on these writes nothing, so playing never rewrites the level.
    out.terrain->assetPath.clear();
    out.spline->assetPath.clear();
    out.prefabs->assetPath.clear();
    return out;
}

// ---- GroundProfile --------------------------------------------------------------------------

GroundProfile::GroundProfile(const SplineData& spline, float segmentsLength) {
    // Without both lists the profile stays empty, and the height, slope and end queries then
    // answer 0.
    if (!spline.controlPoints || !spline.controlPointModes)
        return;
    Spline s(std::make_shared<std::vector<Vector3>>(*spline.controlPoints),
             std::make_shared<std::vector<ControlPointMode>>(*spline.controlPointModes));
    // The first curve gives all its points and later ones skip their first, so two curves of 5
    // points leave 9. A doubled junction would add a segment of no width.
    for (int c = 0; c < s.GetCurveCount(); ++c) {
        std::vector<Vector3> pts = SplineSegmenter::GetCurvePoints(s, c, segmentsLength);
        // Neighbouring curves share their junction.
        for (size_t i = (c == 0 ? 0 : 1); i < pts.size(); ++i)
            points_.push_back({pts[i].x, pts[i].y});
    }
}

// Finds the segment whose left point is the last one not right of x. For points at 0, 1 and 2, x =
// 1 gives segment 1, x = 5 is held at 1 and x = -1 gives 0. It needs points in x order and at
// least two of them, or size() - 2 would wrap; callers check the count first.
size_t GroundProfile::SegmentAt(float x) const {
    auto it = std::upper_bound(points_.begin(), points_.end(), x,
                               [](float v, const Vector2& p) { return v < p.x; });
    size_t i = static_cast<size_t>(it - points_.begin());
    if (i == 0)
        return 0;
    return std::min(i - 1, points_.size() - 2);
}

// Past either end the ground counts as level at the height of the end point. In between the height
// is linear: from (2, 1) to (4, 5), x = 3 gives t = 0.5 and height 3.
float GroundProfile::HeightAt(float x) const {
    if (points_.empty())
        return 0.0f;
    if (points_.size() == 1 || x <= points_.front().x)
        return points_.front().y;
    if (x >= points_.back().x)
        return points_.back().y;
    size_t i = SegmentAt(x);
    const Vector2& a = points_[i];
    const Vector2& b = points_[i + 1];
    // Guards the division when both points share one x; the left point's height is used then.
    float t = b.x > a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    return a.y + (b.y - a.y) * t;
}

// Degrees, positive where the ground rises to the right. Past the ends it keeps the slope of the
// first or last segment, although HeightAt is flat there. Exactly on an inner point, the segment
// to its right counts.
float GroundProfile::SlopeAt(float x) const {
    if (points_.size() < 2)
        return 0.0f;
    size_t i = SegmentAt(x);
    const Vector2& a = points_[i];
    const Vector2& b = points_[i + 1];
    // The factor is 180 / pi, from radians to degrees: a rise of 1 over a run of 1 gives 45.
    return std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
}

// Between samples the ground is straight, so its lowest point lies at one of the two ends or at a
// sample strictly between them. Expects from <= to; every sample is visited on each call.
float GroundProfile::MinHeight(float from, float to) const {
    float m = std::min(HeightAt(from), HeightAt(to));
    for (const Vector2& p : points_) {
        if (p.x > from && p.x < to)
            m = std::min(m, p.y);
    }
    return m;
}

// The same reasoning as MinHeight, for the highest point.
float GroundProfile::MaxHeight(float from, float to) const {
    float m = std::max(HeightAt(from), HeightAt(to));
    for (const Vector2& p : points_) {
        if (p.x > from && p.x < to)
            m = std::max(m, p.y);
    }
    return m;
}

float GroundProfile::startX() const {
    return points_.empty() ? 0.0f : points_.front().x;
}

float GroundProfile::endX() const {
    return points_.empty() ? 0.0f : points_.back().x;
}

}  // namespace gpr
