/*
 * Builds a repeatable test scene and condenses the state of its bodies into one number. Ground
 * heights come from a pure function of the definition and point index, which both the collider
 * chunks and the height query use, so the two agree. The rig is assembled from the truck outwards,
 * each part getting its body before the joint that refers to it. The result holds references that
 * the drive, coast and listing helpers check before use, so they tolerate parts that have gone.
 */
#include "platform/physics2d/PhysicsDemo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/EdgeCollider2D.h"

namespace gpr {

namespace {

Vector2 GroundPoint(const DemoGroundDef& def, int i) {
    float x = def.startX + def.spacing * static_cast<float>(i);
    // The seed only shifts where the noise is sampled, so equal definitions give equal ground:
    // seed 7 adds 121.17 to the first coordinate and sets the second to 25.9.
    float n = Math::PerlinNoise(x * def.frequency + static_cast<float>(def.seed) * 17.31f,
                                static_cast<float>(def.seed) * 3.7f);
    // Flat for the first few metres so the rig starts on level ground.
    float ramp = Math::Clamp01((x - def.startX - 12.0f) / 10.0f);
    // Noise of 0.5 is height zero, and amplitude scales the swing to either side: with amplitude
    // 3, noise of 0.75 gives 1.5 at full ramp. With startX -10 the ramp is 0 up to x = 2 and
    // reaches 1 at x = 12.
    return {x, (n - 0.5f) * 2.0f * def.amplitude * ramp};
}

Rigidbody2D* AddBody(SceneObject& go, float mass, bool interpolate) {
    auto* rb = go.AddComponent<Rigidbody2D>();
    Rigidbody2DDef def;
    def.mass = mass;
    def.interpolation =
        interpolate ? RigidbodyInterpolation2D::Interpolate : RigidbodyInterpolation2D::None;
    rb->Configure(def);
    return rb;
}

SceneObject* Child(SceneObject& parent, const char* name, const Vector2& localPos) {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    go->transform().SetLocalPosition(localPos);
    return go;
}

void Mix(uint64_t& h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
    }
}

}  // namespace

std::vector<Rigidbody2D*> DemoRig::bodies() const {
    std::vector<Rigidbody2D*> out;
    // Bodies that have gone are skipped, so the list can be shorter than six and an index does not
    // identify a part.
    for (const Ref<Rigidbody2D>* r : {&body, &backWheel, &frontWheel, &torso, &head, &arm}) {
        if (Rigidbody2D* rb = r->get())
            out.push_back(rb);
    }
    return out;
}

void DemoRig::Drive(float motorSpeed) const {
    for (const Ref<WheelJoint2D>* j : {&backJoint, &frontJoint}) {
        if (WheelJoint2D* joint = j->get()) {
            // Starts from the current motor so that its torque limit survives. SetMotor also
            // switches the motor on, which is how driving resumes after Coast.
            JointMotor2D m = joint->motor();
            m.motorSpeed = motorSpeed;
            joint->SetMotor(m);
        }
    }
}

void DemoRig::Coast() const {
    for (const Ref<WheelJoint2D>* j : {&backJoint, &frontJoint}) {
        if (WheelJoint2D* joint = j->get())
            joint->SetUseMotor(false);
    }
}

std::vector<SceneObject*> BuildDemoGround(const DemoGroundDef& def) {
    auto dirt = std::make_shared<PhysicsMaterial2D>();
    dirt->name = "DemoDirt";
    dirt->friction = 0.9f;
    std::vector<SceneObject*> out;
    int chunks = std::max(def.chunks, 1);
    int last = std::max(def.points, 2) - 1;
    for (int c = 0; c < chunks; ++c) {
        // Both ends are inclusive, so neighbours repeat the joining point: 1000 points in 10
        // chunks give 0 to 99, then 99 to 199, and the last ends at 999.
        int from = last * c / chunks;
        int to = last * (c + 1) / chunks;
        std::vector<Vector2> pts;
        for (int i = from; i <= to; ++i)
            pts.push_back(GroundPoint(def, i));
        SceneObject* go = SceneObject::Create("Ground" + std::to_string(c));
        go->tag = "Ground";
        auto* edge = go->AddComponent<EdgeCollider2D>();
        edge->SetPoints(std::move(pts));
        edge->SetSharedMaterial(dirt);
        out.push_back(go);
    }
    return out;
}

float DemoGroundHeight(const DemoGroundDef& def, float x) {
    float t = (x - def.startX) / def.spacing;
    int last = std::max(def.points, 2) - 1;
    // Capped at last - 1 so that point i + 1 exists. Beyond either end the clamped fraction below
    // then yields the height of the end point.
    int i = std::clamp(static_cast<int>(std::floor(t)), 0, last - 1);
    Vector2 a = GroundPoint(def, i);
    Vector2 b = GroundPoint(def, i + 1);
    float f = Math::Clamp01((x - a.x) / (b.x - a.x));
    return a.y + (b.y - a.y) * f;
}

DemoRig BuildDemoRig(const DemoRigDef& def) {
    DemoRig rig;
    auto rubber = std::make_shared<PhysicsMaterial2D>();
    rubber->name = "DemoRubber";
    rubber->friction = 1.0f;

    SceneObject* body = SceneObject::Create("Truck");
    body->tag = "Player";
    body->transform().SetPosition(def.position);
    rig.body = AddBody(*body, 20.0f, def.interpolate);
    body->AddComponent<BoxCollider2D>()->SetSize({3.0f, 0.8f});

    auto wheel = [&](const char* name, float x) {
        SceneObject* go = Child(*body, name, {x, -0.7f});
        Rigidbody2D* rb = AddBody(*go, 2.0f, def.interpolate);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->SetRadius(0.5f);
        circle->SetSharedMaterial(rubber);
        auto* joint = body->AddComponent<WheelJoint2D>();
        WheelJoint2DDef wd;
        wd.connectedBody = rb;
        // Equals the wheel's local position under the truck, so the joint point lies at the
        // wheel's centre. Change both together.
        wd.anchor = {x, -0.7f};
        wd.motor.maxMotorTorque = def.maxMotorTorque;
        wd.suspension.frequency = def.suspensionFrequency;
        joint->Configure(wd);
        return std::make_pair(rb, joint);
    };
    auto [back, backJoint] = wheel("BackWheel", -1.1f);
    auto [front, frontJoint] = wheel("FrontWheel", 1.1f);
    rig.backWheel = back;
    rig.backJoint = backJoint;
    rig.frontWheel = front;
    rig.frontJoint = frontJoint;

    SceneObject* torso = Child(*body, "Torso", {0.0f, 0.8f});
    rig.torso = AddBody(*torso, 1.0f, def.interpolate);
    torso->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.8f});
    auto* seat = body->AddComponent<HingeJoint2D>();
    HingeJoint2DDef seatDef;
    seatDef.connectedBody = rig.torso.get();
    // Half the truck box's height, and also the torso's lower edge: its origin is at 0.8 and its
    // box reaches 0.4 down.
    seatDef.anchor = {0.0f, 0.4f};
    seatDef.useLimits = true;
    seatDef.limits = {-20.0f, 20.0f};
    seat->Configure(seatDef);
    rig.seat = seat;

    SceneObject* head = Child(*torso, "Head", {0.0f, 0.6f});
    rig.head = AddBody(*head, 0.5f, def.interpolate);
    head->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    HingeJoint2DDef neck;
    neck.connectedBody = rig.head.get();
    // In torso space this is where the torso box ends and the head circle begins (0.6 - 0.2).
    neck.anchor = {0.0f, 0.4f};
    neck.useLimits = true;
    neck.limits = {-30.0f, 30.0f};
    torso->AddComponent<HingeJoint2D>()->Configure(neck);

    SceneObject* arm = Child(*torso, "Arm", {0.3f, 0.05f});
    rig.arm = AddBody(*arm, 0.3f, def.interpolate);
    arm->AddComponent<BoxCollider2D>()->SetSize({0.15f, 0.5f});
    HingeJoint2DDef shoulder;
    shoulder.connectedBody = rig.arm.get();
    // The arm's upper end: its origin is at 0.05 and half its length is 0.25. No limits are set,
    // so it swings freely.
    shoulder.anchor = {0.3f, 0.3f};
    torso->AddComponent<HingeJoint2D>()->Configure(shoulder);
    return rig;
}

// The order of the list affects the result, so compared runs must list their bodies alike. Entries
// must not be null; an empty list returns the starting value.
uint64_t HashBodyStates(const std::vector<Rigidbody2D*>& bodies) {
    uint64_t h = 14695981039346656037ull;
    for (const Rigidbody2D* rb : bodies) {
        Vector2 p = rb->position();
        Vector2 v = rb->velocity();
        Mix(h, p.x);
        Mix(h, p.y);
        Mix(h, rb->rotation());
        Mix(h, v.x);
        Mix(h, v.y);
        Mix(h, rb->angularVelocity());
    }
    return h;
}

}  // namespace gpr
