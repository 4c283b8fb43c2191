// A demo of the 2D physics pieces together: seeded hilly ground cut into edge-collider chunks
// and a truck-like rig (body, two motorised wheels on wheel joints, a three-part driver on
// hinge joints). Used for checking the physics by eye, by the determinism test and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

struct DemoGroundDef {
    int points = 1000;        // ground points in all, left to right
    int chunks = 10;          // edge colliders; neighbours share their joining point
    float startX = -10.0f;    // x of the first point, world units
    float spacing = 0.5f;     // x step between points, world units
    float amplitude = 3.0f;   // height range of the hills, world units
    float frequency = 0.05f;  // hills per world unit
    int seed = 7;
};

struct DemoRigDef {
    Vector2 position{0.0f, 3.0f};  // of the body, world units
    bool interpolate = false;
    float maxMotorTorque = 400.0f;
    float suspensionFrequency = 4.0f;  // hertz
};

struct DemoRig {
    Ref<Rigidbody2D> body;
    Ref<Rigidbody2D> backWheel;
    Ref<Rigidbody2D> frontWheel;
    Ref<Rigidbody2D> torso;
    Ref<Rigidbody2D> head;
    Ref<Rigidbody2D> arm;
    Ref<WheelJoint2D> backJoint;
    Ref<WheelJoint2D> frontJoint;
    Ref<HingeJoint2D> seat;  // torso to body, on the body's object

    // Every body of the rig, body first.
    std::vector<Rigidbody2D*> bodies() const;
    // Sets both wheel motors (degrees per second; negative drives towards +x).
    void Drive(float motorSpeed) const;
    void Coast() const;
};

// Ground objects tagged "Ground", one per chunk; returns them left to right.
std::vector<SceneObject*> BuildDemoGround(const DemoGroundDef& def = {});
// Height of that ground at x (linear between points), world units.
float DemoGroundHeight(const DemoGroundDef& def, float x);
DemoRig BuildDemoRig(const DemoRigDef& def = {});

// FNV-1a hash of the bit patterns of every body's position, angle and velocities.
uint64_t HashBodyStates(const std::vector<Rigidbody2D*>& bodies);

}  // namespace gpr
