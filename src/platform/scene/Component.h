// Base class of the game's components: hooks the engine calls, and the sequences they own.
#pragma once

#include <cstdint>
#include <type_traits>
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
    // The two colliders stopped touching (the collision carries no contact points).
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Whether this component's trigger hooks (OnTriggerEnter2D/Exit2D) react to overlaps with
    // `other`. The physics world leaves out the overlaps that no component on either side
    // hears, which saves their per-step tests. The answer must depend only on what does not
    // change while the two overlap (the other's tag, say); the default hears everything.
    virtual bool HearsTriggersFrom(const GameObject& /*other*/) const { return true; }

    // The physics messages a component's type has hooks of its own for (beside the HookList
    // bits): only those components are sent them, the others would do nothing.
    static constexpr uint8_t kTriggers2D = 1u << 4;
    static constexpr uint8_t kCollisions2D = 1u << 5;
    static constexpr uint8_t kTriggers3D = 1u << 6;
    bool Hooks(uint8_t messages) const { return (hooks_ & messages) != 0; }

  private:
    friend class GameObject;
    friend class Engine;

    // The engine's per-frame lists a component can be on: waiting for Start, and the three
    // per-frame hooks.
    enum HookList : int { kStartList, kFixedUpdateList, kUpdateList, kLateUpdateList, kHookLists };
    static_assert(kHookLists <= 4, "the message bits follow the hook list bits");
    static constexpr int32_t kNotListed = -1;
    static constexpr int32_t kJoining = -2;  // joined a list while the engine walks that list

    // Whether type T leaves a hook as Component declares it. Where T hides a hook's name behind
    // another member of that name, the answer is no, and the hook is called.
    using HookFn = void (Component::*)();
    template <typename T>
    static constexpr bool kKeepsFixedUpdate = requires {
        requires std::is_same_v<decltype(&T::FixedUpdate), HookFn>;
    };
    template <typename T>
    static constexpr bool kKeepsUpdate = requires {
        requires std::is_same_v<decltype(&T::Update), HookFn>;
    };
    template <typename T>
    static constexpr bool kKeepsLateUpdate = requires {
        requires std::is_same_v<decltype(&T::LateUpdate), HookFn>;
    };
    using TriggerFn = void (Component::*)(Collider2D&);
    template <typename T>
    static constexpr bool kKeepsTriggers2D = requires {
        requires std::is_same_v<decltype(&T::OnTriggerEnter2D), TriggerFn>;
        requires std::is_same_v<decltype(&T::OnTriggerExit2D), TriggerFn>;
    };
    template <typename T>
    static constexpr bool kKeepsCollisions2D = requires {
        requires std::is_same_v<decltype(&T::OnCollisionEnter2D),
                                void (Component::*)(Collision2D&)>;
        requires std::is_same_v<decltype(&T::OnCollisionExit2D), void (Component::*)(Collision2D&)>;
    };
    template <typename T>
    static constexpr bool kKeepsTriggers3D = requires {
        requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
    };
    // The per-frame hooks type T overrides (a bit per HookList): the engine calls only those.
    template <typename T>
    static constexpr uint8_t OverriddenHooks() {
        return static_cast<uint8_t>((kKeepsFixedUpdate<T> ? 0u : 1u << kFixedUpdateList) |
                                    (kKeepsUpdate<T> ? 0u : 1u << kUpdateList) |
                                    (kKeepsLateUpdate<T> ? 0u : 1u << kLateUpdateList) |
                                    (kKeepsTriggers2D<T> ? 0u : kTriggers2D) |
                                    (kKeepsCollisions2D<T> ? 0u : kCollisions2D) |
                                    (kKeepsTriggers3D<T> ? 0u : kTriggers3D));
    }

    GameObject* gameObject_ = nullptr;
    uint64_t order_ = 0;  // attach order: the component's place among its object's components
    uint8_t hooks_ = 0;   // OverriddenHooks of its type
    int32_t slots_[kHookLists] = {kNotListed, kNotListed, kNotListed, kNotListed};
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
    std::vector<Sequence::Handle> sequences_;
};

}  // namespace gpr
