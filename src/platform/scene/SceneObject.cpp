/*
 * Creates scene objects, attaches their components and carries activity changes down the object
 * tree. A change runs in two passes: the cached flags and the engine's hook lists are updated for
 * the subtree first, then PropagateActive calls the component hooks, so these already read the new
 * flags. Since hooks may destroy things, the passes that call them walk snapshots of Refs, which
 * read null for a dead target. The searches at the end see active objects only.
 */
#include "platform/scene/SceneObject.h"

#include <array>

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace gpr {

// The target scene owns the new object; the returned pointer is only a view of it.
SceneObject* SceneObject::Create(std::string name) {
    Engine& e = Engine::Current();
    return e.targetScene().Adopt(std::unique_ptr<SceneObject>(new SceneObject(std::move(name))));
}

SceneObject::~SceneObject() {
    // Components are freed first: their destructors may still look at the object.
    found_.clear();
    components_.clear();
}

// Reads the parent's cached flag, not the whole chain, so the parent must be up to date first.
void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    bool value = activeSelf_ && (parent == nullptr || parent->sceneObject().activeInHierarchy_);
    if (value != activeInHierarchy_)
        SetActiveInHierarchy(value);
}

void SceneObject::SetActiveInHierarchy(bool value) {
    // Set before the loop because SyncHookLists reads this flag to choose the lists.
    activeInHierarchy_ = value;
    Engine& e = Engine::Current();
    for (auto& c : components_) {
        if (!c->destroyed())
            e.SyncHookLists(*c);
    }
    // Children with their own flag off stay inactive whatever the parent does.
    for (Transform* t : transform_.children()) {
        SceneObject& child = t->sceneObject();
        if (child.activeSelf_ && child.activeInHierarchy_ != value)
            child.SetActiveInHierarchy(value);
    }
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed())
        return;
    // Under an inactive parent both values are false: only activeSelf_ changes and no hook runs.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now)
        PropagateActive(now);
}

void SceneObject::PropagateActive(bool nowActive) {
    Engine& e = Engine::Current();
    // Snapshot: hooks may add or destroy components.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_)
        comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c == nullptr)
            continue;
        if (nowActive) {
            // Attached while the object was inactive, so its creation is still owed.
            if (!c->created_) {
                if (e.building()) {
                    e.QueueOnCreate(c);
                    continue;
                }
                e.RunOnCreate(*c);
            } else if (c->enabled_ && !c->enableCalled_) {
                // Marked before the call, so that if OnEnable deactivates the object, the nested
                // pass still calls OnDisable.
                c->enableCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    // Taken after the component hooks, so children they added are included; the created_ and
    // enableCalled_ checks prevent repeated calls.
    std::vector<Ref<SceneObject>> kids;
    for (Transform* t : transform_.children())
        kids.emplace_back(&t->sceneObject());
    for (auto& k : kids) {
        SceneObject* child = k.get();
        if (child != nullptr && child->activeSelf_)
            child->PropagateActive(nowActive);
    }
}

bool SceneObject::SendToActiveComponents(uint8_t messages, const std::function<bool()>& keepGoing,
                                         const std::function<void(Component&)>& call) {
    // The snapshot: few components hook a message, so it seldom needs the heap.
    constexpr size_t kInline = 8;
    std::array<Ref<Component>, kInline> inlineRefs;
    std::vector<Ref<Component>> more;
    size_t n = 0;
    for (const auto& c : components_) {
        if (!c->Hooks(messages))
            continue;
        if (n < kInline)
            inlineRefs[n] = c.get();
        else
            more.emplace_back(c.get());
        ++n;
    }
    for (size_t i = 0; i < n; ++i) {
        // With ten hearers, entries 0 to 7 are inline and i = 9 reads more[1].
        const Ref<Component>& ref = i < kInline ? inlineRefs[i] : more[i - kInline];
        if (!keepGoing())
            return false;
        Component* c = ref.get();
        // Checked at call time, since an earlier call may have disabled this component or its
        // object.
        if (c != nullptr && c->isActiveAndEnabled())
            call(*c);
    }
    return true;
}

namespace {
// Shared by all objects and only ever raised; the first stamp is 1, which leaves 0 to mean none.
uint64_t hearersJoined = 0;
}  // namespace

uint64_t SceneObject::HearersJoined() {
    return hearersJoined;
}

bool SceneObject::HearsTriggersFrom(const SceneObject& other) const {
    if (hearerJoined_ == 0)
        return false;  // never had a component with trigger hooks
    for (const auto& c : components_) {
        if (c->Hooks(Component::kTriggers2D) && !c->destroyed() && c->HearsTriggersFrom(other))
            return true;
    }
    return false;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    static uint64_t nextOrder = 1;
    Component* raw = c.get();
    raw->sceneObject_ = this;
    raw->order_ = nextOrder++;
    if (raw->Hooks(Component::kTriggers2D))
        hearerJoined_ = ++hearersJoined;
    components_.push_back(std::move(c));
    found_.clear();
    // On an inactive object creation waits until PropagateActive finds created_ still false.
    if (!activeInHierarchy())
        return;
    Engine& e = Engine::Current();
    if (e.building()) {
        e.QueueOnCreate(raw);
    } else {
        e.RunOnCreate(*raw);
    }
}

// With duplicate names the first in scene order wins, persistent scene last; null when no active
// object matches.
SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    Engine::Current().ForEachObject([&](SceneObject& go) {
        if (go.activeInHierarchy() && go.name == name)
            found = &go;
        return found == nullptr;
    });
    return found;
}

SceneObject* SceneObject::FindFirstWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    Engine::Current().ForEachObject([&](SceneObject& go) {
        if (go.activeInHierarchy() && go.tag == tag)
            found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    Engine::Current().ForEachObject([&](SceneObject& go) {
        if (go.activeInHierarchy() && go.tag == tag)
            out.push_back(&go);
        return true;
    });
    return out;
}

}  // namespace gpr
