// The engine instance: loaded scenes, the frame loop, engine systems (physics, render, audio…)
// and the registries of scenes and templates. Game code reaches it through the static facades
// (SceneObject::Find, SceneManager, Destroy …); exactly one Engine is current at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// A service the frame loop drives (physics world, renderer, audio, input). Registered once per
// engine; hooks run in registration order.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Frame step 1.
    virtual void PollInput() {}
    // After the components' PhysicsStep of one fixed step: step the simulation, deliver events.
    virtual void FixedStep(float /*dt*/) {}
    // After all fixed steps of the frame (interpolated poses).
    virtual void AfterFixedSteps() {}
    // Frame step 7.
    virtual void Render() {}
    // After the frame's destroys and scene loads.
    virtual void EndOfFrame() {}
};

enum class LoadSceneMode { Single, Additive };

struct SceneEntry;

// Progress of an asynchronous scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame of the given unscaled length (seconds).
    void Frame(float unscaledDelta);
    int frameCount() const;

    // Systems ---------------------------------------------------------------------------
    template <typename T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        systemCache_.clear();  // a look-up that found nothing may find this one now
        return ref;
    }
    // The registered system of type T, or null. Looked up once per type, then cached.
    template <typename T>
    T* GetSystem() const {
        const size_t id = SystemTypeId<T>();
        if (id < systemCache_.size() && systemCache_[id].known)
            return static_cast<T*>(systemCache_[id].system);
        T* found = nullptr;
        for (const auto& s : systems_) {
            if ((found = dynamic_cast<T*>(s.get())) != nullptr)
                break;
        }
        if (id >= systemCache_.size())
            systemCache_.resize(id + 1);
        systemCache_[id] = {true, found};
        return found;
    }
    // The registered system of type T, created with its default constructor when missing.
    template <typename T>
    T& GetOrAddSystem() {
        if (T* t = GetSystem<T>())
            return *t;
        return AddSystem(std::make_unique<T>());
    }

    // Scenes ----------------------------------------------------------------------------
    using SceneBuilder = std::function<void(Scene&)>;
    // Reads what a scene needs before it is built; false: the scene cannot be built (the check
    // has said why) and the load is refused, the loaded scenes stay.
    using SceneCheck = std::function<bool()>;
    // Registers a scene; buildIndex -1 keeps it out of the build list (reachable by name). A
    // check, when given, runs whenever the scene is asked for, before anything is unloaded.
    void RegisterScene(std::string name, int buildIndex, SceneBuilder builder,
                       SceneCheck check = nullptr);
    bool HasScene(std::string_view name) const;
    // Registered and its check passes (the check runs now and reports what is wrong).
    bool SceneLoadable(std::string_view name) const { return LoadableScene(name) != nullptr; }
    // Names of the registered scenes, in the order they were registered.
    std::vector<std::string> sceneNames() const;
    // Queues a load applied at the end of this frame. Unknown scenes are logged and ignored, and
    // so are scenes whose check fails.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Like LoadScene, but takes effect at the end of the next frame. A single load, when it
    // takes effect, drops the additive loads still waiting that were asked for before it.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Builds and activates a scene at once (start-up and tests).
    Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* activeScene() const { return activeScene_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes() const;
    // Scene new objects go to: the one being built, else the active one (created if none).
    Scene& targetScene();
    void KeepAcrossLoads(SceneObject& go);

    // Templates -------------------------------------------------------------------------
    void RegisterTemplate(std::shared_ptr<const ObjectTemplate> tmpl);
    // The template registered under the name, or null.
    TemplateRef FindTemplate(std::string_view name) const;

    // Objects ---------------------------------------------------------------------------
    // Destroy at the end of the frame, or after delay scaled seconds.
    void Destroy(SceneObject* go, float delay = 0.0f);
    void Destroy(Component* c, float delay = 0.0f);
    // Destroy now: hooks run and Refs read null at once; memory goes at a safe point.
    void DestroyNow(SceneObject* go);
    // Every live object of every loaded scene, persistent scene last.
    std::vector<SceneObject*> AllObjects() const;
    // Calls f(object) for every live object in AllObjects order, without copying the list,
    // while f returns true; f must not create or destroy objects. False when f stopped it.
    template <typename F>
    bool ForEachObject(F&& f) const {
        for (const auto& s : scenes_) {
            if (!ForEachObjectIn(*s, f))
                return false;
        }
        return ForEachObjectIn(*persistent_, f);
    }
    template <typename T>
    T* FindSingle() const {
        T* found = nullptr;
        ForEachObject([&found](SceneObject& go) {
            if (go.activeInHierarchy())
                found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        ForEachObject([&out](SceneObject& go) {
            if (go.activeInHierarchy()) {
                for (T* t : go.GetComponents<T>())
                    out.push_back(t);
            }
            return true;
        });
        return out;
    }

    // Ends the frame loop after this frame (the host reads it).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Engine internals used by SceneObject/Component/Instantiate.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    void QueueOnCreate(Component* c);
    void RegisterSequenceOwner(Component* c);
    void RunOnCreate(Component& c);
    // Puts the component on, or takes it off, the per-frame lists it belongs on now (waiting
    // for Start; the hooks its type overrides, once started), from its enabled, started and
    // destroyed state and its object's active-in-hierarchy flag.
    void SyncHookLists(Component& c);
    // Objects moved between scenes: the lists are put back in scene and object order.
    void HookOrderChanged();

  private:
    // One per-frame list: the components to call, in the order of the loaded scenes, their
    // objects and the objects' components (the order a walk over every object would give).
    struct HookEntries {
        std::vector<Component*> entries;  // null where a component left outside a walk
        std::vector<Component*> joining;  // joined during a walk over this list
        size_t holes = 0;
        bool unsorted = false;
        bool leftDuringWalk = false;  // a component stopped belonging while this list was walked
    };

    template <typename F>
    static bool ForEachObjectIn(const Scene& s, F& f) {
        for (const auto& go : s.objects_) {
            if (go && !go->destroyed() && !f(*go))
                return false;
        }
        return true;
    }
    static bool Belongs(const Component& c, int list);
    static bool ListedBefore(const Component* a, const Component* b);
    void AddToList(Component& c, int list);
    void RemoveFromList(Component& c, int list);
    // Before a walk: closes holes and restores the order.
    void PrepareList(int list);
    // After a walk: drops the components that left during it and adds those that joined.
    void SettleList(int list);
    template <typename T>
    static size_t SystemTypeId() {
        static const size_t id = NextSystemTypeId();
        return id;
    }
    static size_t NextSystemTypeId();

    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        int framesToWait;
        std::shared_ptr<AsyncOperation> op;
        uint64_t sequence = 0;  // request order
    };
    struct CachedSystem {
        bool known = false;
        void* system = nullptr;  // the T* found for the type, or null
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double at;
        bool isComponent;
    };

    void StartPending();
    void RunSystems(void (EngineSystem::*hook)());
    void RunSystems(const std::function<void(EngineSystem&)>& fn);
    void CallHook(int list, void (Component::*hook)());
    void ResumeSequences(bool endOfFrame);
    void ApplyDestroys();
    void ApplyLoads();
    void BuildScene(const std::string& name, LoadSceneMode mode);
    void UnloadScene(Scene* scene);
    void Kill(SceneObject& go);
    void KillComponent(Component& c);
    void FreeGraveyard();
    const SceneEntry* FindSceneEntry(std::string_view name) const;
    const SceneEntry* FindSceneEntry(int buildIndex) const;
    // The entry of a scene that may be loaded now (registered, its check passed), or null.
    const SceneEntry* LoadableScene(std::string_view name) const;
    const SceneEntry* LoadableScene(int buildIndex) const;

    friend class SceneObject;

    Engine* previous_ = nullptr;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<CachedSystem> systemCache_;  // by SystemTypeId
    HookEntries lists_[Component::kHookLists];
    int walking_ = -1;  // the list a walk is going over, or -1
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildTarget_ = nullptr;
    std::vector<SceneEntry> sceneRegistry_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::vector<PendingLoad> pendingLoads_;
    uint64_t nextLoadSequence_ = 1;
    std::vector<Ref<SceneObject>> pendingDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Component>> sequenceOwners_;
    std::vector<Ref<Component>> createQueue_;
    int buildDepth_ = 0;
    int dispatchDepth_ = 0;
    bool quitRequested_ = false;
};

struct SceneEntry {
    std::string name;
    int buildIndex;
    Engine::SceneBuilder builder;
    Engine::SceneCheck check;
};

// Free functions over Engine::Current(), so components can destroy and find objects without
// holding the engine.
void Destroy(SceneObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DestroyNow(SceneObject* go);
void KeepAcrossLoads(SceneObject* go);
template <typename T>
T* FindSingle() {
    return Engine::Current().FindSingle<T>();
}
template <typename T>
std::vector<T*> FindAll() {
    return Engine::Current().FindAll<T>();
}

}  // namespace gpr
