// Base class of the game's components: hooks the engine calls, and the sequences they own.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/time/Sequence.h"

namespace gpr {

class SceneObject;
class Transform;
class Collider2D;
struct Collision2D;
class Collider;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *sceneObject_; }
    Transform& transform() const;

    // A disabled component gets no hooks (but its sequences keep running).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Takes over a sequence started by calling a coroutine member function.
    void RunSequence(Sequence sequence);

    // Hooks, in the order the engine calls them. A hook of an inactive object is not called.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void PhysicsStep() {}
    virtual void Update() {}
    virtual void AfterUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnOverlapBegin2D(Collider2D& /*other*/) {}
    virtual void OnOverlapEnd2D(Collider2D& /*other*/) {}
    virtual void OnContactBegin2D(Collision2D& /*collision*/) {}
    // The two colliders stopped touching (the collision carries no contact points).
    virtual void OnContactEnd2D(Collision2D& /*collision*/) {}
    virtual void OnOverlapBegin3D(Collider& /*other*/) {}
    // Whether this component's trigger hooks (OnOverlapBegin2D/End2D) react to overlaps with
    // `other`. The physics world leaves out the overlaps that no component on either side
    // hears, which saves their per-step tests. The answer must depend only on what does not
    // change while the two overlap (the other's tag, say); the default hears everything.
    virtual bool HearsTriggersFrom(const SceneObject& /*other*/) const { return true; }

    // The physics messages a component's type has hooks of its own for (beside the HookList
    // bits): only those components are sent them, the others would do nothing.
    static constexpr uint8_t kTriggers2D = 1u << 4;
    static constexpr uint8_t kCollisions2D = 1u << 5;
    static constexpr uint8_t kTriggers3D = 1u << 6;
    bool Hooks(uint8_t messages) const { return (hooks_ & messages) != 0; }

  private:
    friend class SceneObject;
    friend class Engine;

    // The engine's per-frame lists a component can be on: waiting for Start, and the three
    // per-frame hooks.
    enum HookList : int { kStartList, kPhysicsStepList, kUpdateList, kAfterUpdateList, kHookLists };
    static_assert(kHookLists <= 4, "the message bits follow the hook list bits");
    static constexpr int32_t kNotListed = -1;
    static constexpr int32_t kJoining = -2;  // joined a list while the engine walks that list

    // Whether type T leaves a hook as Component declares it. Where T hides a hook's name behind
    // another member of that name, the answer is no, and the hook is called.
    using HookFn = void (Component::*)();
    template <typename T>
    static constexpr bool kKeepsPhysicsStep = requires {
        requires std::is_same_v<decltype(&T::PhysicsStep), HookFn>;
    };
    template <typename T>
    static constexpr bool kKeepsUpdate = requires {
        requires std::is_same_v<decltype(&T::Update), HookFn>;
    };
    template <typename T>
    static constexpr bool kKeepsAfterUpdate = requires {
        requires std::is_same_v<decltype(&T::AfterUpdate), HookFn>;
    };
    using TriggerFn = void (Component::*)(Collider2D&);
    template <typename T>
    static constexpr bool kKeepsTriggers2D = requires {
        requires std::is_same_v<decltype(&T::OnOverlapBegin2D), TriggerFn>;
        requires std::is_same_v<decltype(&T::OnOverlapEnd2D), TriggerFn>;
    };
    template <typename T>
    static constexpr bool kKeepsCollisions2D = requires {
        requires std::is_same_v<decltype(&T::OnContactBegin2D), void (Component::*)(Collision2D&)>;
        requires std::is_same_v<decltype(&T::OnContactEnd2D), void (Component::*)(Collision2D&)>;
    };
    template <typename T>
    static constexpr bool kKeepsTriggers3D = requires {
        requires std::is_same_v<decltype(&T::OnOverlapBegin3D), void (Component::*)(Collider&)>;
    };
    // The per-frame hooks type T overrides (a bit per HookList): the engine calls only those.
    template <typename T>
    static constexpr uint8_t OverriddenHooks() {
        return static_cast<uint8_t>((kKeepsPhysicsStep<T> ? 0u : 1u << kPhysicsStepList) |
                                    (kKeepsUpdate<T> ? 0u : 1u << kUpdateList) |
                                    (kKeepsAfterUpdate<T> ? 0u : 1u << kAfterUpdateList) |
                                    (kKeepsTriggers2D<T> ? 0u : kTriggers2D) |
                                    (kKeepsCollisions2D<T> ? 0u : kCollisions2D) |
                                    (kKeepsTriggers3D<T> ? 0u : kTriggers3D));
    }

    SceneObject* sceneObject_ = nullptr;
    uint64_t order_ = 0;  // attach order: the component's place among its object's components
    uint8_t hooks_ = 0;   // OverriddenHooks of its type
    int32_t slots_[kHookLists] = {kNotListed, kNotListed, kNotListed, kNotListed};
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
    std::vector<Sequence::Handle> sequences_;
};

}  // namespace gpr
