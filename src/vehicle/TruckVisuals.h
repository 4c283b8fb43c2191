// What makes a truck look alive beyond its bodies: suspension links stretched between the body
// and a wheel every frame, and the switch to the wrecked body once the truck has broken apart.
// Visual only: they move and swap drawn parts, never a body, collider or joint.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class HingeJoint2D;
class MeshFilter;
class ParticleSystem;

// On a drawn link that is a child of the truck's body: each frame after the physics has placed
// the bodies, the link runs from `from` to the wheel's centre (both in the body's space; with
// fromWheel, from the wheel to `from`), drawn at unit length along its own y (a spring) or x
// (an arm) and stretched to fit.
class SuspensionLink : public Component {
  public:
    Ref<SceneObject> wheel;
    Vector2 from;
    bool fromWheel = false;  // a spring stands on the wheel; an arm hangs from the chassis
    bool alongY = true;
    float depth = 0.0f;  // its z in the body's space

    void AfterUpdate() override;
    float length() const { return length_; }

  private:
    float length_ = 0.0f;
};

// On the truck's body: once any of its hinge joints is let go (the truck broke apart, in a
// level or in the menu), the body's drawing becomes the wrecked one and smoke pours out.
class TruckDamage : public Component {
  public:
    std::shared_ptr<Mesh> wrecked;
    Ref<ParticleSystem> smoke;

    void Start() override;
    void AfterUpdate() override;
    bool damaged() const { return damaged_; }

  private:
    // The body's hinges as they were at its start (a destroyed one breaks nothing).
    std::vector<Ref<HingeJoint2D>> hinges_;
    bool damaged_ = false;
};

}  // namespace gpr
