#include "tools/levelgen/Course.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/assets/AssetJson.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr::levelgen {

namespace {

constexpr float kDegToRad = 0.017453293f;
// Water at least this wide at its surface: more than the longest truck's wheels apart.
constexpr float kMinWaterWidth = 8.0f;
// A dry pit's floor at least this long: a truck that falls in stands on it.
constexpr float kMinPitFloor = 5.0f;

// Hermite piece between two knots at x.
float Piece(const Knot& a, const Knot& b, float x) {
    float dx = b.x - a.x;
    float s = std::clamp((x - a.x) / dx, 0.0f, 1.0f);
    float s2 = s * s;
    float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * dx * a.mOut +
           (-2 * s3 + 3 * s2) * b.y + (s3 - s2) * dx * b.mIn;
}

// A slope that keeps a piece from overshooting its ends (at most 2.8 times the chord).
float Tame(float slope, float chord) {
    // A chord of 0.1 allows slopes from -0.28 to 0.28, so 0.5 comes back as 0.28. A cubic stays
    // monotone while both end slopes share the chord's sign and stay within three times it.
    if (chord == 0.0f)
        return 0.0f;
    float limit = 2.8f * std::fabs(chord);
    return std::clamp(slope, -limit, limit);
}

AssetJson Span(const LevelSpan& s) {
    AssetJson o = AssetJson::object();
    o["from"] = s.from;
    o["to"] = s.to;
    return o;
}

float Round(float v) {
    return std::round(v * 1000.0f) / 1000.0f;
}

}  // namespace

Course::Course() {
    // The knot at the origin keeps knots_ from ever being empty, which x(), y(), Corner and
    // HeightAt rely on.
    knots_.push_back({0.0f, 0.0f, 0.0f, 0.0f});
}

void Course::Add(const Knot& k) {
    // Positions are rounded on entry, so the cursor, HeightAt and the saved spline share the same
    // numbers; the slopes stay as given.
    knots_.push_back({Round(k.x), Round(k.y), k.mIn, k.mOut});
}

void Course::Corner(float mOut) {
    knots_.back().mOut = mOut;
}

float Course::HeightAt(float x) const {
    if (x <= knots_.front().x)
        return knots_.front().y;
    for (size_t i = 1; i < knots_.size(); ++i) {
        if (x <= knots_[i].x)
            return Piece(knots_[i - 1], knots_[i], x);
    }
    return knots_.back().y;
}

void Course::Flat(float dx) {
    Add({x() + dx, y(), 0.0f, 0.0f});
}

void Course::Slope(float dx, float dy) {
    Add({x() + dx, y() + dy, 0.0f, 0.0f});
}

void Course::Hills(int n, float width, float height) {
    for (int i = 0; i < n; ++i) {
        // Read before the crest is added, because y() then gives the crest. Each hill so ends at
        // the height it began: Hills(3, 30, 2.5) covers 90 units and keeps the level.
        float base = y();
        Add({x() + width / 2, base + height, 0.0f, 0.0f});
        Add({x() + width / 2, base, 0.0f, 0.0f});
    }
}

void Course::Bumps(int n, float width, float height) {
    Hills(n, width, height);
}

void Course::Drop(float height, float angle, float run, float wall) {
    const float m = std::tan(angle * kDegToRad);
    const float steep = -1.5f * height / wall;
    Corner(steep);
    Add({x() + wall, y() - height, steep, m});
    Add({x() + run, y() + m * run * 0.5f, 0.0f, 0.0f});
}

float Course::AddJump(const Jump& j) {
    const float x0 = x();
    const float y0 = y();
    // Kicker: level at its foot, curving up into a straight run at the lip's angle, so the
    // whole truck leaves it at that angle instead of pitching over a bend.
    float lipX = x0 + j.run;
    float lipY = y0 + j.height;
    const float m = std::tan(j.angle * kDegToRad);
    const float straight = std::min(j.lipRun, j.run / 3.0f);
    const float bendX = lipX - straight;
    const float bendY = lipY - m * straight;
    Add({bendX, bendY, Tame(m, (bendY - y0) / (bendX - x0)), 0.0f});
    Corner(knots_.back().mIn);
    Add({lipX, lipY, knots_.back().mIn, 0.0f});
    if (j.curl > 0.0f) {
        // A launch ramp: past the straight the ground curls up by `curl` degrees over curlRun
        // (near a circle's arc), so the truck leaves it turning over backwards.
        const float m2 = std::tan((j.angle + j.curl) * kDegToRad);
        Corner(m);
        lipX += j.curlRun;
        lipY += j.curlRun * (m + m2) / 2.0f;
        Add({lipX, lipY, m2, 0.0f});
    }
    lips_.push_back(lipX);
    // Into the gap and out again, and down the landing slope to the level after the jump.
    const size_t lipKnot = knots_.size();
    const float landY = lipY - j.landingDrop;
    float pitFrom = 0.0f;  // the gap's floor
    float pitTo = 0.0f;
    auto layGap = [&](float gap) {
        float floorY = y0 - j.depth;
        // The lip is rounded and a wet gap's near wall leans (about 55 degrees): a front wheel
        // crawled over the lip rolls down it and the truck goes in, instead of resting its
        // belly on a sharp edge with the front wheel hanging free.
        auto nearWall = [&] {
            return j.water ? std::clamp((lipY - floorY) * 0.7f, 1.5f, gap * 0.4f)
                           : std::clamp((lipY - floorY) * 0.6f, 1.2f, gap * 0.4f);
        };
        float fall = nearWall();
        // The far wall at its steepest: a truck that falls short of a dry gap drives out of
        // it; one that comes down on a wet gap's far wall slides back into the water instead
        // of hanging there.
        const float steepest = j.water ? 1.2f : (j.cars > 0 ? 0.45f : 0.6f);
        if (!j.water) {
            // A pit too narrow for a far wall that gentle and a floor a truck fits on (none
            // wedges between the walls) is made shallower.
            const float highest = std::min(lipY, landY) - 1.0f;
            for (int tries = 0; tries < 24; ++tries) {
                const float farWall = (landY - floorY) * 1.5f / steepest;
                // Room for a truck on either side of the cars parked in it, too.
                const float floor = j.cars > 0
                                        ? 2.0f * kMinPitFloor + 4.5f * static_cast<float>(j.cars)
                                        : kMinPitFloor;
                if (gap - fall - farWall >= floor || floorY >= highest)
                    break;
                floorY = std::min(floorY + 0.35f, highest);
                fall = nearWall();
            }
        }
        const float landX = lipX + gap;
        const float climb = std::clamp((landY - floorY) * 1.5f / steepest, 1.2f, gap - fall - 0.5f);
        const float wallDown = -1.5f * (lipY - floorY) / fall;
        const float wallUp = 1.5f * (landY - floorY) / climb;
        pitFrom = lipX + fall;
        pitTo = landX - climb;
        Corner(j.water ? -0.5f : std::max(wallDown, -1.2f));
        Add({lipX + fall, floorY, wallDown, 0.0f});
        if (landX - climb > lipX + fall + 0.1f)
            Add({landX - climb, floorY, 0.0f, 0.0f});
        if (j.water) {
            // Steep where it rises out of the water, easing off at the top.
            Corner(2.0f * wallUp);
            Add({landX, landY, 0.5f * wallUp, 0.0f});
        } else {
            Add({landX, landY, wallUp, 0.0f});
        }
        const float endY = y0 + j.rise;
        const float chord = (endY - landY) / j.landingRun;
        Corner(Tame(-std::tan(j.landingAngle * kDegToRad), chord));
        Add({landX + j.landingRun, endY, 0.0f, 0.0f});
        return landX;
    };
    // Where the walls meet the water line, from the lip on.
    auto waterSpan = [&](float landX, float surface) {
        LevelSpan span{lipX, landX};
        for (float xx = lipX; xx < landX; xx += 0.05f) {
            if (HeightAt(xx) < surface) {
                span.from = xx;
                break;
            }
        }
        for (float xx = landX; xx > lipX; xx -= 0.05f) {
            if (HeightAt(xx) < surface) {
                span.to = xx;
                break;
            }
        }
        return span;
    };
    float gap = j.gap;
    float landX = layGap(gap);
    const float surface = y0 - j.waterBelow;
    if (j.water) {
        // Wider than the longest truck, so none can bridge it with a wheel on each side.
        for (int tries = 0; tries < 6; ++tries) {
            const LevelSpan span = waterSpan(landX, surface);
            if (span.to - span.from >= kMinWaterWidth)
                break;
            knots_.resize(lipKnot);
            gap += kMinWaterWidth - (span.to - span.from) + 0.2f;
            landX = layGap(gap);
        }
    }
    kickers_.push_back({x0, lipX, landX + j.landingRun, j.main});

    if (j.water) {
        // Flooded between where the walls meet the water line.
        const LevelSpan span = waterSpan(landX, surface);
        LevelWater w;
        w.surface = surface;
        w.from = Round(span.from - 0.1f);
        w.to = Round(span.to + 0.1f);
        water_.push_back(w);
    }
    if (j.slow)
        SlowZone(lipX - 2.0f, landX + 6.0f);
    if (j.cars > 0) {
        // In the middle of the floor, nose to tail.
        const float row = 4.5f * static_cast<float>(j.cars - 1);
        const float first = (pitFrom + pitTo - row) / 2.0f;
        for (int i = 0; i < j.cars; ++i) {
            const float cx = first + 4.5f * static_cast<float>(i);
            if (cx > pitFrom + 2.2f && cx < pitTo - 2.2f)
                Car(cx);
        }
    }
    if (j.coinArc > 0) {
        // Along the flight of a truck leaving the lip at arcSpeed, the body about a unit above
        // its wheels' line.
        float vx = j.arcSpeed * std::cos((j.angle + j.curl) * kDegToRad);
        float vy = j.arcSpeed * std::sin((j.angle + j.curl) * kDegToRad);
        float t = 0.25f;
        for (int i = 0; i < j.coinArc; ++i, t += 0.22f) {
            float cx = lipX + vx * t;
            float cy = lipY + 1.2f + vy * t - 0.5f * 9.81f * t * t;
            if (cx > landX + j.landingRun)
                break;
            float offset = cy - HeightAt(cx);
            if (offset < 1.0f)
                break;
            coins_.push_back({cx, offset});
        }
    }
    return lipX;
}

void Course::Coins(float from, int n, float spacing, float offset) {
    for (int i = 0; i < n; ++i)
        coins_.push_back({from + spacing * static_cast<float>(i), offset});
}

void Course::CoinsOverHill(float from, float to, int n) {
    // The first coin stands at from and the last at to. With n = 1 std::max prevents a division by
    // zero, and the coin stands at from.
    for (int i = 0; i < n; ++i)
        coins_.push_back({from + (to - from) * static_cast<float>(i) / std::max(1, n - 1), 1.2f});
}

void Course::Fuel(float x, float offset) {
    fuel_.push_back({x, offset});
}

void Course::Car(float x) {
    cars_.push_back(Round(x));
}

void Course::SlowZone(float from, float to) {
    slow_.push_back({Round(from), Round(to)});
}

void Course::Finish(float finishIn, float runOut) {
    levelLength_ = Round(x() + finishIn);
    Flat(finishIn + runOut);
}

void Course::Decorate(const std::string& templ, float x, float offset, float z, float scale) {
    decorations_.push_back({templ, x, offset, z, scale});
}

Status Course::Write(const std::string& folder, int level, const Ground& look) const {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    float lowest = 0.0f;
    for (const Knot& k : knots_)
        lowest = std::min(lowest, k.y);

    TerrainDataCea terrain;
    terrain.segmentsLength = 0.25f;
    terrain.width = 2.0f;
    // A flat base well under the deepest gap: the ground reads as one solid hill.
    terrain.height = std::ceil(-lowest) + 25.0f;
    terrain.flatBotttom = true;
    terrain.front = {true, AssetRef{look.front}, {}};
    terrain.back = {false, AssetRef(), {}};
    terrain.left = {true, AssetRef{look.front}, {}};
    terrain.right = {true, AssetRef{look.front}, {}};
    terrain.top = {true, AssetRef{look.top}, {}};
    terrain.bottom = {false, AssetRef(), {}};
    terrain.collider = TerrainDataCea::Collider::TwoD;
    terrain.physicMaterial2D = AssetRef{"GroundGrip"};
    terrain.cap = {true, 0.0f, 0.15f, AssetRef{look.cap}, {}};
    if (Status s = TerrainAssetFiles::Save(terrain, folder + "/" + kLevelTerrainFileName); !s)
        return s;

    SplineData spline;
    spline.controlPoints = std::make_shared<std::vector<Vector3>>();
    spline.controlPointModes = std::make_shared<std::vector<ControlPointMode>>();
    for (size_t i = 0; i < knots_.size(); ++i) {
        const Knot& k = knots_[i];
        if (i > 0) {
            const Knot& a = knots_[i - 1];
            float h = (k.x - a.x) / 3.0f;
            spline.controlPoints->push_back({Round(a.x + h), Round(a.y + a.mOut * h), 0.0f});
            spline.controlPoints->push_back({Round(k.x - h), Round(k.y - k.mIn * h), 0.0f});
        }
        spline.controlPoints->push_back({k.x, k.y, 0.0f});
        bool inner = i > 0 && i + 1 < knots_.size();
        spline.controlPointModes->push_back(inner && k.mIn == k.mOut ? ControlPointMode::Aligned
                                                                     : ControlPointMode::Free);
    }
    if (Status s = TerrainAssetFiles::Save(spline, folder + "/" + kLevelSplineFileName); !s)
        return s;

    PrefabPoolData pool;
    auto records = [&](const char* name, const std::vector<Pickup>& items) {
        PrefabData p;
        p.prefabToClone = AssetRef{name};
        for (const Pickup& item : items) {
            CloneData c;
            c.position = {Round(item.x), Round(HeightAt(item.x) + item.offset), 0.5f};
            c.rotation = Quaternion::identity();
            c.scale = {1.0f, 1.0f, 1.0f};
            c.offset = Round(item.offset);
            p.clonesData.push_back(c);
        }
        pool.prefabsData.push_back(std::move(p));
    };
    records("Coin", coins_);
    records("Fuel", fuel_);
    // Decorations after the pickups, so the pickups' clones are made first, as before.
    for (size_t i = 0; i < decorations_.size(); ++i) {
        if (std::any_of(decorations_.begin(), decorations_.begin() + static_cast<long>(i),
                        [&](const Decoration& d) { return d.templ == decorations_[i].templ; }))
            continue;
        PrefabData p;
        p.prefabToClone = AssetRef{decorations_[i].templ};
        for (const Decoration& d : decorations_) {
            if (d.templ != decorations_[i].templ)
                continue;
            CloneData c;
            c.position = {Round(d.x), Round(HeightAt(d.x) + d.offset), Round(d.z)};
            c.rotation = Quaternion::identity();
            c.scale = {Round(d.scale), Round(d.scale), 1.0f};
            c.offset = Round(d.offset);
            p.clonesData.push_back(c);
        }
        pool.prefabsData.push_back(std::move(p));
    }
    if (Status s = TerrainAssetFiles::Save(pool, folder + "/" + kLevelPrefabsFileName); !s)
        return s;

    AssetJson json = AssetJson::object();
    json["type"] = "Level";
    json["levelLength"] = levelLength_;
    json["LevelCompleted"] = level;
    json["NextLevelUnlock"] = level < 10 ? level + 1 : 0;
    json["NextLevelScene"] = level + 1;
    json["startX"] = startX;
    if (!look.theme.empty())
        json["theme"] = look.theme;
    json["slowZones"] = AssetJson::array();
    for (const LevelSpan& s : slow_)
        json["slowZones"].push_back(Span(s));
    json["water"] = AssetJson::array();
    for (const LevelWater& w : water_) {
        AssetJson o = Span({w.from, w.to});
        o["surface"] = Round(w.surface);
        json["water"].push_back(o);
    }
    json["obstacleCars"] = AssetJson::array();
    for (float c : cars_)
        json["obstacleCars"].push_back(c);
    return WriteAssetJson(folder + "/" + kLevelFileName, json);
}

}  // namespace gpr::levelgen
