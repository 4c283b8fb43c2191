/*
 * Turns a folder of car files into a list of specs indexed by car number. LoadCarSpecs picks the
 * files by name and hands each to LoadCarSpec, which walks the sections through the kCarFields
 * table, then the look and the engine sound. Every reader records its problems in one AssetErrors
 * per file, and a file with any problem yields no spec at all. A refused file costs only its own
 * car: its slot stays empty and the others still load.
 */
#include "app/formats/CarFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <variant>

#include "platform/assets/AssetJson.h"
#include "platform/assets/DataPath.h"
#include "platform/base/Log.h"

namespace gpr {

namespace {

// The values a truck can use. Outside them the physics breaks down (a centre of mass far from
// the body gives a negative inertia, huge outlines overflow the centroid, huge or negative
// spring settings give NaN), so a file holding one is refused.
struct Range {
    // Both ends are allowed values.
    float lo;
    float hi;
};
constexpr Range kLocalCoordinate{-10.0f, 10.0f};  // body-local points, world units
constexpr float kMinOutlineEdge = 0.05f;          // shorter edges are merged by the physics
constexpr Range kBodyMass{0.1f, 1000.0f};
constexpr Range kAngularDrag{0.0f, 100.0f};
constexpr Range kWheelRadius{0.05f, 5.0f};
constexpr Range kWheelMass{0.01f, 1000.0f};
constexpr Range kFriction{0.01f, 10.0f};
constexpr Range kMotorTorque{0.1f, 100000.0f};
constexpr Range kDampingRatio{0.0f, 10.0f};
constexpr Range kSuspensionAngle{-360.0f, 360.0f};
constexpr Range kDriverMass{0.01f, 1000.0f};
constexpr Range kMotorPower{0.1f, 100000.0f};
constexpr Range kMaxSpeed{0.1f, 500.0f};
constexpr Range kSuspensionFrequency{0.1f, 30.0f};  // Hz; above half the step rate it blows up
constexpr Range kRotateForce{0.0f, 10000.0f};
constexpr Range kSmokeTargetSpeed{0.0f, 1000.0f};
constexpr size_t kMaxUpgradeLevels = 100;
constexpr size_t kMaxNameLength = 100;

std::string RangeText(Range r) {
    return NumberText(r.lo) + " to " + NumberText(r.hi);
}

bool InRange(AssetErrors& errors, const std::string& at, float v, Range r) {
    // Written as a test for being inside, so that NaN, which fails every comparison, is refused
    // too.
    if (v >= r.lo && v <= r.hi)
        return true;
    errors.Fail(at, "must lie in " + RangeText(r) + ", found " + NumberText(v));
    return false;
}

// A JSON array of at most maxCount numbers in range; false after recording the problem.
bool FloatArray(AssetErrors& errors, const AssetJson& value, const std::string& at,
                std::vector<float>& out, Range range, size_t maxCount) {
    if (!value.is_array()) {
        errors.Fail(at, "needs a list of numbers");
        return false;
    }
    // Checked before out is cleared, so a list that is too long leaves out as it was. An empty
    // list is accepted here; a caller that needs values has to check for them.
    if (value.size() > maxCount) {
        errors.Fail(at, "holds " + std::to_string(value.size()) + " values; the limit is " +
                            std::to_string(maxCount));
        return false;
    }
    out.clear();
    // The range is tested only after the element was read as a number. On a bad element the ones
    // before it are already in out, so out means nothing once this returns false.
    for (size_t i = 0; i < value.size(); ++i) {
        float v = 0;
        if (!ReadFloat(errors, value[i], ElementPath(at, i), v) ||
            !InRange(errors, ElementPath(at, i), v, range))
            return false;
        out.push_back(v);
    }
    return true;
}

// [x, y], each coordinate a body-local one.
bool Pair(AssetErrors& errors, const AssetJson& value, const std::string& at, Vector2& out) {
    if (!value.is_array() || value.size() != 2) {
        errors.Fail(at, "needs [x, y]");
        return false;
    }
    float v[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        if (!ReadFloat(errors, value[i], ElementPath(at, i), v[i]))
            return false;
    }
    // The negated test also catches NaN. The message shows both coordinates, whichever of them is
    // out of range, and out is written only when both are good.
    for (float c : v) {
        if (!(c >= kLocalCoordinate.lo && c <= kLocalCoordinate.hi)) {
            errors.Fail(at, "each coordinate must lie in " + RangeText(kLocalCoordinate) +
                                ", found [" + NumberText(v[0]) + ", " + NumberText(v[1]) + "]");
            return false;
        }
    }
    out = {v[0], v[1]};
    return true;
}

// Fills an upgrade list; the range applies to each value in it, and maxCount limits how many there
// may be.
bool ReadFloats(FieldReader& r, std::string_view name, std::vector<float>& out, Range range,
                size_t maxCount) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    return a != nullptr && FloatArray(r.errors(), *a, r.Path(name), out, range, maxCount);
}

bool ReadVec2(FieldReader& r, std::string_view name, Vector2& out) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    return a != nullptr && Pair(r.errors(), *a, r.Path(name), out);
}

bool ReadColor(FieldReader& r, std::string_view name, Color& out) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    if (a == nullptr)
        return false;
    // FloatArray only sets an upper limit on the count, so the exact length is checked here; c[0]
    // to c[2] below depend on it.
    if (a->size() != 3) {
        r.errors().Fail(r.Path(name), "needs [r, g, b] with components 0..1");
        return false;
    }
    std::vector<float> c;
    if (!FloatArray(r.errors(), *a, r.Path(name), c, {0.0f, 1.0f}, 3))
        return false;
    // The file gives no alpha, so the colour is always opaque.
    out = {c[0], c[1], c[2], 1.0f};
    return true;
}

// Reads into a local first, so a missing or out-of-range number leaves out with the value it had.
bool Number(FieldReader& r, std::string_view name, float& out, Range range) {
    float v = 0;
    if (!r.Float(name, v) || !InRange(r.errors(), r.Path(name), v, range))
        return false;
    out = v;
    return true;
}

bool IsConvexCounterClockwise(const std::vector<Vector2>& pts) {
    if (pts.size() < 3 || pts.size() > 8)
        return false;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 a = pts[i];
        Vector2 b = pts[(i + 1) % pts.size()];
        Vector2 c = pts[(i + 2) % pts.size()];
        // Cross product of two edges that follow each other, positive for a left turn. The corner
        // (0,0), (1,0), (1,1) gives 1; the clockwise (0,0), (0,1), (1,1) gives -1. Zero means
        // three points on one line, which is refused as well. The modulo carries the test across
        // the end of the list.
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross <= 0.0f)
            return false;
    }
    return true;
}

// Appends the points to out, so out must come in empty: the edge and turn checks run over
// everything it holds.
void ReadOutline(FieldReader& r, std::string_view name, std::vector<Vector2>& out) {
    AssetErrors& errors = r.errors();
    bool isNull = false;
    const AssetJson* shape = r.Array(name, false, isNull);
    if (shape == nullptr)
        return;
    const std::string at = r.Path(name);
    if (shape->size() < 3 || shape->size() > 8) {
        errors.Fail(at, "must be 3 to 8 points of a convex outline, counter-clockwise");
        return;
    }
    for (size_t i = 0; i < shape->size(); ++i) {
        Vector2 p;
        if (!Pair(errors, (*shape)[i], ElementPath(at, i), p))
            return;
        out.push_back(p);
    }
    // Includes the closing edge from the last point back to the first. This runs before the
    // convexity test because its message can name the two points that are too close.
    for (size_t i = 0; i < out.size(); ++i) {
        size_t j = (i + 1) % out.size();
        float edge = (out[j] - out[i]).magnitude();
        if (edge < kMinOutlineEdge) {
            errors.Fail(at, "points " + std::to_string(i) + " and " + std::to_string(j) + " lie " +
                                NumberText(edge) + " apart; outline points must be " +
                                NumberText(kMinOutlineEdge) + " or more apart");
            return;
        }
    }
    if (!IsConvexCounterClockwise(out))
        errors.Fail(at, "must be 3 to 8 points of a convex outline, counter-clockwise");
}

// The fields of a car file's sections, in the order they are read: the section, the name in
// the file, the member, and the loader's bound for a number (and for each value of an upgrade
// list: each level replaces the controller value it names, so it keeps that value's range).
// Points are body-local coordinates and colours [r, g, b] in 0..1 whatever the field.
struct CarField {
    using Member =
        std::variant<float CarSpec::*, bool CarSpec::*, Vector2 CarSpec::*, Color CarSpec::*,
                     std::vector<float> CarSpec::*, std::vector<Vector2> CarSpec::*>;
    // The type held in member decides which reader is used, so a row needs no type of its own. A
    // new member type needs an alternative in the variant and a branch in ReadCarField.
    std::string_view section;
    std::string_view name;
    Member member;
    // Used by float and float-list rows only. A number row that leaves it out gets the range 0 to
    // 0 and accepts nothing but 0.
    Range bound{0.0f, 0.0f};
};

// LoadCarSpec visits exactly these sections, in this order. A row of kCarFields whose section is
// not named here is never read.
constexpr std::string_view kCarSections[] = {"body", "wheels", "driver", "controller", "upgrade"};

const CarField kCarFields[] = {
    {"body", "shape", &CarSpec::bodyShape},
    {"body", "mass", &CarSpec::bodyMass, kBodyMass},
    {"body", "angularDrag", &CarSpec::angularDrag, kAngularDrag},
    {"body", "centerOfMass", &CarSpec::centerOfMass},
    {"body", "color", &CarSpec::bodyColor},
    {"body", "trim", &CarSpec::trimColor},
    {"body", "exhaust", &CarSpec::exhaust},
    {"wheels", "radius", &CarSpec::wheelRadius, kWheelRadius},
    {"wheels", "mass", &CarSpec::wheelMass, kWheelMass},
    {"wheels", "friction", &CarSpec::wheelFriction, kFriction},
    {"wheels", "back", &CarSpec::backWheel},
    {"wheels", "front", &CarSpec::frontWheel},
    {"wheels", "maxMotorTorque", &CarSpec::maxMotorTorque, kMotorTorque},
    {"wheels", "dampingRatio", &CarSpec::dampingRatio, kDampingRatio},
    {"wheels", "angle", &CarSpec::suspensionAngle, kSuspensionAngle},
    {"wheels", "color", &CarSpec::wheelColor},
    {"driver", "seat", &CarSpec::seat},
    {"driver", "mass", &CarSpec::driverMass, kDriverMass},
    {"driver", "color", &CarSpec::driverColor},
    {"controller", "motorPower", &CarSpec::motorPower, kMotorPower},
    {"controller", "maxSpeed", &CarSpec::maxSpeed, kMaxSpeed},
    {"controller", "Suspension", &CarSpec::Suspension, kSuspensionFrequency},
    {"controller", "RotateForce", &CarSpec::RotateForce, kRotateForce},
    {"controller", "useSmoke", &CarSpec::useSmoke},
    {"controller", "smokeTargetSpeed", &CarSpec::smokeTargetSpeed, kSmokeTargetSpeed},
    {"upgrade", "engineUpgrade", &CarSpec::engineUpgrade, kMotorPower},
    {"upgrade", "speedUpgrade", &CarSpec::speedUpgrade, kMaxSpeed},
    {"upgrade", "rotateUpgrade", &CarSpec::rotateUpgrade, kRotateForce},
    {"upgrade", "suspensionUpgrade", &CarSpec::suspensionUpgrade, kSuspensionFrequency},
};

// Reads one field of the table into s (a problem is recorded in r's errors).
void ReadCarField(FieldReader& r, const CarField& f, CarSpec& s) {
    // get_if returns a pointer to the stored member pointer, so in s.**m the inner star fetches
    // the member pointer and .* applies it to s. The last branch uses std::get, which throws if
    // the variant holds a type that none of the branches handles.
    if (auto* m = std::get_if<float CarSpec::*>(&f.member))
        Number(r, f.name, s.**m, f.bound);
    else if (auto* flag = std::get_if<bool CarSpec::*>(&f.member))
        r.Bool(f.name, s.**flag);
    else if (auto* point = std::get_if<Vector2 CarSpec::*>(&f.member))
        ReadVec2(r, f.name, s.**point);
    else if (auto* color = std::get_if<Color CarSpec::*>(&f.member))
        ReadColor(r, f.name, s.**color);
    else if (auto* list = std::get_if<std::vector<float> CarSpec::*>(&f.member))
        ReadFloats(r, f.name, s.**list, f.bound, kMaxUpgradeLevels);
    else
        ReadOutline(r, f.name, s.*std::get<std::vector<Vector2> CarSpec::*>(f.member));
}

// What a section's fields must meet together, checked once they are read.
void CheckCarSection(std::string_view section, FieldReader& r, FieldReader& top, CarSpec& s) {
    AssetErrors& errors = r.errors();
    // The errors are those of the whole file, so one problem in an earlier section is enough to
    // skip these checks. Comparing values that were never read would only add misleading messages.
    if (errors.failed())
        return;
    // Equal x counts as a fault too: back and front both at 0.5 are refused.
    if (section == "wheels" && s.frontWheel.x <= s.backWheel.x)
        errors.Fail(r.Path("front"), "must lie ahead of (right of) the back wheel");
    // Only car 1 is held to this; other cars may have empty upgrade lists. It relies on carID
    // having been read before the sections.
    if (section == "upgrade" && s.carID == 1 &&
        (s.engineUpgrade.empty() || s.speedUpgrade.empty() || s.rotateUpgrade.empty() ||
         s.suspensionUpgrade.empty())) {
        errors.Fail(top.Path("upgrade"), "car 1 needs at least one value in every list");
    }
}

// The "look" object: every field optional, each checked; a name or a field it does not know is
// a fault of the file.
void ReadLook(FieldReader& r, const AssetJson& look, CarLook& out) {
    // The look comes in already filled with derived values, and a field the file leaves out keeps
    // what it had.
    AssetErrors& errors = r.errors();
    // Asked before each read, so that an absent field is passed over without calling the reader.
    auto has = [&](const char* name) { return look.contains(name); };
    // Reads a string and lets parse turn it into the enum value. The text in names is only for the
    // message, so it has to be kept in step with what parse accepts.
    auto named = [&](const char* field, auto parse, auto& into, const char* names) {
        std::string name;
        if (has(field) && r.String(field, name) && !parse(name, into))
            errors.Fail(r.Path(field), std::string("must be one of ") + names);
    };
    named("style", StyleNamed, out.style,
          "\"pickup\", \"buggy\", \"jeep\", \"van\", "
          "\"muscle\", \"rally\"");
    named("decal", DecalNamed, out.decal,
          "\"none\", \"stripes\", \"flames\", \"number\", \"checker\", \"stars\"");
    named("tread", TreadNamed, out.tread, "\"blocks\", \"chevron\", \"paddles\"");
    struct Paint {
        const char* field;
        Color* into;
    };
    for (Paint p :
         {Paint{"paint", &out.paint}, Paint{"trim", &out.trim}, Paint{"accent", &out.accent},
          Paint{"glass", &out.glass}, Paint{"rim", &out.rim}, Paint{"tyre", &out.tyre},
          Paint{"helmet", &out.helmet}, Paint{"suit", &out.suit}}) {
        if (has(p.field))
            ReadColor(r, p.field, *p.into);
    }
    // An out-of-range number may already be in out.number at this point; the recorded error makes
    // LoadCarSpec drop the whole spec.
    if (has("number") && r.Int("number", out.number) && (out.number < 0 || out.number > 99))
        errors.Fail(r.Path("number"), "must lie in 0 to 99, found " + std::to_string(out.number));
    if (has("roofLights"))
        r.Bool("roofLights", out.roofLights);
    if (has("stacks"))
        r.Bool("stacks", out.stacks);
    // Has to come after all the reads, since a field nobody has asked for by now counts as
    // unknown. A new look field must be read above this line, or files that use it are refused.
    // Only the first unknown name is reported, and only when nothing else is wrong.
    ExtraFields extra = r.Unread();
    if (!errors.failed() && !extra.empty())
        errors.Fail(r.Path(extra.fields().front().name), "is not a field of a car's look");
}

}  // namespace

Result<CarSpec> LoadCarSpec(const std::string& path) {
    auto json = ReadAssetJson(path);
    if (!json)
        return Result<CarSpec>::Fail(json.error());
    // Collects the problems of the whole file; reading goes on after a fault, and the result is
    // decided once at the end.
    AssetErrors errors(path);
    CarSpec s;
    FieldReader top(errors, json.value(), "");
    if (top.String("name", s.name) && s.name.size() > kMaxNameLength) {
        errors.Fail("name", "is " + std::to_string(s.name.size()) +
                                " characters long; the limit is " + std::to_string(kMaxNameLength));
    }
    // Read before the sections because the upgrade check and the derived look both use it.
    // kMaxCarCount itself is already out of range.
    if (top.Int("carID", s.carID) && (s.carID < 0 || s.carID >= kMaxCarCount)) {
        errors.Fail("carID", "must lie in 0 to " + std::to_string(kMaxCarCount - 1) + ", found " +
                                 std::to_string(s.carID));
    }
    for (std::string_view section : kCarSections) {
        const AssetJson* object = top.Object(section);
        if (object == nullptr)
            continue;
        FieldReader r(errors, *object, top.Path(section));
        // Takes the rows of this section out of the whole table. The checks across fields follow
        // the loop, as they compare values from several rows.
        for (const CarField& f : kCarFields) {
            if (f.section == section)
                ReadCarField(r, f, s);
        }
        CheckCarSection(section, r, top, s);
    }
    // The look: what the number and colours give, then whatever the file says.
    s.look = DerivedLook(s.carID, s.bodyColor, s.trimColor, s.wheelColor, s.driverColor);
    // The look is optional, so it is asked for only when present. This comes after the sections
    // because the derived look needs the colours they set.
    if (json.value().contains("look")) {
        if (const AssetJson* look = top.Object("look")) {
            FieldReader r(errors, *look, top.Path("look"));
            ReadLook(r, *look, s.look);
        }
    }
    if (top.String("engineSound", s.engineSound) && !s.engineSound.empty()) {
        // The sound is opened when the car is built; a name leading out of the data folder is
        // a fault of this file.
        Result<std::string> sound = DataDirectory::Resolve(s.engineSound);
        if (!sound)
            errors.Fail("engineSound", sound.error());
    }
    // The one place where recorded problems become a failure, so any new check has to stand above
    // it.
    if (errors.failed())
        return Result<CarSpec>::Fail(errors.message());
    return s;
}

namespace {

// The car number a file name stands for ("car12.json" is 12), or nothing for other names.
// Numbers too long to matter read as kMaxCarCount.
std::optional<long> CarNumber(const std::string& fileName) {
    const std::string prefix = "car";
    const std::string suffix = ".json";
    // The length test demands at least one character between prefix and suffix, so "car.json" is
    // refused here; all_of below would accept an empty string. rfind with position 0 is a
    // starts-with test.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string digits =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A leading zero is refused so that no two names stand for the same car: "car0.json" and
    // "car10.json" count, "car01.json" does not.
    if (!allDigits || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    // Six digits always fit a long, while std::stol throws on a number too big for it. The caller
    // drops kMaxCarCount and anything above.
    return digits.size() > 6 ? kMaxCarCount : std::stol(digits);
}

}  // namespace

std::vector<std::optional<CarSpec>> LoadCarSpecs(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::optional<CarSpec>> cars;
    // Tells a file that is missing from one that was refused; both leave the slot empty, but only
    // the first gets the warning at the end.
    std::vector<bool> seen;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        Log::ErrorOnce(folder + ": cannot read the car folder: " + ec.message());
        return cars;
    }
    std::vector<std::pair<long, std::string>> files;
    // Stepping with an error code doesn't throw: on failure the iterator becomes the end iterator
    // and the loop stops. The failure is logged afterwards, and the files found until then are
    // still loaded.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::optional<long> number = CarNumber(name);
        if (!number)
            continue;
        // Also bounds the list, which is sized by the highest number kept.
        if (*number >= kMaxCarCount) {
            Log::WarningOnce(folder + "/" + name + ": car numbers end at " +
                             std::to_string(kMaxCarCount - 1) + "; the file is left out");
            continue;
        }
        files.emplace_back(*number, folder + "/" + name);
    }
    if (ec)
        Log::ErrorOnce(folder + ": cannot read the car folder: " + ec.message());
    // A directory is listed in no particular order. Sorting by number first loads and reports car
    // 2 before car 10 and puts the highest number last, which the sizing below relies on.
    std::sort(files.begin(), files.end());
    if (files.empty())
        return cars;
    cars.resize(static_cast<size_t>(files.back().first) + 1);
    seen.resize(cars.size(), false);
    for (const auto& [number, path] : files) {
        // Marked before loading, so a file that turns out to be faulty still counts as present.
        seen[static_cast<size_t>(number)] = true;
        auto loaded = LoadCarSpec(path);
        // Catches, for example, a car2.json copied to car5.json with its carID still 2. The spec
        // is replaced by a failure and takes the same way out as a file that did not load.
        if (loaded && loaded.value().carID != number) {
            // The number picks the car and its upgrades: file and field must agree on it.
            loaded =
                Result<CarSpec>::Fail(path + ": carID: is " + std::to_string(loaded.value().carID) +
                                      ", but the file name makes it car " + std::to_string(number));
        }
        if (!loaded) {
            Log::ErrorOnce(loaded.error() + " (car " + std::to_string(number) + " is left out)");
            continue;
        }
        cars[static_cast<size_t>(number)] = std::move(loaded).value();
    }
    // Reports gaps below the highest number found; a car missing above it can't be noticed here.
    for (size_t n = 0; n < seen.size(); ++n) {
        if (!seen[n])
            Log::WarningOnce(folder + "/car" + std::to_string(n) +
                             ".json: car file is missing (car " + std::to_string(n) +
                             " is left out)");
    }
    return cars;
}

}  // namespace gpr
