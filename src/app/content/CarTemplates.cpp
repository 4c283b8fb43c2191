#include "app/content/CarTemplates.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "level/LevelTriggers.h"
#include "level/ScoreItem.h"
#include "menu/DeadInMenu.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetJson.h"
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

namespace gpr {

namespace {

// ---- reading -------------------------------------------------------------------------------

// A JSON array of numbers; false after recording the problem under `at`.
bool FloatArray(AssetErrors& errors, const AssetJson& value, const std::string& at,
                std::vector<float>& out) {
    if (!value.is_array()) {
        errors.Fail(at, "needs a list of numbers");
        return false;
    }
    out.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        float v = 0;
        if (!ReadFloat(errors, value[i], ElementPath(at, i), v))
            return false;
        out.push_back(v);
    }
    return true;
}

// [x, y].
bool Pair(AssetErrors& errors, const AssetJson& value, const std::string& at, Vector2& out) {
    std::vector<float> v;
    if (!FloatArray(errors, value, at, v))
        return false;
    if (v.size() != 2) {
        errors.Fail(at, "needs [x, y]");
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool ReadFloats(FieldReader& r, std::string_view name, std::vector<float>& out) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    return a != nullptr && FloatArray(r.errors(), *a, r.Path(name), out);
}

bool ReadVec2(FieldReader& r, std::string_view name, Vector2& out) {
    bool isNull = false;
    const AssetJson* a = r.Array(name, false, isNull);
    return a != nullptr && Pair(r.errors(), *a, r.Path(name), out);
}

bool ReadColor(FieldReader& r, std::string_view name, Color& out) {
    std::vector<float> c;
    if (!ReadFloats(r, name, c))
        return false;
    if (c.size() != 3) {
        r.errors().Fail(r.Path(name), "needs [r, g, b] with components 0..1");
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (c[i] < 0.0f || c[i] > 1.0f) {
            r.errors().Fail(ElementPath(r.Path(name), i), "must lie in 0..1");
            return false;
        }
    }
    out = {c[0], c[1], c[2], 1.0f};
    return true;
}

bool Positive(FieldReader& r, std::string_view name, float& out) {
    if (!r.Float(name, out))
        return false;
    if (!(out > 0.0f)) {
        r.errors().Fail(r.Path(name), "must be greater than 0");
        return false;
    }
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

}  // namespace

Result<CarSpec> LoadCarSpec(const std::string& path) {
    auto json = ReadAssetJson(path);
    if (!json)
        return Result<CarSpec>::Fail(json.error());
    AssetErrors errors(path);
    CarSpec s;
    FieldReader top(errors, json.value(), "");
    top.String("name", s.name);
    top.Int("carID", s.carID);
    if (const AssetJson* body = top.Object("body")) {
        FieldReader r(errors, *body, top.Path("body"));
        bool isNull = false;
        if (const AssetJson* shape = r.Array("shape", false, isNull)) {
            for (size_t i = 0; i < shape->size() && !errors.failed(); ++i) {
                Vector2 p;
                if (Pair(errors, (*shape)[i], ElementPath(r.Path("shape"), i), p))
                    s.bodyShape.push_back(p);
            }
            if (!errors.failed() && !IsConvexCounterClockwise(s.bodyShape)) {
                errors.Fail(r.Path("shape"),
                            "must be 3 to 8 points of a convex outline, counter-clockwise");
            }
        }
        Positive(r, "mass", s.bodyMass);
        if (r.Float("angularDrag", s.angularDrag) && s.angularDrag < 0.0f) {
            errors.Fail(r.Path("angularDrag"), "must not be negative");
        }
        ReadVec2(r, "centerOfMass", s.centerOfMass);
        ReadColor(r, "color", s.bodyColor);
        ReadColor(r, "trim", s.trimColor);
        ReadVec2(r, "exhaust", s.exhaust);
    }
    if (const AssetJson* w = top.Object("wheels")) {
        FieldReader r(errors, *w, top.Path("wheels"));
        Positive(r, "radius", s.wheelRadius);
        Positive(r, "mass", s.wheelMass);
        Positive(r, "friction", s.wheelFriction);
        ReadVec2(r, "back", s.backWheel);
        ReadVec2(r, "front", s.frontWheel);
        Positive(r, "maxMotorTorque", s.maxMotorTorque);
        r.Float("dampingRatio", s.dampingRatio);
        r.Float("angle", s.suspensionAngle);
        ReadColor(r, "color", s.wheelColor);
        if (!errors.failed() && s.frontWheel.x <= s.backWheel.x) {
            errors.Fail(r.Path("front"), "must lie ahead of (right of) the back wheel");
        }
    }
    if (const AssetJson* d = top.Object("driver")) {
        FieldReader r(errors, *d, top.Path("driver"));
        ReadVec2(r, "seat", s.seat);
        Positive(r, "mass", s.driverMass);
        ReadColor(r, "color", s.driverColor);
    }
    if (const AssetJson* c = top.Object("controller")) {
        FieldReader r(errors, *c, top.Path("controller"));
        Positive(r, "motorPower", s.motorPower);
        Positive(r, "maxSpeed", s.maxSpeed);
        Positive(r, "Suspension", s.Suspension);
        r.Float("RotateForce", s.RotateForce);
        r.Bool("useSmoke", s.useSmoke);
        r.Float("smokeTargetSpeed", s.smokeTargetSpeed);
    }
    if (const AssetJson* u = top.Object("upgrade")) {
        FieldReader r(errors, *u, top.Path("upgrade"));
        ReadFloats(r, "engineUpgrade", s.engineUpgrade);
        ReadFloats(r, "speedUpgrade", s.speedUpgrade);
        ReadFloats(r, "rotateUpgrade", s.rotateUpgrade);
        ReadFloats(r, "suspensionUpgrade", s.suspensionUpgrade);
        if (!errors.failed() && s.carID == 1 &&
            (s.engineUpgrade.empty() || s.speedUpgrade.empty() || s.rotateUpgrade.empty() ||
             s.suspensionUpgrade.empty())) {
            errors.Fail(top.Path("upgrade"), "car 1 needs at least one value in every list");
        }
    }
    top.String("engineSound", s.engineSound);
    if (errors.failed())
        return Result<CarSpec>::Fail(errors.message());
    return s;
}

std::vector<CarSpec> LoadCarSpecs(const std::string& folder) {
    std::vector<CarSpec> out;
    for (int i = 0;; ++i) {
        std::string path = folder + "/car" + std::to_string(i) + ".json";
        if (!std::filesystem::exists(path))
            break;
        auto loaded = LoadCarSpec(path);
        if (!loaded) {
            Log::Error(loaded.error());
            continue;
        }
        out.push_back(std::move(loaded).value());
    }
    return out;
}

// ---- building ------------------------------------------------------------------------------

namespace {

std::shared_ptr<Material> Flat(const std::string& name, const Color& c) {
    auto m = Material::Create(name, c);
    m->lit = false;
    m->doubleSided = true;
    return m;
}

// Triangle fan over a convex outline, at depth z.
std::shared_ptr<Mesh> PolygonMesh(const std::vector<Vector2>& pts, float z) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<int> tris;
    for (const auto& p : pts)
        v.push_back({p.x, p.y, z});
    for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i) {
        // Counter-clockwise outline seen from the camera: reverse to clockwise front faces.
        tris.insert(tris.end(), {0, i + 1, i});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    return mesh;
}

// A disc with a lighter hub and spokes as a second sub-mesh, so the spin shows.
std::shared_ptr<Mesh> WheelMesh(float radius) {
    auto mesh = std::make_shared<Mesh>();
    const int n = 24;
    std::vector<Vector3> v{{0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / n;
        v.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    std::vector<int> tire;
    for (int i = 0; i < n; ++i)
        tire.insert(tire.end(), {0, 1 + (i + 1) % n, 1 + i});
    std::vector<int> hub;
    int base = static_cast<int>(v.size());
    for (int k = 0; k < 3; ++k) {  // three spokes
        float a = 6.2831853f * static_cast<float>(k) / 3.0f;
        Vector3 dir{std::cos(a), std::sin(a), 0};
        Vector3 side{-dir.y, dir.x, 0};
        float w = radius * 0.12f;
        float len = radius * 0.72f;
        int b = static_cast<int>(v.size());
        v.push_back(side * w + Vector3(0, 0, -0.01f));
        v.push_back(side * -w + Vector3(0, 0, -0.01f));
        v.push_back(dir * len + side * -w + Vector3(0, 0, -0.01f));
        v.push_back(dir * len + side * w + Vector3(0, 0, -0.01f));
        hub.insert(hub.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    (void)base;
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tire), 0);
    mesh->SetTriangles(std::move(hub), 1);
    mesh->RecalculateNormals();
    return mesh;
}

std::vector<Vector2> Box(float w, float h) {
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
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
    std::vector<AudioClipRef> driverHits;
};

AudioClipRef LoadSound(const std::string& relativePath) {
    auto clip = AudioClip::LoadFromData(relativePath);
    if (!clip) {
        Log::Warning(clip.error());
        return nullptr;
    }
    return clip.value();
}

CarSounds LoadCarSounds() {
    CarSounds out;
    out.slowIn = LoadSound("sounds/slowmo_in.wav");
    out.slowOut = LoadSound("sounds/slowmo_out.wav");
    for (const char* hit :
         {"sounds/driver_hit_1.wav", "sounds/driver_hit_2.wav", "sounds/driver_hit_3.wav"}) {
        if (AudioClipRef clip = LoadSound(hit))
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
    auto* slow = sensor->AddComponent<SlowMotion>();
    slow->slowIn = sounds.slowIn;
    slow->slowOut = sounds.slowOut;
    auto* water = sensor->AddComponent<WaterImpact>();
    water->car = {&bodyRb};
    water->Driver = {&torsoRb, &headRb};

    auto* driverSound = head.AddComponent<DriverSound>();
    driverSound->Drvsound = sounds.driverHits;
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
    AddVisual(*body, PolygonMesh(s.bodyShape, 0.0f), {Flat(s.name + " paint", s.bodyColor)});
    GameObject* trim = Child(*body, "Trim", {0, 0, -0.02f});
    {
        // A stripe along the body's lower edge.
        float minY = 1e9f;
        float minX = 1e9f;
        float maxX = -1e9f;
        for (auto p : s.bodyShape) {
            minY = std::min(minY, p.y);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        std::vector<Vector2> stripe{{minX + 0.1f, minY + 0.08f},
                                    {maxX - 0.1f, minY + 0.08f},
                                    {maxX - 0.1f, minY + 0.22f},
                                    {minX + 0.1f, minY + 0.22f}};
        AddVisual(*trim, PolygonMesh(stripe, 0.0f), {Flat(s.name + " trim", s.trimColor)});
    }
    GameObject* com = Child(*body, "CenterOfMass", {s.centerOfMass.x, s.centerOfMass.y, 0});

    // Wheels: separate bodies under the root, joined to the body.
    auto wheelMesh = WheelMesh(s.wheelRadius);
    auto tireMat = Flat(s.name + " tyre", s.wheelColor);
    auto hubMat = Flat(s.name + " hub", Color{0.75f, 0.75f, 0.72f});
    auto makeWheel = [&](const std::string& name, Vector2 at) {
        GameObject* w = Child(root, name, {at.x, at.y, kTruckZ - 0.05f});
        auto* wrb = w->AddComponent<Rigidbody2D>();
        Rigidbody2DDef wd;
        wd.mass = s.wheelMass;
        wd.interpolation = RigidbodyInterpolation2D::Interpolate;
        wrb->Configure(wd);
        auto* c = w->AddComponent<CircleCollider2D>();
        c->SetRadius(s.wheelRadius);
        c->SetSharedMaterial(physicsMat);
        AddVisual(*w, wheelMesh, {tireMat, hubMat});
        // Ground sensor a little larger than the tyre, for the dust switches.
        GameObject* sensorGo = Child(*w, name + "GroundSensor", {0, 0, 0});
        auto* gs = sensorGo->AddComponent<CircleCollider2D>();
        gs->SetRadius(s.wheelRadius + 0.08f);
        gs->SetIsTrigger(true);
        if (name == "BackWheel") {
            sensorGo->AddComponent<DirtTrigger>();
        } else {
            sensorGo->AddComponent<DirtTriggerFr>();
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

    // Driver: torso on the seat, head above it; both held to the body by hinges on the body's
    // object, so breaking the truck lets them go.
    float torsoH = 0.7f;
    Vector2 hip = s.seat;
    GameObject* torso = Child(root, "DriverTorso", {hip.x, hip.y + torsoH / 2, kTruckZ + 0.05f});
    auto* trb = torso->AddComponent<Rigidbody2D>();
    Rigidbody2DDef td;
    td.mass = s.driverMass * 0.7f;
    td.interpolation = RigidbodyInterpolation2D::Interpolate;
    trb->Configure(td);
    auto* tbox = torso->AddComponent<BoxCollider2D>();
    tbox->SetSize({0.35f, torsoH});
    AddVisual(*torso, PolygonMesh(Box(0.35f, torsoH), 0.0f), {Flat("driver", s.driverColor)});
    GameObject* head = Child(root, "DriverHead", {hip.x, hip.y + torsoH + 0.23f, kTruckZ + 0.05f});
    auto* hrb = head->AddComponent<Rigidbody2D>();
    Rigidbody2DDef hd;
    hd.mass = s.driverMass * 0.3f;
    hd.interpolation = RigidbodyInterpolation2D::Interpolate;
    hrb->Configure(hd);
    head->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    AddVisual(*head, WheelMesh(0.2f),
              {Flat("helmet", Color{0.95f, 0.85f, 0.1f}), Flat("visor", Color{0.1f, 0.1f, 0.15f})});
    // The crash sensor: a trigger around the helmet that the level's rules listen to.
    GameObject* sensor = Child(*head, "CrashSensor", {0, 0, 0});
    auto* sc = sensor->AddComponent<CircleCollider2D>();
    sc->SetRadius(0.24f);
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
    if (!s.engineSound.empty()) {
        auto clip = AudioClip::LoadFromData(s.engineSound);
        if (clip) {
            engine->clip = clip.value();
        } else {
            Log::Warning(clip.error());
        }
    }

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

}  // namespace

TemplateRef MakeCarTemplate(const CarSpec& car, CrashRules rules) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = car.name;
    t->build = [car, rules, sounds = LoadCarSounds()](GameObject& root) {
        BuildCar(car, rules, sounds, root);
    };
    return t;
}

}  // namespace gpr
