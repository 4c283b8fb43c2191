/*
 * Holds each kind of terrain asset to the limits and reports the first field that breaks one.
 * Small helpers test a single value, count or point and build the message, with the found value
 * and the limit in it. The CheckTerrainAsset overloads run these helpers field by field and return
 * at the first failure, so later tests may rely on the earlier ones having passed. List sizes are
 * tested before the elements are walked, which bounds the work on an oversized asset. The checks
 * only read the asset and keep no state between calls.
 */
#include "terrain/geometry/TerrainLimits.h"

#include "platform/assets/AssetJson.h"
#include "terrain/geometry/PrefabRuleFields.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace gpr {

namespace {

using L = TerrainLimits;
using Problem = std::optional<FieldProblem>;

std::string Text(float v) {
    return NumberText(v);
}

// lo <= value <= hi; NaN fails.
Problem InRange(const std::string& field, float value, float lo, float hi) {
    if (value >= lo && value <= hi)
        return std::nullopt;
    return FieldProblem{field,
                        "must lie in " + Text(lo) + " to " + Text(hi) + ", found " + Text(value)};
}

Problem Coordinate(const std::string& field, float value) {
    return InRange(field, value, -L::kMaxCoordinate, L::kMaxCoordinate);
}

// Within the bound's range; with a step, either 0 or at least the step.
Problem InBound(const std::string& field, float value, const FieldBound& b) {
    // The range comes first, so NaN and out-of-range values are gone before the step test. A
    // minStep of 0 turns the step test off. With a minStep of 0.01, a value of 0.005 is refused
    // while 0 and 0.01 pass.
    if (Problem p = InRange(field, value, b.lo, b.hi))
        return p;
    if (b.minStep > 0.0f && value > 0.0f && value < b.minStep)
        return FieldProblem{field,
                            "must be 0 or at least " + Text(b.minStep) + ", found " + Text(value)};
    return std::nullopt;
}

Problem Count(const std::string& field, int value, int lo, int hi) {
    if (value >= lo && value <= hi)
        return std::nullopt;
    return FieldProblem{field, "must lie in " + std::to_string(lo) + " to " + std::to_string(hi) +
                                   ", found " + std::to_string(value)};
}

Problem Point(const std::string& field, const Vector3& v, float limit) {
    // Written as "within the limit" so that a NaN coordinate, for which every comparison is false,
    // falls through to the problem.
    if (std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit)
        return std::nullopt;
    return FieldProblem{field, "each coordinate must lie in " + Text(-limit) + " to " +
                                   Text(limit) + ", found (" + Text(v.x) + ", " + Text(v.y) + ", " +
                                   Text(v.z) + ")"};
}

// Builds the path of a list entry, so Element("controlPoints", 3) gives "controlPoints[3]". Calls
// can be nested by passing a longer path in.
std::string Element(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

}  // namespace

Problem CheckTerrainAsset(const TerrainDataCea& t) {
    // The lower bound is above 0 here, unlike for the sizes below, because the spacing is used as
    // a divisor when ground points are counted.
    if (Problem p = InRange("segmentsLength", t.segmentsLength, L::kMinSegmentsLength,
                            L::kMaxSegmentsLength))
        return p;
    if (Problem p = InRange("width", t.width, 0.0f, L::kMaxWidth))
        return p;
    if (Problem p = InRange("height", t.height, 0.0f, L::kMaxHeight))
        return p;
    if (Problem p = InRange("cap.width", t.cap.width, 0.0f, L::kMaxWidth))
        return p;
    return InRange("cap.height", t.cap.height, 0.0f, L::kMaxCapHeight);
}

Problem CheckTerrainAsset(const SplineData& s) {
    // An absent or empty list stands for the one-point spline's single point or mode.
    size_t points = s.controlPoints && !s.controlPoints->empty() ? s.controlPoints->size() : 1;
    size_t modes =
        s.controlPointModes && !s.controlPointModes->empty() ? s.controlPointModes->size() : 1;
    // A spline of n curves shares the junction points between neighbours, hence 3n + 1; 30000
    // curves allow 90001 points.
    const size_t maxPoints = 3 * static_cast<size_t>(L::kMaxCurves) + 1;
    if (points > maxPoints) {
        return FieldProblem{"controlPoints", "holds " + std::to_string(points) +
                                                 " points, more than the limit of " +
                                                 std::to_string(maxPoints) + " (" +
                                                 std::to_string(L::kMaxCurves) + " curves)"};
    }
    // points is at least 1 by now, so the subtraction cannot wrap around. With 7 points, 6 % 3 is
    // 0 and the spline has 2 curves; with 8 points, 7 % 3 is 1 and it is refused.
    if ((points - 1) % 3 != 0) {
        return FieldProblem{"controlPoints",
                            "holds " + std::to_string(points) +
                                " points; a spline of n curves has 3n + 1 (1, 4, 7, 10, ...)"};
    }
    size_t curves = (points - 1) / 3;
    // There is one mode per junction, both ends included: 7 points make 2 curves and need 3 modes.
    // A one-point spline has 0 curves and needs 1.
    if (modes != curves + 1) {
        std::string described = s.controlPoints && !s.controlPoints->empty()
                                    ? std::to_string(points) + " control points make "
                                    : std::string("no control points (a one-point spline) make ");
        return FieldProblem{"controlPointModes",
                            "holds " + std::to_string(modes) + " modes, but " + described +
                                std::to_string(curves) + " curves, which need " +
                                std::to_string(curves + 1) + " (one per junction)"};
    }
    // The coordinates come last, when the number of points is known to be within the limit. An
    // empty list simply skips the loop.
    if (s.controlPoints) {
        for (size_t i = 0; i < s.controlPoints->size(); ++i) {
            if (Problem p =
                    Point(Element("controlPoints", i), (*s.controlPoints)[i], L::kMaxCoordinate))
                return p;
        }
    }
    return std::nullopt;
}

Problem CheckTerrainAsset(const NoiseData& n) {
    // Both values may be negative; the limit is on their size, not their sign.
    if (Problem p = InRange("frequency", n.frequency, -L::kMaxFrequency, L::kMaxFrequency))
        return p;
    return InRange("amplitude", n.amplitude, -L::kMaxAmplitude, L::kMaxAmplitude);
}

Problem CheckTerrainAsset(const PrefabRule& r) {
    // The table drives the check: each entry supplies the name used in the message and the loader
    // bound, so a field listed there is checked without code of its own here.
    for (const PrefabRuleField& f : kPrefabRuleFields) {
        const std::string name(f.name);
        const FieldBound& b = f.loader;
        Problem p = VisitPrefabRuleField(f, r, [&](const auto& v) -> Problem {
            using V = std::decay_t<decltype(v)>;
            // The field's type selects the test at compile time. Integer fields are compared as
            // whole numbers, with the table's float bounds cast to int, and only float fields have
            // the minimum step applied.
            if constexpr (std::is_same_v<V, int32_t>) {
                return Count(name, v, static_cast<int>(b.lo), static_cast<int>(b.hi));
            } else if constexpr (std::is_same_v<V, float>) {
                return InBound(name, v, b);
            } else {
                return std::nullopt;  // a flag: either value will do
            }
        });
        if (p)
            return p;
    }
    // A draw never gives more than the larger of the two sizes.
    const int largestGroup = std::max(r.minGroupSize, r.maxGroupSize);
    const float mostGap = std::max(r.minRepeatDistance, r.maxRepeatDistance);
    // Placement moves on by the length of a group plus a gap, so at least one of the two has to be
    // greater than 0. Repeat distances of 0 with groups of up to 3 objects 0.5 apart pass; the
    // same rule with a spacing of 0 is refused.
    if (mostGap <= 0.0f && (r.groupSpacing <= 0.0f || largestGroup <= 0)) {
        return FieldProblem{
            "groupSpacing",
            "the rule never moves along the terrain: both repeat distances and the group "
            "spacing are 0 (or every group is empty), so placement would never end; make one of "
            "them greater than 0"};
    }
    // Average clones per unit of terrain when every group has the largest size.
    const float meanGap = 0.5f * (r.minRepeatDistance + r.maxRepeatDistance);
    // Groups of 5 objects 1 apart with gaps of 2 to 4 span 5 * 1 + 3 = 8 units, or 0.625 objects
    // per unit. Groups of 20 objects 0.05 apart with gaps of 0 to 1 span 1.5 units, about 13.3 per
    // unit, which is over the limit of 10.
    const float span = static_cast<float>(largestGroup) * r.groupSpacing + meanGap;
    // Empty groups place nothing, so their density is 0 and the division is left out.
    const float perUnit = largestGroup > 0 ? static_cast<float>(largestGroup) / span : 0.0f;
    if (perUnit > L::kMaxClonesPerUnit) {
        return FieldProblem{
            "groupSpacing",
            "groups of up to " + std::to_string(largestGroup) + " objects " + Text(r.groupSpacing) +
                " apart with gaps of " + Text(r.minRepeatDistance) + " to " +
                Text(r.maxRepeatDistance) + " place about " + Text(perUnit) +
                " objects per world unit; the limit is " + Text(L::kMaxClonesPerUnit)};
    }
    return std::nullopt;
}

Problem CheckTerrainAsset(const PrefabPoolData& pool) {
    if (pool.prefabsData.size() > static_cast<size_t>(L::kMaxObjectKinds)) {
        return FieldProblem{"prefabsData", "holds " + std::to_string(pool.prefabsData.size()) +
                                               " templates, more than the limit of " +
                                               std::to_string(L::kMaxObjectKinds)};
    }
    // Running total over all templates, since the limit is for the pool and not for one template.
    size_t clones = 0;
    for (size_t i = 0; i < pool.prefabsData.size(); ++i) {
        const PrefabData& prefab = pool.prefabsData[i];
        std::string path = Element("prefabsData", i) + ".clonesData";
        clones += prefab.clonesData.size();
        // Tested before this template's clones are walked. With 60,000 clones in the first
        // template and 50,000 in the second, the problem names prefabsData[1].clonesData, where
        // the total passes the limit.
        if (clones > static_cast<size_t>(L::kMaxClones))
            return FieldProblem{
                path, "the pool holds more than " + std::to_string(L::kMaxClones) + " clones"};
        for (size_t j = 0; j < prefab.clonesData.size(); ++j) {
            const CloneData& c = prefab.clonesData[j];
            std::string clone = Element(path, j);
            if (Problem p = Point(clone + ".position", c.position, L::kMaxCoordinate))
                return p;
            const Quaternion& q = c.rotation;
            const float m = L::kMaxRotationComponent;
            // The negated form makes a NaN component fail too. The bound is slightly over 1, so a
            // component of 1.0001 left by rounding passes.
            if (!(std::abs(q.x) <= m && std::abs(q.y) <= m && std::abs(q.z) <= m &&
                  std::abs(q.w) <= m)) {
                return FieldProblem{clone + ".rotation",
                                    "must be a rotation quaternion, components in " + Text(-m) +
                                        " to " + Text(m) + ", found (" + Text(q.x) + ", " +
                                        Text(q.y) + ", " + Text(q.z) + ", " + Text(q.w) + ")"};
            }
            // The limit is on the absolute value, so negative, mirroring scales pass.
            if (Problem p = Point(clone + ".scale", c.scale, L::kMaxScale))
                return p;
            if (Problem p = Coordinate(clone + ".offset", c.offset))
                return p;
        }
    }
    return std::nullopt;
}

Problem CheckTerrainAsset(const EndlessPrefabPoolData& pool) {
    // A null list passes like an empty one; only the number of kinds is tested here.
    if (pool.endlessPrefabsData &&
        pool.endlessPrefabsData->size() > static_cast<size_t>(L::kMaxObjectKinds)) {
        return FieldProblem{"endlessPrefabsData",
                            "holds " + std::to_string(pool.endlessPrefabsData->size()) +
                                " object kinds, more than the limit of " +
                                std::to_string(L::kMaxObjectKinds)};
    }
    return std::nullopt;
}

Problem CheckEndlessChunk(float chunkLength, float segmentsLength) {
    if (Problem p = InRange("chunkLength", chunkLength, L::kMinSegmentsLength, L::kMaxChunkLength))
        return p;
    // Noise points stand at x = start + k * segmentsLength while below start + chunkLength.
    const float points = std::ceil(chunkLength / segmentsLength);
    // segmentsLength has no range test of its own here. A spacing of 0 gives an infinite count, a
    // negative one a negative count and NaN stays NaN; the negated test refuses all three.
    if (!(points >= 2.0f && points <= static_cast<float>(L::kMaxChunkPoints))) {
        return FieldProblem{"chunkLength", "of " + Text(chunkLength) + " at segmentsLength " +
                                               Text(segmentsLength) + " gives " + Text(points) +
                                               " ground points per chunk; a chunk needs 2 to " +
                                               std::to_string(L::kMaxChunkPoints)};
    }
    return std::nullopt;
}

}  // namespace gpr
