// A scene object: name, tag, own active flag, a transform and components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace gpr {

class Scene;

class SceneObject final : public Object {
  public:
    // Creates an object in the scene that is being built, else the active scene.
    static SceneObject* Create(std::string name = "SceneObject");

    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Own flag and all parents' flags (kept up to date on every activation and reparenting).
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed(); }
    void SetActive(bool value);
    bool HasTag(std::string_view t) const { return tag == t; }

    // Adds a component. OnCreate runs at once when the object is active, unless the object is
    // being built from a template or scene, in which case it runs when building completes.
    template <typename T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        static_cast<Component*>(raw)->hooks_ = Component::OverriddenHooks<T>();
        AttachComponent(std::move(owned));
        return raw;
    }
    // The first live component that is a T, or null; remembered per type until the object's
    // components change, so repeated look-ups cost no casts.
    template <typename T>
    T* GetComponent() const {
        const void* key = TypeKey<T>();
        Found* entry = nullptr;
        for (Found& f : found_) {
            if (f.key != key)
                continue;
            if (f.component == nullptr || !f.component->destroyed())
                return static_cast<T*>(f.match);
            entry = &f;
            break;
        }
        Component* component = nullptr;
        T* match = nullptr;
        for (const auto& c : components_) {
            if (c->destroyed())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                component = c.get();
                match = t;
                break;
            }
        }
        if (entry == nullptr)
            entry = &found_.emplace_back();
        *entry = {key, component, match};
        return match;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->destroyed())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    // Depth-first, this object first; inactive objects only when includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* c = t->sceneObject().GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a component here with 2D trigger hooks hears overlaps with `other` (enabled or
    // not: a component may be enabled while the overlap lasts).
    bool HearsTriggersFrom(const SceneObject& other) const;
    // When a component with 2D trigger hooks last joined this object, on a counter that
    // HearersJoined() reads for all objects: overlaps left out before may be heard now.
    uint64_t hearerJoined() const { return hearerJoined_; }
    static uint64_t HearersJoined();
    // Calls call(c) for each active, enabled component whose type hooks one of `messages`
    // (Component::kTriggers2D and the like), in order, from a snapshot, so hooks may add or
    // destroy components (this object too). Stops, returning false, as soon as keepGoing()
    // says no (checked before each call).
    bool SendToActiveComponents(uint8_t messages, const std::function<bool()>& keepGoing,
                                const std::function<void(Component&)>& call);

    // First active object with this name in any loaded scene, or null.
    static SceneObject* Find(std::string_view name);
    // First active object with this tag, or null.
    static SceneObject* FindFirstWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

  private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    explicit SceneObject(std::string n) : name(std::move(n)), transform_(*this) {}

    void AttachComponent(std::unique_ptr<Component> c);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : transform_.children()) {
            child->sceneObject().CollectInChildren(out, includeInactive);
        }
    }
    // Delivers OnEnable/OnDisable down the subtree after an activation change.
    void PropagateActive(bool nowActive);
    // Recomputes the cached active-in-hierarchy flag from the own flag and the parent's, down
    // the subtree where it changes, and brings the engine's hook lists up to date.
    void RefreshActiveInHierarchy();
    void SetActiveInHierarchy(bool value);

    Transform transform_;
    Scene* scene_ = nullptr;
    size_t sceneSlot_ = 0;  // index in the scene's object list
    uint64_t order_ = 0;    // adoption order: the object's place among its scene's objects
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t hearerJoined_ = 0;

    // One address per component type, the key of the look-up memory.
    template <typename T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct Found {
        const void* key = nullptr;
        Component* component = nullptr;  // the match as a component, to see it destroyed
        void* match = nullptr;           // the match as the type looked up
    };
    // Look-ups since the components last changed (cleared on every add and removal).
    mutable std::vector<Found> found_;
};

}  // namespace gpr
