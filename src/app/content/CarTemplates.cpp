#include "app/content/CarTemplates.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/content/ContentSounds.h"
#include "app/content/TruckArt.h"
#include "level/LevelEffects.h"
#include "level/LevelTriggers.h"
#include "level/ScoreItem.h"
#include "menu/DeadInMenu.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/DataPath.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarController.h"
#include "vehicle/CarSetup.h"
#include "vehicle/TruckVisuals.h"

namespace gpr {

namespace {

// ---- reading -------------------------------------------------------------------------------

// The values a truck can use. Outside them the physics breaks down (a centre of mass far from
// the body gives a negative inertia, huge outlines overflow the centroid, huge or negative
// spring settings give NaN), so a file holding one is refused.
struct Range {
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
    if (value.size() > maxCount) {
        errors.Fail(at, "holds " + std::to_string(value.size()) + " values; the limit is " +
                            std::to_string(maxCount));
        return false;
    }
    out.clear();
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
    if (a->size() != 3) {
        r.errors().Fail(r.Path(name), "needs [r, g, b] with components 0..1");
        return false;
    }
    std::vector<float> c;
    if (!FloatArray(r.errors(), *a, r.Path(name), c, {0.0f, 1.0f}, 3))
        return false;
    out = {c[0], c[1], c[2], 1.0f};
    return true;
}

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
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross <= 0.0f)
            return false;
    }
    return true;
}

void ReadOutline(FieldReader& r, std::vector<Vector2>& out) {
    AssetErrors& errors = r.errors();
    bool isNull = false;
    const AssetJson* shape = r.Array("shape", false, isNull);
    if (shape == nullptr)
        return;
    const std::string at = r.Path("shape");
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

// The "look" object: every field optional, each checked; a name or a field it does not know is
// a fault of the file.
void ReadLook(FieldReader& r, const AssetJson& look, CarLook& out) {
    AssetErrors& errors = r.errors();
    auto has = [&](const char* name) { return look.contains(name); };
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
    if (has("number") && r.Int("number", out.number) && (out.number < 0 || out.number > 99))
        errors.Fail(r.Path("number"), "must lie in 0 to 99, found " + std::to_string(out.number));
    if (has("roofLights"))
        r.Bool("roofLights", out.roofLights);
    if (has("stacks"))
        r.Bool("stacks", out.stacks);
    ExtraFields extra = r.Unread();
    if (!errors.failed() && !extra.empty())
        errors.Fail(r.Path(extra.fields().front().name), "is not a field of a car's look");
}

}  // namespace

Result<CarSpec> LoadCarSpec(const std::string& path) {
    auto json = ReadAssetJson(path);
    if (!json)
        return Result<CarSpec>::Fail(json.error());
    AssetErrors errors(path);
    CarSpec s;
    FieldReader top(errors, json.value(), "");
    if (top.String("name", s.name) && s.name.size() > kMaxNameLength) {
        errors.Fail("name", "is " + std::to_string(s.name.size()) +
                                " characters long; the limit is " + std::to_string(kMaxNameLength));
    }
    if (top.Int("carID", s.carID) && (s.carID < 0 || s.carID >= kMaxCarCount)) {
        errors.Fail("carID", "must lie in 0 to " + std::to_string(kMaxCarCount - 1) + ", found " +
                                 std::to_string(s.carID));
    }
    if (const AssetJson* body = top.Object("body")) {
        FieldReader r(errors, *body, top.Path("body"));
        ReadOutline(r, s.bodyShape);
        Number(r, "mass", s.bodyMass, kBodyMass);
        Number(r, "angularDrag", s.angularDrag, kAngularDrag);
        ReadVec2(r, "centerOfMass", s.centerOfMass);
        ReadColor(r, "color", s.bodyColor);
        ReadColor(r, "trim", s.trimColor);
        ReadVec2(r, "exhaust", s.exhaust);
    }
    if (const AssetJson* w = top.Object("wheels")) {
        FieldReader r(errors, *w, top.Path("wheels"));
        Number(r, "radius", s.wheelRadius, kWheelRadius);
        Number(r, "mass", s.wheelMass, kWheelMass);
        Number(r, "friction", s.wheelFriction, kFriction);
        ReadVec2(r, "back", s.backWheel);
        ReadVec2(r, "front", s.frontWheel);
        Number(r, "maxMotorTorque", s.maxMotorTorque, kMotorTorque);
        Number(r, "dampingRatio", s.dampingRatio, kDampingRatio);
        Number(r, "angle", s.suspensionAngle, kSuspensionAngle);
        ReadColor(r, "color", s.wheelColor);
        if (!errors.failed() && s.frontWheel.x <= s.backWheel.x) {
            errors.Fail(r.Path("front"), "must lie ahead of (right of) the back wheel");
        }
    }
    if (const AssetJson* d = top.Object("driver")) {
        FieldReader r(errors, *d, top.Path("driver"));
        ReadVec2(r, "seat", s.seat);
        Number(r, "mass", s.driverMass, kDriverMass);
        ReadColor(r, "color", s.driverColor);
    }
    if (const AssetJson* c = top.Object("controller")) {
        FieldReader r(errors, *c, top.Path("controller"));
        Number(r, "motorPower", s.motorPower, kMotorPower);
        Number(r, "maxSpeed", s.maxSpeed, kMaxSpeed);
        Number(r, "Suspension", s.Suspension, kSuspensionFrequency);
        Number(r, "RotateForce", s.RotateForce, kRotateForce);
        r.Bool("useSmoke", s.useSmoke);
        Number(r, "smokeTargetSpeed", s.smokeTargetSpeed, kSmokeTargetSpeed);
    }
    if (const AssetJson* u = top.Object("upgrade")) {
        FieldReader r(errors, *u, top.Path("upgrade"));
        // Each level replaces the controller value it names, so it keeps that value's range.
        ReadFloats(r, "engineUpgrade", s.engineUpgrade, kMotorPower, kMaxUpgradeLevels);
        ReadFloats(r, "speedUpgrade", s.speedUpgrade, kMaxSpeed, kMaxUpgradeLevels);
        ReadFloats(r, "rotateUpgrade", s.rotateUpgrade, kRotateForce, kMaxUpgradeLevels);
        ReadFloats(r, "suspensionUpgrade", s.suspensionUpgrade, kSuspensionFrequency,
                   kMaxUpgradeLevels);
        if (!errors.failed() && s.carID == 1 &&
            (s.engineUpgrade.empty() || s.speedUpgrade.empty() || s.rotateUpgrade.empty() ||
             s.suspensionUpgrade.empty())) {
            errors.Fail(top.Path("upgrade"), "car 1 needs at least one value in every list");
        }
    }
    // The look: what the number and colours give, then whatever the file says.
    s.look = DerivedLook(s.carID, s.bodyColor, s.trimColor, s.wheelColor, s.driverColor);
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
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string digits =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!allDigits || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    return digits.size() > 6 ? kMaxCarCount : std::stol(digits);
}

}  // namespace

std::vector<std::optional<CarSpec>> LoadCarSpecs(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::optional<CarSpec>> cars;
    std::vector<bool> seen;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        Log::ErrorOnce(folder + ": cannot read the car folder: " + ec.message());
        return cars;
    }
    std::vector<std::pair<long, std::string>> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::optional<long> number = CarNumber(name);
        if (!number)
            continue;
        if (*number >= kMaxCarCount) {
            Log::WarningOnce(folder + "/" + name + ": car numbers end at " +
                             std::to_string(kMaxCarCount - 1) + "; the file is left out");
            continue;
        }
        files.emplace_back(*number, folder + "/" + name);
    }
    if (ec)
        Log::ErrorOnce(folder + ": cannot read the car folder: " + ec.message());
    std::sort(files.begin(), files.end());
    if (files.empty())
        return cars;
    cars.resize(static_cast<size_t>(files.back().first) + 1);
    seen.resize(cars.size(), false);
    for (const auto& [number, path] : files) {
        seen[static_cast<size_t>(number)] = true;
        auto loaded = LoadCarSpec(path);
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
    for (size_t n = 0; n < seen.size(); ++n) {
        if (!seen[n])
            Log::WarningOnce(folder + "/car" + std::to_string(n) +
                             ".json: car file is missing (car " + std::to_string(n) +
                             " is left out)");
    }
    return cars;
}

// ---- building ------------------------------------------------------------------------------

namespace {

// The drawn parts: colours come with the meshes' vertices, so one material serves them all.
std::shared_ptr<Material> ArtMaterial(const std::string& name) {
    auto m = Material::Create(name, Color::white());
    m->lit = false;
    m->doubleSided = true;
    return m;
}

GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    go->transform().SetLocalPosition(local);
    return go;
}

void AddVisual(GameObject& go, std::shared_ptr<Mesh> mesh,
               std::vector<std::shared_ptr<Material>> materials) {
    go.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go.AddComponent<MeshRenderer>()->sharedMaterials = std::move(materials);
}

ParticleSystem* Dust(GameObject& at, const std::string& name, const Color& color) {
    GameObject* go = Child(at, name, {0, 0, -0.4f});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startLifetime = {0.4f, 0.9f};
    ps->main.startSpeed = {1.0f, 2.5f};
    ps->main.startSize = {0.25f, 0.6f};
    ps->main.startColor = color;
    ps->main.gravityModifier = -0.05f;
    ps->main.drag = 1.5f;
    ps->emission.rateOverTime = 30.0f;
    ps->shape.direction = {-1, 0.6f, 0};
    ps->shape.angle = 30.0f;
    ps->overLifetime.endColor = {1, 1, 1, 0};
    ps->overLifetime.endSize = 2.0f;
    return ps;
}

// Truck layout at depth: the slab's front face is at z = 0; the truck drives just in front.
constexpr float kTruckZ = -0.3f;

// Sounds of the level components on the truck, loaded once per template.
struct CarSounds {
    AudioClipRef slowIn;
    AudioClipRef slowOut;
    AudioClipRef landing;
    std::vector<AudioClipRef> driverHits;
};

CarSounds LoadCarSounds() {
    CarSounds out;
    out.slowIn = LoadContentSound("sounds/slowmo_in.wav");
    out.slowOut = LoadContentSound("sounds/slowmo_out.wav");
    out.landing = LoadContentSound("sounds/landing.wav");
    for (const char* hit :
         {"sounds/driver_hit_1.wav", "sounds/driver_hit_2.wav", "sounds/driver_hit_3.wav"}) {
        if (AudioClipRef clip = LoadContentSound(hit))
            out.driverHits.push_back(std::move(clip));
    }
    return out;
}

// The level components on the truck. The zone sensor is a child with a single collider so
// that each zone is entered once (the body's object also hears its children's colliders).
void AddLevelComponents(const CarSpec& s, GameObject& body, Rigidbody2D& bodyRb,
                        Rigidbody2D& torsoRb, Rigidbody2D& headRb, GameObject& head,
                        const CarSounds& sounds) {
    // The pickup collider covers the body's outline.
    Vector2 lo{1e9f, 1e9f};
    Vector2 hi{-1e9f, -1e9f};
    for (Vector2 p : s.bodyShape) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    GameObject* sensor = Child(body, "PickupSensor", {0, 0, 0});
    sensor->tag = "CoinTrigger";
    auto* box = sensor->AddComponent<BoxCollider2D>();
    box->SetSize(hi - lo);
    box->SetOffset((lo + hi) * 0.5f);
    box->SetIsTrigger(true);
    // Coins, fuel, slow-motion zones and water are all static triggers.
    box->SetMeetsOnlyZones(true);
    auto* slow = sensor->AddComponent<SlowMotion>();
    slow->slowIn = sounds.slowIn;
    slow->slowOut = sounds.slowOut;
    auto* water = sensor->AddComponent<WaterImpact>();
    water->car = {&bodyRb};
    water->Driver = {&torsoRb, &headRb};

    auto* driverSound = head.AddComponent<DriverSound>();
    driverSound->Drvsound = sounds.driverHits;

    body.AddComponent<LandingFeedback>()->thump = sounds.landing;
    body.AddComponent<ImpactSparks>();
}

void BuildCar(const CarSpec& s, CrashRules rules, const CarSounds& sounds, GameObject& root) {
    auto physicsMat = std::make_shared<PhysicsMaterial2D>();
    physicsMat->name = s.name + " tyre";
    physicsMat->friction = s.wheelFriction;
    auto bodyMat = std::make_shared<PhysicsMaterial2D>();
    bodyMat->friction = 0.4f;

    // Body.
    GameObject* body = Child(root, "Body", {0, 0, kTruckZ});
    body->tag = "Player";
    auto* rb = body->AddComponent<Rigidbody2D>();
    Rigidbody2DDef def;
    def.mass = s.bodyMass;
    def.angularDrag = s.angularDrag;
    def.interpolation = RigidbodyInterpolation2D::Interpolate;
    rb->Configure(def);
    auto* poly = body->AddComponent<PolygonCollider2D>();
    poly->SetPoints(s.bodyShape);
    poly->SetSharedMaterial(bodyMat);
    const TruckArt art = MakeTruckArt(s);
    auto paint = ArtMaterial(s.name + " paint");
    AddVisual(*body, art.body.BuildMesh(), {paint});
    GameObject* com = Child(*body, "CenterOfMass", {s.centerOfMass.x, s.centerOfMass.y, 0});

    // Wheels: separate bodies under the root, joined to the body.
    auto wheelMesh = art.wheel.BuildMesh();
    auto makeWheel = [&](const std::string& name, Vector2 at) {
        GameObject* w = Child(root, name, {at.x, at.y, kTruckZ + kWheelDepth});
        auto* wrb = w->AddComponent<Rigidbody2D>();
        Rigidbody2DDef wd;
        wd.mass = s.wheelMass;
        wd.interpolation = RigidbodyInterpolation2D::Interpolate;
        wrb->Configure(wd);
        auto* c = w->AddComponent<CircleCollider2D>();
        c->SetRadius(s.wheelRadius);
        c->SetSharedMaterial(physicsMat);
        AddVisual(*w, wheelMesh, {paint});
        // The dust switches read the tyre's own contacts with the ground.
        if (name == "BackWheel") {
            w->AddComponent<DirtTrigger>();
        } else {
            w->AddComponent<DirtTriggerFr>();
        }
        return wrb;
    };
    Rigidbody2D* back = makeWheel("BackWheel", s.backWheel);
    Rigidbody2D* front = makeWheel("FrontWheel", s.frontWheel);
    auto joint = [&](Rigidbody2D* wheel, Vector2 at) {
        auto* j = body->AddComponent<WheelJoint2D>();
        WheelJoint2DDef jd;
        jd.connectedBody = wheel;
        jd.anchor = at;
        jd.connectedAnchor = {0, 0};
        jd.autoConfigureConnectedAnchor = false;
        jd.useMotor = false;
        jd.motor.maxMotorTorque = s.maxMotorTorque;
        jd.suspension.dampingRatio = s.dampingRatio;
        jd.suspension.frequency = s.Suspension;
        jd.suspension.angle = s.suspensionAngle;
        j->Configure(jd);
        return j;
    };
    WheelJoint2D* backJoint = joint(back, s.backWheel);
    WheelJoint2D* frontJoint = joint(front, s.frontWheel);
    // The suspension you see: a spring from each wheel up to the body, an arm from the chassis.
    auto springMesh = art.spring.BuildMesh();
    auto armMesh = art.arm.BuildMesh();
    for (auto [wheel, at] : {std::pair{back, s.backWheel}, std::pair{front, s.frontWheel}}) {
        const std::string side = wheel == back ? "Back" : "Front";
        GameObject* spring = Child(*body, side + "Spring", {at.x, at.y, kSpringDepth});
        AddVisual(*spring, springMesh, {paint});
        auto* link = spring->AddComponent<SuspensionLink>();
        link->wheel = &wheel->gameObject();
        link->from = SpringMount(s, at);
        link->fromWheel = true;
        link->depth = kSpringDepth;
        GameObject* arm = Child(*body, side + "Arm", {at.x, at.y, kArmDepth});
        AddVisual(*arm, armMesh, {paint});
        auto* armLink = arm->AddComponent<SuspensionLink>();
        armLink->wheel = &wheel->gameObject();
        armLink->from = ArmPivot(s, at);
        armLink->alongY = false;
        armLink->depth = kArmDepth;
    }

    // Driver: torso on the seat, head above it; both held to the body by hinges on the body's
    // object, so breaking the truck lets them go.
    const float torsoH = kDriverTorsoHeight;
    Vector2 hip = s.seat;
    GameObject* torso =
        Child(root, "DriverTorso", {hip.x, hip.y + torsoH / 2, kTruckZ + kDriverDepth});
    auto* trb = torso->AddComponent<Rigidbody2D>();
    Rigidbody2DDef td;
    td.mass = s.driverMass * 0.7f;
    td.interpolation = RigidbodyInterpolation2D::Interpolate;
    trb->Configure(td);
    auto* tbox = torso->AddComponent<BoxCollider2D>();
    tbox->SetSize({kDriverTorsoWidth, torsoH});
    AddVisual(*torso, art.torso.BuildMesh(), {paint});
    GameObject* head =
        Child(root, "DriverHead", {hip.x, hip.y + kDriverHeadAbove, kTruckZ + kDriverDepth});
    auto* hrb = head->AddComponent<Rigidbody2D>();
    Rigidbody2DDef hd;
    hd.mass = s.driverMass * 0.3f;
    hd.interpolation = RigidbodyInterpolation2D::Interpolate;
    hrb->Configure(hd);
    head->AddComponent<CircleCollider2D>()->SetRadius(kDriverHeadRadius);
    // The helmet drawn is the crash sensor's circle: what touches the ground is what you see.
    AddVisual(*head, art.head.BuildMesh(), {paint});
    // The crash sensor: a trigger around the helmet that the level's rules listen to.
    GameObject* sensor = Child(*head, "CrashSensor", {0, 0, 0});
    auto* sc = sensor->AddComponent<CircleCollider2D>();
    sc->SetRadius(kCrashSensorRadius);
    sc->SetIsTrigger(true);
    if (rules == CrashRules::Level) {
        sensor->AddComponent<DeadTrigger>();
    } else if (rules == CrashRules::Menu) {
        sensor->AddComponent<DeadInMenu>();
    } else {
        sensor->AddComponent<DeadMenu>();
    }
    auto hinge = [&](Rigidbody2D* to, Vector2 at, float lo, float hi) {
        auto* h = body->AddComponent<HingeJoint2D>();
        HingeJoint2DDef hdf;
        hdf.connectedBody = to;
        hdf.anchor = at;
        hdf.useLimits = true;
        hdf.limits = {lo, hi};
        h->Configure(hdf);
    };
    hinge(trb, hip, -10.0f, 10.0f);
    hinge(hrb, {hip.x, hip.y + torsoH + 0.02f}, -15.0f, 15.0f);

    // Particles: dust at each wheel's contact point, smoke at the exhaust.
    GameObject* dustAtBack =
        Child(*body, "DustPointBack", {s.backWheel.x, s.backWheel.y - s.wheelRadius, 0});
    GameObject* dustAtFront =
        Child(*body, "DustPointFront", {s.frontWheel.x, s.frontWheel.y - s.wheelRadius, 0});
    ParticleSystem* dustBack = Dust(root, "DustBack", Color{0.55f, 0.42f, 0.28f, 0.8f});
    ParticleSystem* dustFront = Dust(root, "DustFront", Color{0.55f, 0.42f, 0.28f, 0.8f});
    GameObject* smokeGo = Child(*body, "Smoke", {s.exhaust.x, s.exhaust.y, -0.1f});
    auto* smoke = smokeGo->AddComponent<ParticleSystem>();
    smoke->main.startLifetime = {0.6f, 1.2f};
    smoke->main.startSpeed = {0.5f, 1.2f};
    smoke->main.startSize = {0.15f, 0.3f};
    smoke->main.startColor = {0.35f, 0.35f, 0.35f, 0.6f};
    smoke->main.gravityModifier = -0.08f;
    smoke->emission.rateOverTime = 20.0f;
    smoke->shape.direction = {-1, 0.3f, 0};
    smoke->overLifetime.endColor = {1, 1, 1, 0};
    smoke->overLifetime.endSize = 3.0f;
    // The wreck: its body drawn dented and blackened, smoke rising from the engine.
    GameObject* wreckSmokeGo =
        Child(*body, "WreckSmoke", {s.frontWheel.x * 0.6f, s.seat.y, -0.15f});
    auto* wreckSmoke = wreckSmokeGo->AddComponent<ParticleSystem>();
    wreckSmoke->main.startLifetime = {1.0f, 2.0f};
    wreckSmoke->main.startSpeed = {0.6f, 1.4f};
    wreckSmoke->main.startSize = {0.3f, 0.6f};
    wreckSmoke->main.startColor = {0.2f, 0.2f, 0.22f, 0.7f};
    wreckSmoke->main.gravityModifier = -0.1f;
    wreckSmoke->emission.enabled = false;
    wreckSmoke->shape.direction = {0, 1, 0};
    wreckSmoke->overLifetime.endColor = {1, 1, 1, 0};
    wreckSmoke->overLifetime.endSize = 4.0f;
    auto* damage = body->AddComponent<TruckDamage>();
    damage->wrecked = art.bodyDamaged.BuildMesh();
    damage->smoke = wreckSmoke;

    if (rules == CrashRules::Menu) {
        // A display truck: no drive, no level sensors, an idle engine (no dust or smoke); it
        // breaks apart and its driver sounds.
        for (ParticleSystem* ps : {dustBack, dustFront, smoke})
            ps->emission.rateOverTime = 0.0f;
        body->AddComponent<CarInMenu>();
        auto* driverSound = head->AddComponent<DriverSound>();
        driverSound->Drvsound = sounds.driverHits;
        driverSound->Menu = true;
        return;
    }

    // Engine sound on the body.
    auto* engine = body->AddComponent<AudioSource>();
    engine->loop = true;
    engine->volume = 0.0f;
    if (!s.engineSound.empty())
        engine->clip = LoadContentSound(s.engineSound);

    auto* cc = body->AddComponent<CarController>();
    cc->centerOfMass = com;
    cc->frontWheel = frontJoint;
    cc->backWheel = backJoint;
    cc->wheelSpeed = back;
    cc->wheelAngularRr = back;
    cc->wheelAngularFr = front;
    cc->Body = rb;
    cc->motorPower = s.motorPower;
    cc->maxSpeed = s.maxSpeed;
    cc->Suspension = s.Suspension;
    cc->RotateForce = s.RotateForce;
    cc->wheelParticle = dustBack;
    cc->wheelParticleFR = dustFront;
    cc->particlePosition = dustAtBack;
    cc->particlePositionFR = dustAtFront;
    cc->useSmoke = s.useSmoke;
    cc->smoke = smoke;
    cc->smokeTargetSpeed = s.smokeTargetSpeed;
    // Every build drives through the on-screen buttons, which the keyboard holds too; copying
    // the axis as well would cut a mouse-held pedal after one frame.
    cc->isMobile = true;

    auto* up = body->AddComponent<UpgradeLoader>();
    up->carID = s.carID;
    up->carController = cc;
    up->engineUpgrade = s.engineUpgrade;
    up->speedUpgrade = s.speedUpgrade;
    up->rotateUpgrade = s.rotateUpgrade;
    up->suspensionUpgrade = s.suspensionUpgrade;

    AddLevelComponents(s, *body, *rb, *trb, *hrb, *head, sounds);
}

TemplateRef CarTemplate(const CarSpec& car, CrashRules rules, const CarSounds& sounds) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = car.name;
    t->build = [car, rules, sounds](GameObject& root) { BuildCar(car, rules, sounds, root); };
    return t;
}

}  // namespace

TemplateRef MakeCarTemplate(const CarSpec& car, CrashRules rules) {
    return CarTemplate(car, rules, LoadCarSounds());
}

std::vector<TemplateRef> MakeCarTemplates(const std::vector<std::optional<CarSpec>>& cars,
                                          CrashRules rules) {
    // Every car makes the same level sounds: decoded once for the whole list.
    const CarSounds sounds = LoadCarSounds();
    std::vector<TemplateRef> templates;
    templates.reserve(cars.size());
    for (const auto& car : cars)
        templates.push_back(car ? CarTemplate(*car, rules, sounds) : TemplateRef());
    return templates;
}

}  // namespace gpr
