// What OnContactBegin2D receives: the other side of a contact that has just begun. Valid
// during the call only.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;   // world position of the contact
    Vector2 normal;  // unit vector pointing from the other collider towards this one
};

struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Rigidbody2D* rigidbody = nullptr;     // the other collider's body, or null (static)
    Rigidbody2D* otherRigidbody = nullptr;
    SceneObject* sceneObject = nullptr;  // the other collider's object (its tag tells what it is)
    Transform* transform = nullptr;
    // Other body's velocity minus this body's at the moment of impact, world units per second.
    Vector2 relativeVelocity;
    int contactCount = 0;
    ContactPoint2D contacts[2];
};

}  // namespace gpr
