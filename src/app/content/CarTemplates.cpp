#include "app/content/CarTemplates.h"

#include <algorithm>
#include <cmath>

#include "app/content/ContentSounds.h"
#include "app/content/TruckArt.h"
#include "level/CrashSensors.h"
#include "level/DriverSound.h"
#include "level/LevelEffects.h"
#include "level/ScoreItem.h"
#include "level/SlowMotion.h"
#include "level/Tags.h"
#include "level/WaterImpact.h"
#include "level/WheelDust.h"
#include "menu/DeadInMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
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
#include "vehicle/CarInMenu.h"
#include "vehicle/TruckVisuals.h"
#include "vehicle/UpgradeLoader.h"

namespace gpr {

namespace {

// The drawn parts: colours come with the meshes' vertices, so one material serves them all.
std::shared_ptr<Material> ArtMaterial(const std::string& name) {
    auto m = Material::Create(name, Color::white());
    m->lit = false;
    m->doubleSided = true;
    return m;
}

SceneObject* Child(SceneObject& parent, const std::string& name, const Vector3& local) {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    go->transform().SetLocalPosition(local);
    return go;
}

void AddVisual(SceneObject& go, std::shared_ptr<Mesh> mesh,
               std::vector<std::shared_ptr<Material>> materials) {
    go.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go.AddComponent<MeshRenderer>()->sharedMaterials = std::move(materials);
}

ParticleSystem* Dust(SceneObject& at, const std::string& name, const Color& color) {
    SceneObject* go = Child(at, name, {0, 0, -0.4f});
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
void AddLevelComponents(const CarSpec& s, SceneObject& body, Rigidbody2D& bodyRb,
                        Rigidbody2D& torsoRb, Rigidbody2D& headRb, SceneObject& head,
                        const CarSounds& sounds) {
    // The pickup collider covers the body's outline.
    Vector2 lo{1e9f, 1e9f};
    Vector2 hi{-1e9f, -1e9f};
    for (Vector2 p : s.bodyShape) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    SceneObject* sensor = Child(body, "PickupSensor", {0, 0, 0});
    sensor->tag = kPickupSensorTag;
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

// What the part builders hand on to the parts built after them, in the order they are built
// (objects, bodies and components are created in that order, which the physics depends on).
struct CarBuild {
    CarBuild(const CarSpec& car, SceneObject& truckRoot) : s(car), root(truckRoot) {}
    const CarSpec& s;
    SceneObject& root;
    std::shared_ptr<PhysicsMaterial2D> tyreMaterial;
    TruckArt art;
    std::shared_ptr<Material> paint;
    SceneObject* body = nullptr;
    Rigidbody2D* bodyRb = nullptr;
    SceneObject* centerOfMass = nullptr;
    Rigidbody2D* back = nullptr;
    Rigidbody2D* front = nullptr;
    WheelJoint2D* backJoint = nullptr;
    WheelJoint2D* frontJoint = nullptr;
    Rigidbody2D* torso = nullptr;
    Rigidbody2D* headRb = nullptr;
    SceneObject* head = nullptr;
    SceneObject* dustAtBack = nullptr;
    SceneObject* dustAtFront = nullptr;
    ParticleSystem* dustBack = nullptr;
    ParticleSystem* dustFront = nullptr;
    ParticleSystem* smoke = nullptr;
};

// The body: tagged "Player", its outline's collider, the painted mesh and the centre of mass.
void BuildBody(CarBuild& c) {
    const CarSpec& s = c.s;
    c.tyreMaterial = std::make_shared<PhysicsMaterial2D>();
    c.tyreMaterial->name = s.name + " tyre";
    c.tyreMaterial->friction = s.wheelFriction;
    auto bodyMat = std::make_shared<PhysicsMaterial2D>();
    bodyMat->friction = 0.4f;

    c.body = Child(c.root, "Body", {0, 0, kTruckZ});
    c.body->tag = kPlayerTag;
    c.bodyRb = c.body->AddComponent<Rigidbody2D>();
    Rigidbody2DDef def;
    def.mass = s.bodyMass;
    def.angularDrag = s.angularDrag;
    def.interpolation = RigidbodyInterpolation2D::Interpolate;
    c.bodyRb->Configure(def);
    auto* poly = c.body->AddComponent<PolygonCollider2D>();
    poly->SetPoints(s.bodyShape);
    poly->SetSharedMaterial(bodyMat);
    c.art = MakeTruckArt(s);
    c.paint = ArtMaterial(s.name + " paint");
    AddVisual(*c.body, c.art.body.BuildMesh(), {c.paint});
    c.centerOfMass = Child(*c.body, "CenterOfMass", {s.centerOfMass.x, s.centerOfMass.y, 0});
}

// The wheels: separate bodies under the root, each with its dust switch, then their joints on
// the body.
void BuildWheels(CarBuild& c) {
    const CarSpec& s = c.s;
    auto wheelMesh = c.art.wheel.BuildMesh();
    auto makeWheel = [&](const std::string& name, Vector2 at) {
        SceneObject* w = Child(c.root, name, {at.x, at.y, kTruckZ + kWheelDepth});
        auto* wrb = w->AddComponent<Rigidbody2D>();
        Rigidbody2DDef wd;
        wd.mass = s.wheelMass;
        wd.interpolation = RigidbodyInterpolation2D::Interpolate;
        wrb->Configure(wd);
        auto* collider = w->AddComponent<CircleCollider2D>();
        collider->SetRadius(s.wheelRadius);
        collider->SetSharedMaterial(c.tyreMaterial);
        AddVisual(*w, wheelMesh, {c.paint});
        // The dust switches read the tyre's own contacts with the ground.
        if (name == "BackWheel") {
            w->AddComponent<DirtTrigger>();
        } else {
            w->AddComponent<DirtTriggerFr>();
        }
        return wrb;
    };
    c.back = makeWheel("BackWheel", s.backWheel);
    c.front = makeWheel("FrontWheel", s.frontWheel);
    auto joint = [&](Rigidbody2D* wheel, Vector2 at) {
        auto* j = c.body->AddComponent<WheelJoint2D>();
        WheelJoint2DDef jd;
        jd.connectedBody = wheel;
        jd.anchor = at;
        jd.connectedAnchor = {0, 0};
        jd.connectedAnchorFromPose = false;
        jd.useMotor = false;
        jd.motor.maxMotorTorque = s.maxMotorTorque;
        jd.suspension.dampingRatio = s.dampingRatio;
        jd.suspension.frequency = s.Suspension;
        jd.suspension.angle = s.suspensionAngle;
        j->Configure(jd);
        return j;
    };
    c.backJoint = joint(c.back, s.backWheel);
    c.frontJoint = joint(c.front, s.frontWheel);
}

// The suspension you see: a spring from each wheel up to the body, an arm from the chassis.
void BuildSuspension(CarBuild& c) {
    const CarSpec& s = c.s;
    auto springMesh = c.art.spring.BuildMesh();
    auto armMesh = c.art.arm.BuildMesh();
    for (auto [wheel, at] : {std::pair{c.back, s.backWheel}, std::pair{c.front, s.frontWheel}}) {
        const std::string side = wheel == c.back ? "Back" : "Front";
        SceneObject* spring = Child(*c.body, side + "Spring", {at.x, at.y, kSpringDepth});
        AddVisual(*spring, springMesh, {c.paint});
        auto* link = spring->AddComponent<SuspensionLink>();
        link->wheel = &wheel->sceneObject();
        link->from = SpringMount(s, at);
        link->fromWheel = true;
        link->depth = kSpringDepth;
        SceneObject* arm = Child(*c.body, side + "Arm", {at.x, at.y, kArmDepth});
        AddVisual(*arm, armMesh, {c.paint});
        auto* armLink = arm->AddComponent<SuspensionLink>();
        armLink->wheel = &wheel->sceneObject();
        armLink->from = ArmPivot(s, at);
        armLink->alongY = false;
        armLink->depth = kArmDepth;
    }
}

// The driver: torso on the seat, head above it; both held to the body by hinges on the body's
// object, so breaking the truck lets them go. The crash sensor around the helmet answers to
// the rules.
void BuildDriver(CarBuild& c, CrashRules rules) {
    const CarSpec& s = c.s;
    const float torsoH = kDriverTorsoHeight;
    Vector2 hip = s.seat;
    SceneObject* torso =
        Child(c.root, "DriverTorso", {hip.x, hip.y + torsoH / 2, kTruckZ + kDriverDepth});
    c.torso = torso->AddComponent<Rigidbody2D>();
    Rigidbody2DDef td;
    td.mass = s.driverMass * 0.7f;
    td.interpolation = RigidbodyInterpolation2D::Interpolate;
    c.torso->Configure(td);
    auto* tbox = torso->AddComponent<BoxCollider2D>();
    tbox->SetSize({kDriverTorsoWidth, torsoH});
    AddVisual(*torso, c.art.torso.BuildMesh(), {c.paint});
    c.head = Child(c.root, "DriverHead", {hip.x, hip.y + kDriverHeadAbove, kTruckZ + kDriverDepth});
    c.headRb = c.head->AddComponent<Rigidbody2D>();
    Rigidbody2DDef hd;
    hd.mass = s.driverMass * 0.3f;
    hd.interpolation = RigidbodyInterpolation2D::Interpolate;
    c.headRb->Configure(hd);
    c.head->AddComponent<CircleCollider2D>()->SetRadius(kDriverHeadRadius);
    // The helmet drawn is the crash sensor's circle: what touches the ground is what you see.
    AddVisual(*c.head, c.art.head.BuildMesh(), {c.paint});
    // The crash sensor: a trigger around the helmet that the level's rules listen to.
    SceneObject* sensor = Child(*c.head, "CrashSensor", {0, 0, 0});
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
        auto* h = c.body->AddComponent<HingeJoint2D>();
        HingeJoint2DDef hdf;
        hdf.connectedBody = to;
        hdf.anchor = at;
        hdf.useLimits = true;
        hdf.limits = {lo, hi};
        h->Configure(hdf);
    };
    hinge(c.torso, hip, -10.0f, 10.0f);
    hinge(c.headRb, {hip.x, hip.y + torsoH + 0.02f}, -15.0f, 15.0f);
}

// Particles: dust at each wheel's contact point, smoke at the exhaust.
void BuildParticles(CarBuild& c) {
    const CarSpec& s = c.s;
    c.dustAtBack =
        Child(*c.body, "DustPointBack", {s.backWheel.x, s.backWheel.y - s.wheelRadius, 0});
    c.dustAtFront =
        Child(*c.body, "DustPointFront", {s.frontWheel.x, s.frontWheel.y - s.wheelRadius, 0});
    c.dustBack = Dust(c.root, "DustBack", Color{0.55f, 0.42f, 0.28f, 0.8f});
    c.dustFront = Dust(c.root, "DustFront", Color{0.55f, 0.42f, 0.28f, 0.8f});
    SceneObject* smokeGo = Child(*c.body, "Smoke", {s.exhaust.x, s.exhaust.y, -0.1f});
    c.smoke = smokeGo->AddComponent<ParticleSystem>();
    c.smoke->main.startLifetime = {0.6f, 1.2f};
    c.smoke->main.startSpeed = {0.5f, 1.2f};
    c.smoke->main.startSize = {0.15f, 0.3f};
    c.smoke->main.startColor = {0.35f, 0.35f, 0.35f, 0.6f};
    c.smoke->main.gravityModifier = -0.08f;
    c.smoke->emission.rateOverTime = 20.0f;
    c.smoke->shape.direction = {-1, 0.3f, 0};
    c.smoke->overLifetime.endColor = {1, 1, 1, 0};
    c.smoke->overLifetime.endSize = 3.0f;
}

// The wreck: its body drawn dented and blackened, smoke rising from the engine.
void BuildWreck(CarBuild& c) {
    const CarSpec& s = c.s;
    SceneObject* wreckSmokeGo =
        Child(*c.body, "WreckSmoke", {s.frontWheel.x * 0.6f, s.seat.y, -0.15f});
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
    auto* damage = c.body->AddComponent<TruckDamage>();
    damage->wrecked = c.art.bodyDamaged.BuildMesh();
    damage->smoke = wreckSmoke;
}

// A display truck: no drive, no level sensors, an idle engine (no dust or smoke); it breaks
// apart and its driver sounds.
void BuildDisplayTruck(CarBuild& c, const CarSounds& sounds) {
    for (ParticleSystem* ps : {c.dustBack, c.dustFront, c.smoke})
        ps->emission.rateOverTime = 0.0f;
    c.body->AddComponent<CarInMenu>();
    auto* driverSound = c.head->AddComponent<DriverSound>();
    driverSound->Drvsound = sounds.driverHits;
    driverSound->Menu = true;
}

// The engine sound on the body, the controller and its upgrades.
void BuildDrive(CarBuild& c) {
    const CarSpec& s = c.s;
    auto* engine = c.body->AddComponent<AudioSource>();
    engine->loop = true;
    engine->volume = 0.0f;
    if (!s.engineSound.empty())
        engine->clip = LoadContentSound(s.engineSound);

    auto* cc = c.body->AddComponent<CarController>();
    cc->centerOfMass = c.centerOfMass;
    cc->frontWheel = c.frontJoint;
    cc->backWheel = c.backJoint;
    cc->wheelSpeed = c.back;
    cc->wheelAngularRr = c.back;
    cc->wheelAngularFr = c.front;
    cc->Body = c.bodyRb;
    cc->motorPower = s.motorPower;
    cc->maxSpeed = s.maxSpeed;
    cc->Suspension = s.Suspension;
    cc->RotateForce = s.RotateForce;
    cc->wheelParticle = c.dustBack;
    cc->wheelParticleFR = c.dustFront;
    cc->particlePosition = c.dustAtBack;
    cc->particlePositionFR = c.dustAtFront;
    cc->useSmoke = s.useSmoke;
    cc->smoke = c.smoke;
    cc->smokeTargetSpeed = s.smokeTargetSpeed;
    // Every build drives through the on-screen buttons, which the keyboard holds too; copying
    // the axis as well would cut a mouse-held pedal after one frame.
    cc->isMobile = true;

    auto* up = c.body->AddComponent<UpgradeLoader>();
    up->carID = s.carID;
    up->carController = cc;
    up->engineUpgrade = s.engineUpgrade;
    up->speedUpgrade = s.speedUpgrade;
    up->rotateUpgrade = s.rotateUpgrade;
    up->suspensionUpgrade = s.suspensionUpgrade;
}

void BuildCar(const CarSpec& s, CrashRules rules, const CarSounds& sounds, SceneObject& root) {
    CarBuild c(s, root);
    BuildBody(c);
    BuildWheels(c);
    BuildSuspension(c);
    BuildDriver(c, rules);
    BuildParticles(c);
    BuildWreck(c);
    if (rules == CrashRules::Menu) {
        BuildDisplayTruck(c, sounds);
        return;
    }
    BuildDrive(c);
    AddLevelComponents(s, *c.body, *c.bodyRb, *c.torso, *c.headRb, *c.head, sounds);
}

TemplateRef CarTemplate(const CarSpec& car, CrashRules rules, const CarSounds& sounds) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = car.name;
    t->build = [car, rules, sounds](SceneObject& root) { BuildCar(car, rules, sounds, root); };
    return t;
}

}  // namespace

// Loads the level sounds on each call. For a whole list, MakeCarTemplates does that once.
TemplateRef MakeCarTemplate(const CarSpec& car, CrashRules rules) {
    return CarTemplate(car, rules, LoadCarSounds());
}

std::vector<TemplateRef> MakeCarTemplates(const std::vector<std::optional<CarSpec>>& cars,
                                          CrashRules rules) {
    // Every car makes the same level sounds: decoded once for the whole list.
    const CarSounds sounds = LoadCarSounds();
    std::vector<TemplateRef> templates;
    templates.reserve(cars.size());
    // An empty slot becomes a null TemplateRef instead of being dropped, so the result has the
    // same length as cars and an index still means the same car. Callers must test an entry before
    // using it.
    for (const auto& car : cars)
        templates.push_back(car ? CarTemplate(*car, rules, sounds) : TemplateRef());
    return templates;
}

}  // namespace gpr
