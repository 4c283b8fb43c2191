// Base class of the game's components: hooks the engine calls, and the sequences they own.
#pragma once

#include <vector>

#include "platform/scene/Object.h"
#include "platform/time/Sequence.h"

namespace gpr {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Collider;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // A disabled component gets no hooks (but its sequences keep running).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Takes over a sequence started by calling a coroutine member function.
    void StartCoroutine(Sequence sequence);

    // Hooks, in the order the engine calls them. A hook of an inactive object is not called.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
    std::vector<Sequence::Handle> sequences_;
};

}  // namespace gpr
