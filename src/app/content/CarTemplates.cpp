#include "app/content/CarTemplates.h"

#include <algorithm>
#include <cmath>

#include "app/content/ContentSounds.h"
#include "app/content/TruckArt.h"
#include "level/LevelEffects.h"
#include "level/LevelTriggers.h"
#include "level/ScoreItem.h"
#include "menu/DeadInMenu.h"
#include "platform/app/Log.h"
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
