/*
 * Runs the game one frame at a time: it calls the systems and component hooks in a fixed order,
 * resumes sequences, then applies the destroys and scene loads asked for meanwhile. Hooks are
 * called from sorted lists that SyncHookLists updates whenever a component's state changes. Killed
 * objects and components go to a graveyard and are freed only when dispatchDepth_ is back at 0, so
 * code still running on them keeps its memory. Building is bracketed by BeginBuild and EndBuild,
 * and OnCreate waits for the outermost EndBuild.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/base/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace gpr {

namespace {
Engine* gCurrent = nullptr;
// A wait counts as over when the scaled clock is this close to its end: float frame deltas
// summed over many frames fall short by a few ulps.
constexpr double kWaitSlack = 1e-6;
// Start may create components that need starting before this frame's updates too.
constexpr int kMaxStartPasses = 8;
}  // namespace

// Engines nest: the new one becomes current and remembers the one before, which the destructor
// puts back. They must therefore be destroyed in reverse order of creation.
Engine::Engine() : previous_(gCurrent) {
    gCurrent = this;
    Time::ResetForEngine();
    persistent_ = std::make_unique<Scene>("KeepAcrossLoads", -1);
    // The persistent scene comes after every loaded scene.
    persistent_->order_ = std::numeric_limits<uint64_t>::max();
}

Engine::~Engine() {
    // Objects go first, while the systems their hooks talk to still exist.
    for (auto& s : scenes_) {
        for (SceneObject* go : s->RootObjects())
            Kill(*go);
    }
    for (SceneObject* go : persistent_->RootObjects())
        Kill(*go);
    FreeGraveyard();
    scenes_.clear();
    persistent_.reset();
    systems_.clear();
    gCurrent = previous_;
}

Engine& Engine::Current() {
    assert(gCurrent != nullptr && "no engine is running");
    return *gCurrent;
}

bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

int Engine::frameCount() const {
    return Time::frameCount();
}

// ---- frame loop ---------------------------------------------------------------------------

void Engine::Frame(float unscaledDelta) {
    // Start comes before the first physics step and Update, so a component's Start has run before
    // its per-frame hooks. Destroys come before loads, so objects destroyed in this frame get
    // their last hooks before a new scene is built.
    Time::BeginFrame(unscaledDelta);
    RunSystems(&EngineSystem::PollInput);
    StartPending();
    // A frame may run this loop several times or not at all, so PhysicsStep and Update calls need
    // not match in number.
    while (Time::BeginFixedStep()) {
        CallHook(Component::kPhysicsStepList, &Component::PhysicsStep);
        RunSystems([](EngineSystem& s) { s.FixedStep(Time::fixedDeltaTime); });
        Time::EndFixedStep();
    }
    RunSystems(&EngineSystem::AfterFixedSteps);
    CallHook(Component::kUpdateList, &Component::Update);
    // Sequences waiting for time or the next frame run between Update and AfterUpdate, so
    // AfterUpdate sees what they changed. Those waiting for the end of the frame run after Render,
    // in the second call.
    ResumeSequences(false);
    CallHook(Component::kAfterUpdateList, &Component::AfterUpdate);
    RunSystems(&EngineSystem::Render);
    ResumeSequences(true);
    ApplyDestroys();
    ApplyLoads();
    RunSystems(&EngineSystem::EndOfFrame);
    Time::EndFrame();
}

void Engine::RunSystems(void (EngineSystem::*hook)()) {
    RunSystems([hook](EngineSystem& s) { (s.*hook)(); });
}

void Engine::RunSystems(const std::function<void(EngineSystem&)>& fn) {
    // Systems call component hooks and listeners too (contact events, UI clicks): a
    // DestroyNow inside one must not free a component that is still running.
    ++dispatchDepth_;
    for (auto& s : systems_)
        fn(*s);
    --dispatchDepth_;
    // Does nothing when this call is nested in another dispatch; the outermost one frees what was
    // killed.
    FreeGraveyard();
}

void Engine::StartPending() {
    // Each walk starts the components waiting when it begins; those that a Start adds wait for
    // the next walk.
    for (int pass = 0; pass < kMaxStartPasses; ++pass) {
        // When Start hooks keep adding components, the passes run out and the rest stay on the
        // list for the next frame.
        PrepareList(Component::kStartList);
        const std::vector<Component*>& todo = lists_[Component::kStartList].entries;
        if (todo.empty())
            break;
        ++dispatchDepth_;
        walking_ = Component::kStartList;
        for (size_t i = 0, n = todo.size(); i < n; ++i) {
            Component* c = todo[i];
            if (c == nullptr || c->destroyed() || c->started_ || !c->isActiveAndEnabled())
                continue;
            // Set before the sync, so that Belongs turns the component down for the start list and
            // accepts it for its per-frame lists. A component started here can thus get its Update
            // in this same frame.
            c->started_ = true;
            SyncHookLists(*c);
            c->Start();
        }
        walking_ = -1;
        SettleList(Component::kStartList);
        --dispatchDepth_;
        FreeGraveyard();
    }
}

void Engine::CallHook(int list, void (Component::*hook)()) {
    // The list as it stands when the walk begins is the walk: components that join during it
    // wait for the next one, those that leave are skipped when their turn comes.
    PrepareList(list);
    const std::vector<Component*>& todo = lists_[list].entries;
    ++dispatchDepth_;
    walking_ = list;
    // entries neither grows nor shrinks during the walk: joiners go to joining and leavers keep
    // their place. A component killed meanwhile can still be tested here, because dispatchDepth_
    // holds back its freeing.
    for (size_t i = 0, n = todo.size(); i < n; ++i) {
        Component* c = todo[i];
        if (c == nullptr || c->destroyed() || !c->isActiveAndEnabled())
            continue;
        (c->*hook)();
    }
    walking_ = -1;
    SettleList(list);
    --dispatchDepth_;
    FreeGraveyard();
}

// ---- hook lists ----------------------------------------------------------------------------

bool Engine::Belongs(const Component& c, int list) {
    // A disabled or inactive component is on no list. Otherwise it waits on the start list between
    // OnCreate and Start, and after Start is on the lists whose bit is set in hooks_. For example,
    // kUpdateList is 2, so the bit 1 << 2 = 4 puts it on the Update list.
    if (c.destroyed() || !c.enabled_ || !c.sceneObject_->activeInHierarchy())
        return false;
    if (list == Component::kStartList)
        return c.created_ && !c.started_;
    return c.started_ && (c.hooks_ & (1u << list)) != 0;
}

bool Engine::ListedBefore(const Component* a, const Component* b) {
    const SceneObject& ga = *a->sceneObject_;
    const SceneObject& gb = *b->sceneObject_;
    // Orders by scene, then by object, then by attach order. The persistent scene has the highest
    // order_, so its components come last.
    if (ga.scene_ != gb.scene_)
        return ga.scene_->order_ < gb.scene_->order_;
    if (&ga != &gb)
        return ga.order_ < gb.order_;
    return a->order_ < b->order_;
}

void Engine::SyncHookLists(Component& c) {
    for (int list = 0; list < Component::kHookLists; ++list) {
        // kJoining counts as listed too, so a component waiting to join is not queued a second
        // time. If it stops belonging before the walk ends, SettleList turns it away.
        const bool listed = c.slots_[list] != Component::kNotListed;
        const bool belongs = Belongs(c, list);
        if (belongs && !listed)
            AddToList(c, list);
        else if (!belongs && listed && walking_ != list)
            RemoveFromList(c, list);
        else if (!belongs && listed)
            lists_[list].leftDuringWalk = true;
        // A component leaving the list being walked stays on it until the walk ends (it is
        // skipped at its turn, and may come back before then).
    }
}

void Engine::AddToList(Component& c, int list) {
    HookEntries& l = lists_[list];
    if (walking_ == list) {
        c.slots_[list] = Component::kJoining;
        l.joining.push_back(&c);
        return;
    }
    // Appending in order needs no sort. When the last entry is a hole there is nothing to compare
    // with, so the list is marked unsorted to be on the sure side.
    if (!l.entries.empty() && (l.entries.back() == nullptr || !ListedBefore(l.entries.back(), &c)))
        l.unsorted = true;
    c.slots_[list] = static_cast<int32_t>(l.entries.size());
    l.entries.push_back(&c);
}

void Engine::RemoveFromList(Component& c, int list) {
    HookEntries& l = lists_[list];
    const int32_t slot = c.slots_[list];
    assert(slot >= 0 && static_cast<size_t>(slot) < l.entries.size() && l.entries[slot] == &c);
    // Leaving a hole keeps the slots of all other entries valid and makes leaving take constant
    // time. PrepareList closes the holes before the next walk.
    l.entries[static_cast<size_t>(slot)] = nullptr;
    ++l.holes;
    c.slots_[list] = Component::kNotListed;
}

void Engine::HookOrderChanged() {
    // Only marks the lists, so many changes of order between two walks cost one sort. A change
    // made during a walk is sorted in by SettleList.
    for (HookEntries& l : lists_)
        l.unsorted = true;
}

void Engine::PrepareList(int list) {
    HookEntries& l = lists_[list];
    // A list that did not change costs nothing here. Otherwise the entries move and each slot must
    // be written again: in A, hole, B the slot of B goes from 2 to 1, and RemoveFromList would
    // clear the wrong entry with the old number.
    if (l.holes == 0 && !l.unsorted)
        return;
    std::erase(l.entries, nullptr);
    l.holes = 0;
    if (l.unsorted)
        std::sort(l.entries.begin(), l.entries.end(), ListedBefore);
    l.unsorted = false;
    for (size_t i = 0; i < l.entries.size(); ++i)
        l.entries[i]->slots_[list] = static_cast<int32_t>(i);
}

void Engine::SettleList(int list) {
    HookEntries& l = lists_[list];
    // Nobody joined or left during the walk: the list and its slots stand as they are.
    if (l.joining.empty() && !l.leftDuringWalk && l.holes == 0 && !l.unsorted)
        return;
    l.leftDuringWalk = false;
    size_t out = 0;
    for (Component* c : l.entries) {
        if (c == nullptr)
            continue;
        // Decided by the state at the end of the walk, so a component that left and came back
        // keeps its place. The kept entries are packed towards the front; out never passes the
        // entry being read.
        if (!Belongs(*c, list)) {
            c->slots_[list] = Component::kNotListed;
            continue;
        }
        l.entries[out++] = c;
    }
    l.entries.resize(out);
    l.holes = 0;
    // Joiners are checked again, since they may have been disabled or destroyed after joining.
    // Their kJoining mark is replaced by a real slot in the last loop.
    for (Component* c : l.joining) {
        if (!Belongs(*c, list)) {
            c->slots_[list] = Component::kNotListed;
            continue;
        }
        if (!l.entries.empty() && !ListedBefore(l.entries.back(), c))
            l.unsorted = true;
        l.entries.push_back(c);
    }
    l.joining.clear();
    if (l.unsorted)
        std::sort(l.entries.begin(), l.entries.end(), ListedBefore);
    l.unsorted = false;
    for (size_t i = 0; i < l.entries.size(); ++i)
        l.entries[i]->slots_[list] = static_cast<int32_t>(i);
}

size_t Engine::NextSystemTypeId() {
    // The counter is static, so ids run on from 0 across all engines of the process and none is
    // given twice.
    static size_t next = 0;
    return next++;
}

void Engine::RegisterSequenceOwner(Component* c) {
    sequenceOwners_.emplace_back(c);
}

void Engine::ResumeSequences(bool endOfFrame) {
    // Works on a copy, because a resumed sequence may register new owners and so change
    // sequenceOwners_. Those owners wait for the next call.
    std::vector<Ref<Component>> owners = sequenceOwners_;
    ++dispatchDepth_;
    double now = Time::timeAsDouble();
    int frame = Time::frameCount();
    for (auto& ref : owners) {
        Component* c = ref.get();
        if (c == nullptr)
            continue;
        // Index loop: a resumed sequence may start another one on the same owner.
        for (size_t i = 0; i < c->sequences_.size() && !c->destroyed(); ++i) {
            // The handle is copied out, as starting another sequence on this owner may move the
            // vector's storage.
            Sequence::Handle h = c->sequences_[i];
            if (h.done())
                continue;
            auto& p = h.promise();
            bool due = false;
            switch (p.wait) {
                case SequenceWait::Seconds:
                    // With an end at 2.0 and the clock at 1.9999995, adding the slack gives
                    // 2.0000005 and the wait is over.
                    due = !endOfFrame && now + kWaitSlack >= p.resumeAt;
                    break;
                case SequenceWait::NextFrame:
                    // A sequence that began this wait in the current frame has p.frame equal to
                    // frame, so it is not resumed twice in one frame.
                    due = !endOfFrame && frame > p.frame;
                    break;
                case SequenceWait::EndOfFrame:
                    due = endOfFrame;
                    break;
                case SequenceWait::None:
                    break;
            }
            if (due) {
                // Cleared before resuming, because the sequence sets its next wait while it runs;
                // clearing afterwards would wipe that out.
                p.wait = SequenceWait::None;
                h.resume();
            }
        }
        // The sequences of a destroyed owner are left for the component's destructor, which
        // destroys them all.
        if (c->destroyed())
            continue;
        auto& seqs = c->sequences_;
        // Finished sequences are removed only now, so that the indexes of the loop above do not
        // shift while it runs.
        for (auto it = seqs.begin(); it != seqs.end();) {
            if (it->done()) {
                it->destroy();
                it = seqs.erase(it);
            } else {
                ++it;
            }
        }
    }
    --dispatchDepth_;
    sequenceOwners_.erase(std::remove_if(sequenceOwners_.begin(), sequenceOwners_.end(),
                                         [](const Ref<Component>& r) {
                                             // An owner with nothing left to run drops out;
                                             // Component::RunSequence registers it again with its
                                             // next sequence.
                                             return r.get() == nullptr || r->sequences_.empty();
                                         }),
                          sequenceOwners_.end());
    FreeGraveyard();
}

// ---- building ------------------------------------------------------------------------------

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    assert(buildDepth_ > 0);
    // Only the outermost EndBuild runs hooks, so everything built within nested brackets exists
    // before the first OnCreate.
    if (--buildDepth_ > 0)
        return;
    // OnCreate may add components or instantiate more; run until the queue stays empty.
    while (!createQueue_.empty()) {
        // Each round takes the queue as its own, since OnCreate may add to createQueue_ while the
        // round is walked. buildDepth_ is 0 by now, so an Instantiate called from OnCreate empties
        // the queue itself and returns an object whose OnCreate has run, if it is active.
        std::vector<Ref<Component>> queue;
        queue.swap(createQueue_);
        for (auto& ref : queue) {
            Component* c = ref.get();
            // A component on an inactive object leaves the queue without its OnCreate, and this
            // loop does not try it again. One that a nested EndBuild already created is skipped.
            if (c == nullptr || c->created_ || !c->sceneObject_->activeInHierarchy())
                continue;
            RunOnCreate(*c);
        }
    }
}

void Engine::QueueOnCreate(Component* c) {
    createQueue_.emplace_back(c);
}

void Engine::RunOnCreate(Component& c) {
    ++dispatchDepth_;
    // Set before the hook, so that no nested round creates it again and the sync can put it on the
    // start list.
    c.created_ = true;
    SyncHookLists(c);
    c.OnCreate();
    // Everything is tested anew, as OnCreate may have destroyed, disabled or deactivated the
    // component. If it switched itself off and on again, SetEnabled already delivered OnEnable,
    // and enableCalled_ prevents a second one.
    if (!c.destroyed() && c.enabled_ && !c.enableCalled_ && c.sceneObject_->activeInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
    --dispatchDepth_;
}

SceneObject* Instantiate(const ObjectTemplate& tmpl, const Vector3& position,
                         const Quaternion& rotation, Transform* parent) {
    Engine& e = Engine::Current();
    // The bracket holds back OnCreate until the object has its parent, position and rotation and
    // the template has built it. Inside another build, the hooks wait until that one ends.
    e.BeginBuild();
    SceneObject* go = SceneObject::Create(tmpl.name + "(Clone)");
    if (parent != nullptr)
        go->transform().SetParent(parent, false);
    // Set after the parent, so that the given position and rotation have the last word.
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    if (tmpl.build)
        tmpl.build(*go);
    e.EndBuild();
    return go;
}

// ---- scenes --------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, int buildIndex, SceneBuilder builder,
                           SceneCheck check) {
    for (auto& e : sceneRegistry_) {
        // Names are unique: registering one again replaces its entry in place. Build indexes are
        // not checked, and a lookup by index returns the first entry that has it.
        if (e.name == name) {
            e.buildIndex = buildIndex;
            e.builder = std::move(builder);
            e.check = std::move(check);
            return;
        }
    }
    sceneRegistry_.push_back({std::move(name), buildIndex, std::move(builder), std::move(check)});
}

const SceneEntry* Engine::FindSceneEntry(std::string_view name) const {
    for (const auto& e : sceneRegistry_) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

const SceneEntry* Engine::FindSceneEntry(int buildIndex) const {
    // A negative index stands for no index, as in the persistent and untitled scenes, so such an
    // entry is found only by name.
    if (buildIndex < 0)
        return nullptr;
    for (const auto& e : sceneRegistry_) {
        if (e.buildIndex == buildIndex)
            return &e;
    }
    return nullptr;
}

const SceneEntry* Engine::LoadableScene(std::string_view name) const {
    const SceneEntry* e = FindSceneEntry(name);
    if (e == nullptr) {
        Log::Error("Scene '" + std::string(name) + "' is not registered; nothing was loaded.");
        return nullptr;
    }
    if (e->check) {
        const SceneCheck check = e->check;  // the check may change the registry
        if (!check())
            return nullptr;
        // The entry is looked up again because the check may have moved or removed it; the result
        // may then be null.
        e = FindSceneEntry(name);
    }
    return e;
}

const SceneEntry* Engine::LoadableScene(int buildIndex) const {
    const SceneEntry* e = FindSceneEntry(buildIndex);
    if (e == nullptr) {
        Log::Error("No scene has build index " + std::to_string(buildIndex) +
                   "; nothing was loaded.");
        return nullptr;
    }
    // The name is copied, since the check run by the call may change the registry that holds the
    // entry.
    return LoadableScene(std::string(e->name));
}

bool Engine::HasScene(std::string_view name) const {
    return FindSceneEntry(name) != nullptr;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& e : sceneRegistry_)
        names.push_back(e.name);
    return names;
}

void Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (LoadableScene(name) == nullptr)
        return;
    // The name is tested now, so a bad one is reported at the call, but the scene is built only by
    // ApplyLoads at the end of the frame.
    pendingLoads_.push_back({std::string(name), mode, 0, nullptr, nextLoadSequence_++});
}

void Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    const SceneEntry* e = LoadableScene(buildIndex);
    if (e == nullptr)
        return;
    pendingLoads_.push_back({e->name, mode, 0, nullptr, nextLoadSequence_++});
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    // Callers get an operation even when the scene cannot be loaded; no pending load refers to it
    // then.
    auto op = std::make_shared<AsyncOperation>();
    if (LoadableScene(name) == nullptr)
        return op;
    // The wait of 1 makes the first ApplyLoads only set progress to 0.9; the next one builds the
    // scene and sets isDone.
    pendingLoads_.push_back({std::string(name), mode, 1, op, nextLoadSequence_++});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const SceneEntry* e = FindSceneEntry(buildIndex);
    if (e == nullptr) {
        Log::Error("No scene has build index " + std::to_string(buildIndex) +
                   "; nothing was loaded.");
        return std::make_shared<AsyncOperation>();
    }
    return LoadSceneAsync(std::string(e->name), mode);
}

Scene* Engine::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    if (LoadableScene(name) == nullptr)
        return nullptr;
    // Builds within this call instead of queueing, so a Single load kills the objects of the
    // current scenes before it returns.
    BuildScene(std::string(name), mode);
    return scenes_.empty() ? nullptr : scenes_.back().get();
}

void Engine::ApplyLoads() {
    std::vector<PendingLoad> now;
    std::vector<PendingLoad> later;
    // The loads are split before the first is built, because building may ask for further loads.
    // Those land in pendingLoads_ and wait for the next call.
    for (auto& p : pendingLoads_) {
        if (p.framesToWait > 0) {
            --p.framesToWait;
            // Only LoadSceneAsync queues a load with frames to wait, and it sets op, so op is not
            // null here.
            p.op->progress = 0.9f;
            later.push_back(std::move(p));
        } else {
            now.push_back(std::move(p));
        }
    }
    pendingLoads_ = std::move(later);
    for (auto& p : now) {
        if (p.mode == LoadSceneMode::Single) {
            // Additive loads asked for before this one were meant for the scenes it replaces
            // (a level that loads itself again must not get its overlay twice).
            std::erase_if(pendingLoads_, [&p](const PendingLoad& q) {
                // With a Single load numbered 5, a waiting additive load numbered 4 is dropped and
                // one numbered 6 stays.
                return q.mode == LoadSceneMode::Additive && q.sequence < p.sequence;
            });
        }
        BuildScene(p.name, p.mode);
        if (p.op) {
            p.op->progress = 1.0f;
            p.op->isDone = true;
        }
    }
}

void Engine::UnloadScene(Scene* scene) {
    for (SceneObject* go : scene->RootObjects())
        Kill(*go);
}

void Engine::BuildScene(const std::string& name, LoadSceneMode mode) {
    const SceneEntry* entry = FindSceneEntry(name);
    if (entry == nullptr)
        return;
    SceneBuilder builder = entry->builder;  // the registry may change while building
    int buildIndex = entry->buildIndex;
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_)
            UnloadScene(s.get());
        // Frees the killed objects before their scenes go, unless a dispatch is still running.
        FreeGraveyard();
        scenes_.clear();
        activeScene_ = nullptr;
    }
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene* scene = scenes_.back().get();
    // After a Single load the new scene becomes the active one; an additive load leaves an
    // existing active scene as it is.
    if (activeScene_ == nullptr)
        activeScene_ = scene;
    Scene* previousTarget = buildTarget_;
    // targetScene() returns the new scene while its builder runs. The earlier target is put back
    // before EndBuild, so during the OnCreate hooks targetScene() is that target again or, without
    // one, the active scene.
    buildTarget_ = scene;
    BeginBuild();
    if (builder)
        builder(*scene);
    buildTarget_ = previousTarget;
    EndBuild();
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

Scene& Engine::targetScene() {
    if (buildTarget_ != nullptr)
        return *buildTarget_;
    if (activeScene_ == nullptr) {
        // With no scene being built and none active, an untitled one is made on demand, so callers
        // always get a scene.
        scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
        activeScene_ = scenes_.back().get();
    }
    return *activeScene_;
}

void Engine::KeepAcrossLoads(SceneObject& go) {
    // The whole tree moves, from its root down, even when go is a child deep within it.
    // UnloadScene never reaches it there, as the persistent scene is not in scenes_.
    SceneObject& root = go.transform().root().sceneObject();
    if (root.scene() != nullptr)
        root.scene()->MoveSubtreeTo(root, *persistent_);
}

SceneInfo SceneManager::GetActiveScene() {
    Scene* s = Engine::Current().activeScene();
    if (s == nullptr)
        return {};
    return {s->name(), s->buildIndex()};
}

// ---- templates -----------------------------------------------------------------------------

void Engine::RegisterTemplate(std::shared_ptr<const ObjectTemplate> tmpl) {
    if (!tmpl)
        return;
    // A template registered under a name already in use replaces the earlier one.
    templates_[tmpl->name] = std::move(tmpl);
}

TemplateRef Engine::FindTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it != templates_.end() ? it->second : nullptr;
}

// ---- objects -------------------------------------------------------------------------------

std::vector<SceneObject*> Engine::AllObjects() const {
    std::vector<SceneObject*> out;
    ForEachObject([&out](SceneObject& go) {
        out.push_back(&go);
        return true;
    });
    return out;
}

void Engine::Destroy(SceneObject* go, float delay) {
    if (go == nullptr || go->destroyed())
        return;
    // A delay runs on the clock of Time and is checked once a frame: 0.5 asked for at 10.0 falls
    // due in the first ApplyDestroys at about 10.5 or later. Without a delay the object lives on
    // until this frame's ApplyDestroys, or the next one if that has passed.
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(go), Time::timeAsDouble() + delay, false});
    } else {
        pendingDestroys_.emplace_back(go);
    }
}

void Engine::Destroy(Component* c, float delay) {
    if (c == nullptr || c->destroyed())
        return;
    if (delay > 0.0f) {
        // The entry holds a plain Object reference, so the flag records which type ApplyDestroys
        // must cast it back to.
        delayedDestroys_.push_back({Ref<Object>(c), Time::timeAsDouble() + delay, true});
    } else {
        pendingComponentDestroys_.emplace_back(c);
    }
}

void Engine::DestroyNow(SceneObject* go) {
    if (go == nullptr || go->destroyed())
        return;
    // The hooks run inside this call, but within a dispatch the memory stays until that dispatch
    // ends.
    Kill(*go);
    if (dispatchDepth_ == 0)
        FreeGraveyard();
}

void Engine::ApplyDestroys() {
    double now = Time::timeAsDouble();
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        Object* target = it->target.get();
        // The target was already destroyed some other way, so its timer is dropped.
        if (target == nullptr) {
            it = delayedDestroys_.erase(it);
        } else if (now + kWaitSlack >= it->at) {
            if (it->isComponent) {
                pendingComponentDestroys_.emplace_back(static_cast<Component*>(target));
            } else {
                pendingDestroys_.emplace_back(static_cast<SceneObject*>(target));
            }
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // Hooks run by a destroy may queue more destroys; they apply in the same pass.
    while (!pendingDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // Taking each queue whole lets hooks add to the member while the batch is walked. An
        // object queued twice is killed once, since the second turn finds an empty reference or a
        // destroyed object.
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroys_);
        for (auto& r : comps) {
            if (Component* c = r.get())
                KillComponent(*c);
        }
        std::vector<Ref<SceneObject>> gos;
        gos.swap(pendingDestroys_);
        for (auto& r : gos) {
            if (SceneObject* go = r.get())
                Kill(*go);
        }
    }
}

void Engine::KillComponent(Component& c) {
    if (c.destroyed())
        return;
    ++dispatchDepth_;
    if (c.enableCalled_) {
        // Cleared before the hook, so that a SetEnabled(false) inside OnDisable does not deliver
        // it again.
        c.enableCalled_ = false;
        c.OnDisable();
    }
    // A component whose OnCreate never ran gets no OnDestroy either.
    if (c.created_)
        c.OnDestroy();
    --dispatchDepth_;
    c.ReleaseHandle();
    // The lists hold plain pointers, so the component must leave them before it is freed.
    SyncHookLists(c);
    auto& comps = c.sceneObject_->components_;
    auto it =
        std::find_if(comps.begin(), comps.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) {
        // Ownership passes to the graveyard instead of ending here, as the component may be the
        // one whose hook is running.
        componentGraveyard_.push_back(std::move(*it));
        comps.erase(it);
    }
    c.sceneObject_->found_.clear();
}

void Engine::Kill(SceneObject& go) {
    if (go.destroyed())
        return;
    // Children die before their parent. They are collected first, since each detaches itself from
    // the child list when killed, and held by Ref, since one child's hooks may destroy another.
    std::vector<Ref<SceneObject>> kids;
    for (Transform* t : go.transform_.children())
        kids.emplace_back(&t->sceneObject());
    for (auto& k : kids) {
        if (SceneObject* child = k.get())
            Kill(*child);
    }
    ++dispatchDepth_;
    // The size is read anew each round, so components added by these hooks are visited too.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.destroyed())
            continue;
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.OnDisable();
        }
        if (c.created_)
            c.OnDestroy();
    }
    // Handles are released only after every component has had its hooks, so that a hook can still
    // reach the other components of the object.
    for (auto& c : go.components_) {
        c->ReleaseHandle();
        SyncHookLists(*c);
    }
    --dispatchDepth_;
    go.transform_.DetachFromParent();
    go.ReleaseHandle();
    if (Scene* s = go.scene()) {
        // Release hands over ownership of the object, which keeps it alive in the graveyard until
        // FreeGraveyard.
        if (auto owned = s->Release(&go))
            graveyard_.push_back(std::move(owned));
    }
}

void Engine::FreeGraveyard() {
    if (dispatchDepth_ > 0)
        return;
    // Destructors may kill more, so this repeats until both graveyards stay empty. Each batch is
    // moved to locals first, because additions made meanwhile must not change a vector that is
    // being cleared.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        auto gos = std::move(graveyard_);
        auto comps = std::move(componentGraveyard_);
        graveyard_.clear();
        componentGraveyard_.clear();
        comps.clear();
        for (auto& go : gos) {
            // Killed children detached themselves already; drop any stale links.
            go->transform_.children_.clear();
            go->transform_.holes_ = 0;
        }
        gos.clear();
    }
}

void Destroy(SceneObject* go, float delay) {
    // These free functions act on the engine that is current at the call, so one must be running.
    Engine::Current().Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
    Engine::Current().Destroy(c, delay);
}
void DestroyNow(SceneObject* go) {
    Engine::Current().DestroyNow(go);
}
void KeepAcrossLoads(SceneObject* go) {
    if (go != nullptr)
        Engine::Current().KeepAcrossLoads(*go);
}

}  // namespace gpr
