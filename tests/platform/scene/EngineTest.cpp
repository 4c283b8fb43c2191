/*
 * Checks the life cycle of objects and components: which hooks the engine calls in which order,
 * when destroyed things disappear and what the look-ups find. Recorder components write
 * "label:hook" entries through gLog into the fixture's log, and the tests clear that log, run a
 * frame and compare the whole sequence. Frame lengths are chosen for their fixed steps: one step
 * is due per 0.02 s of scaled time, so a 0.02 s frame brings one and a 0.005 s frame can bring
 * none. Tests that need a clean clock for each case build an engine inside their loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

// Points at the running test's log, and is null outside EngineTest, when recorders stay silent. It
// is global because components are made by AddComponent, which hands them no log.
std::vector<std::string>* gLog = nullptr;

// Records every hook it receives, prefixed with its label.
class Recorder : public Component {
  public:
    // Tests set this after AddComponent has returned, so hooks that run inside AddComponent are
    // logged under the default "r".
    std::string label = "r";
    int updates = 0;
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void PhysicsStep() override { Note("PhysicsStep"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void AfterUpdate() override { Note("AfterUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // Reads the label at the moment of the call, so one component can appear under two labels in a
    // log.
    void Note(const char* hook) {
        if (gLog != nullptr)
            gLog->push_back(label + ":" + hook);
    }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    // The fixture's members are destroyed after TearDown, so hooks called while the engine goes
    // down are not logged.
    void TearDown() override { gLog = nullptr; }
    // Declared before the engine and so destroyed after it.
    std::vector<std::string> log;
    Engine engine;
    static constexpr float kFrame = 1.0f / 60.0f;
};

TEST_F(EngineTest, HookOrderStartOnceAndNothingWhileInactive) {
    SceneObject* go = SceneObject::Create("go");
    go->AddComponent<Recorder>();
    // Both hooks run inside AddComponent, before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnCreate", "r:OnEnable"}));
    log.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Start", "r:PhysicsStep", "r:Update", "r:AfterUpdate"}));
    log.clear();
    engine.Frame(0.005f);  // no fixed step in these frames due
    EXPECT_EQ(log, (std::vector<std::string>{"r:Update", "r:AfterUpdate"}));
    log.clear();
    go->SetActive(false);
    // Fixed time goes on while the object is inactive: 0.005 + 0.05 s pays for two steps that
    // reach no component, and 0.015 s is left over.
    engine.Frame(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
    log.clear();
    go->SetActive(true);
    engine.Frame(0.04f);
    // The leftover 0.015 s plus 0.04 s makes two steps due. Start is absent, since enabling again
    // does not repeat it.
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:PhysicsStep", "r:PhysicsStep",
                                             "r:Update", "r:AfterUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveGetsOnCreateOnFirstActivation) {
    SceneObject* parent = SceneObject::Create("p");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("c");
    // Parented before the component is added, so the component starts life inactive and its
    // OnCreate is held back.
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Recorder>();
    engine.Frame(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(SceneObject::Find("c"), nullptr);  // find skips inactive objects
    parent->SetActive(true);
    // SetActive itself runs the held-back hooks; no frame lies between.
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnCreate", "r:OnEnable"}));
    EXPECT_EQ(SceneObject::Find("c"), child);
}

TEST_F(EngineTest, TemplateOnCreateRunsAfterBuildWithFieldsSet) {
    auto tmpl = std::make_shared<ObjectTemplate>();
    tmpl->name = "Coin";
    tmpl->build = [](SceneObject& root) {
        root.tag = "CoinTrigger";
        auto* r = root.AddComponent<Recorder>();
        r->label = "coin";  // set before OnCreate runs
        SceneObject* child = SceneObject::Create("Sparkle");
        child->transform().SetParent(&root.transform(), false);
        child->AddComponent<Recorder>()->label = "sparkle";
    };
    engine.RegisterTemplate(tmpl);
    // The look-up returns null for an unknown name, as the last check shows, so it can be
    // dereferenced here only because the template was registered just above.
    SceneObject* go = Instantiate(*engine.FindTemplate("Coin"), {5, 1, 0});
    EXPECT_EQ(go->name, "Coin(Clone)");
    EXPECT_EQ(go->transform().position(), Vector3(5, 1, 0));
    EXPECT_EQ(SceneObject::FindFirstWithTag("CoinTrigger"), go);
    // No hook ran while build was adding components, or the entries would say "r". The root's
    // component comes before the child's.
    EXPECT_EQ(log, (std::vector<std::string>{"coin:OnCreate", "coin:OnEnable", "sparkle:OnCreate",
                                             "sparkle:OnEnable"}));
    EXPECT_EQ(FindAll<Recorder>().size(), 2u);
    EXPECT_EQ(engine.FindTemplate("Missing"), nullptr);
}

// Destroys its own object from inside Update, then keeps touching its members.
class SelfDestroyer : public Component {
  public:
    // Selects DestroyNow, which acts during the hook, over Destroy, which waits for the end of the
    // frame.
    bool immediate = false;
    int afterwards = 0;
    void Update() override {
        if (immediate) {
            DestroyNow(&sceneObject());
        } else {
            Destroy(&sceneObject());
        }
        afterwards = 1;  // must stay safe: memory lives until the hook returns
    }
};

TEST_F(EngineTest, DestroyTimingAndRefNulling) {
    struct Case {
        const char* what;
        bool immediate;
    };
    // One frame is enough for both cases, because the deferred destruction happens at the end of
    // the same frame in which Update asked for it.
    for (Case c : {Case{"end of frame", false}, Case{"immediate", true}}) {
        SceneObject* go = SceneObject::Create("self");
        SceneObject* child = SceneObject::Create("child");
        child->transform().SetParent(&go->transform());
        auto* s = go->AddComponent<SelfDestroyer>();
        s->immediate = c.immediate;
        // A Ref reads as false once its target is destroyed, where the raw pointers go and s would
        // dangle. The three cover the object, its child and its component.
        Ref<SceneObject> ref(go);
        Ref<SceneObject> childRef(child);
        Ref<SelfDestroyer> compRef(s);
        engine.Frame(kFrame);
        EXPECT_FALSE(ref) << c.what;
        EXPECT_FALSE(childRef) << c.what;  // children go with the parent
        EXPECT_FALSE(compRef) << c.what;
        EXPECT_EQ(SceneObject::Find("child"), nullptr) << c.what;
    }
}

TEST_F(EngineTest, DelayedDestroyCountsScaledTime) {
    SceneObject* go = SceneObject::Create("later");
    Ref<SceneObject> ref(go);
    Destroy(go, 1.0f);
    Time::SetTimeScale(0.5f);
    // At half speed the delay of 1 s takes 2 s of frames, which is 120. After 119 the object must
    // still exist.
    for (int i = 0; i < 119; ++i)
        engine.Frame(kFrame);  // 0.99 s scaled
    EXPECT_TRUE(ref);
    // Two frames, not one, so that rounding in the summed frame times cannot leave the delay just
    // short of 1 s.
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
    SceneObject* go = SceneObject::Create("go");
    auto* r = go->AddComponent<Recorder>();
    engine.Frame(0.005f);
    log.clear();
    Destroy(r);
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);  // still there until the frame ends
    engine.Frame(0.005f);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // A component marked for destruction still gets its Update and AfterUpdate in that frame;
    // OnDisable and OnDestroy follow at its end.
    EXPECT_EQ(
        log, (std::vector<std::string>{"r:Update", "r:AfterUpdate", "r:OnDisable", "r:OnDestroy"}));
}

// A second kind, and a kind derived from the recorder, for look-ups by base type.
class Other : public Component {};
class LoudRecorder : public Recorder {};

TEST_F(EngineTest, LookUpsFollowAddsAndDestroysOfComponents) {
    SceneObject* go = SceneObject::Create("go");
    // Asked before anything is added, so that a remembered miss would show up in the next look-up.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    auto* loud = go->AddComponent<LoudRecorder>();
    EXPECT_EQ(go->GetComponent<Recorder>(), loud);  // found after an earlier miss
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    auto* plain = go->AddComponent<Recorder>();
    auto* other = go->AddComponent<Other>();
    EXPECT_EQ(go->GetComponent<Other>(), other);
    EXPECT_EQ(go->GetComponent<Recorder>(), loud);  // the first of its kind
    EXPECT_EQ(go->GetComponent<LoudRecorder>(), loud);
    Destroy(loud);
    // Destroy is deferred, so the frame has to end before the look-ups can change.
    engine.Frame(kFrame);
    EXPECT_EQ(go->GetComponent<Recorder>(), plain);  // the next one, once the first is gone
    EXPECT_EQ(go->GetComponent<LoudRecorder>(), nullptr);
    Destroy(plain);
    engine.Frame(kFrame);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Untouched by the removal of its neighbours.
    EXPECT_EQ(go->GetComponent<Other>(), other);
}

class Counter : public Component {
  public:
    int fixed = 0;
    void PhysicsStep() override { ++fixed; }
};

TEST_F(EngineTest, FixedStepCountsFollowTheTimeScale) {
    struct Case {
        float scale;
        int expected;
    };
    // One second of frames at a fixed step of 0.02 s gives 50 steps. Scaled by 0.2, only 0.2 s
    // passes, which gives 10, and a scale of 0 stops fixed steps altogether.
    for (Case c : {Case{1.0f, 50}, Case{0.2f, 10}, Case{0.0f, 0}}) {
        // A new engine for each case, so no unspent fixed time carries over. It has to exist
        // before the object is created, because SceneObject::Create is not told which engine to
        // use.
        Engine e;
        auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
        Time::SetTimeScale(c.scale);
        for (int i = 0; i < 60; ++i)
            e.Frame(kFrame);  // one second of frames
        EXPECT_EQ(counter->fixed, c.expected) << "time scale " << c.scale;
    }
}

TEST_F(EngineTest, FindByNameTagAndType) {
    SceneObject* a = SceneObject::Create("Truck");
    a->tag = "Player";
    a->AddComponent<Counter>();
    SceneObject::Create("Truck");
    EXPECT_EQ(SceneObject::Find("Truck"), a);  // first one
    EXPECT_EQ(SceneObject::FindFirstWithTag("Player"), a);
    EXPECT_EQ(FindSingle<Counter>(), a->GetComponent<Counter>());
    EXPECT_EQ(FindSingle<Recorder>(), nullptr);
    // The second Truck has no tag, so a shared name does not make it match.
    EXPECT_EQ(SceneObject::FindAllWithTag("Player").size(), 1u);
}

// A Recorder that runs a scripted action once, from its Update.
class Scripted : public Recorder {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        // Logs "Update" before the action runs, so hooks caused by the action appear after it in
        // the log.
        Recorder::Update();
        if (onUpdate) {
            // Moved into a local so that the action may destroy this very component: the function
            // being run, with its captures, then does not depend on the member.
            auto f = std::move(onUpdate);
            // A moved-from std::function is valid but its content is unspecified, so it is emptied
            // explicitly to make the action run once.
            onUpdate = nullptr;
            f();
        }
    }
};

// Which hooks run in one frame (exactly one fixed step) after an activation change, made before
// the frame or from inside its Update pass.
TEST_F(EngineTest, ActivationCasesDecideExactlyWhichHooksRun) {
    // Handles to the two objects of a case. The object a is created first, so it comes first in
    // each pass, and its actor can change b before b has had its turn.
    struct World {
        SceneObject* a = nullptr;
        SceneObject* b = nullptr;
        Scripted* actor = nullptr;  // on a
        Recorder* rb = nullptr;     // on b
    };
    struct Case {
        const char* what;
        std::function<void(World&)> change;  // after the first frame, before the recorded one
        std::vector<std::string> expected;
    };
    // The label is set after AddComponent, so an object made inside a case logs "r:OnCreate" and
    // "r:OnEnable" first and uses its own label afterwards.
    auto make = [](const char* name, std::string label) {
        SceneObject* go = SceneObject::Create(name);
        auto* r = go->AddComponent<Recorder>();
        r->label = std::move(label);
        return go;
    };
    // The engine completes one hook for both objects before it goes on to the next hook.
    const std::vector<std::string> both = {"a:PhysicsStep", "b:PhysicsStep", "a:Update",
                                           "b:Update",      "a:AfterUpdate", "b:AfterUpdate"};
    const std::vector<Case> cases = {
        {"nothing changed", [](World&) {}, both},
        {"object deactivated",
         [](World& w) { w.b->SetActive(false); },
         {"b:OnDisable", "a:PhysicsStep", "a:Update", "a:AfterUpdate"}},
        {"parent deactivated",
         [&make](World& w) {
             SceneObject* p = make("p", "p");
             w.b->transform().SetParent(&p->transform());
             // Deactivating the parent reaches its own component first and then the child's. Since
             // p is inactive by the time the frame runs, its Start does not appear.
             p->SetActive(false);
         },
         {"r:OnCreate", "r:OnEnable", "p:OnDisable", "b:OnDisable", "a:PhysicsStep", "a:Update",
          "a:AfterUpdate"}},
        {"component disabled",
         [](World& w) { w.rb->SetEnabled(false); },
         {"b:OnDisable", "a:PhysicsStep", "a:Update", "a:AfterUpdate"}},
        {"component disabled and enabled again",
         [](World& w) {
             w.rb->SetEnabled(false);
             // Both hooks run at once, outside the frame. Start is not repeated, and b keeps its
             // place after a.
             w.rb->SetEnabled(true);
         },
         {"b:OnDisable", "b:OnEnable", "a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:Update",
          "a:AfterUpdate", "b:AfterUpdate"}},
        {"reparented under an inactive parent",
         [](World& w) {
             // This parent carries no recorder, so the entries in the log come from b alone.
             SceneObject* q = SceneObject::Create("q");
             q->SetActive(false);
             w.b->transform().SetParent(&q->transform());
         },
         {"b:OnDisable", "a:PhysicsStep", "a:Update", "a:AfterUpdate"}},
        {"reparented under an inactive parent and back",
         [](World& w) {
             SceneObject* q = SceneObject::Create("q");
             q->SetActive(false);
             w.b->transform().SetParent(&q->transform());
             // A null parent makes b a root object again, which enables it without any call to
             // SetActive on b.
             w.b->transform().SetParent(nullptr);
         },
         {"b:OnDisable", "b:OnEnable", "a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:Update",
          "a:AfterUpdate", "b:AfterUpdate"}},
        {"inactive parent activated",
         [](World& w) {
             SceneObject* q = SceneObject::Create("q");
             q->SetActive(false);
             // Attaching b disables it at once; activating q on the next line enables it again,
             // which gives the two entries before the frame.
             w.b->transform().SetParent(&q->transform());
             q->SetActive(true);
         },
         {"b:OnDisable", "b:OnEnable", "a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:Update",
          "a:AfterUpdate", "b:AfterUpdate"}},
        {"a later object destroyed at once during the pass",
         [](World& w) { w.actor->onUpdate = [b = w.b] { DestroyNow(b); }; },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:OnDisable", "b:OnDestroy",
          "a:AfterUpdate"}},
        {"a later object destroyed at the end of the frame",
         [](World& w) { w.actor->onUpdate = [b = w.b] { Destroy(b); }; },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:Update", "a:AfterUpdate",
          "b:AfterUpdate", "b:OnDisable", "b:OnDestroy"}},
        {"own object destroyed at once during the pass",
         [](World& w) { w.actor->onUpdate = [a = w.a] { DestroyNow(a); }; },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "a:OnDisable", "a:OnDestroy", "b:Update",
          "b:AfterUpdate"}},
        {"a later object deactivated during the pass",
         [](World& w) { w.actor->onUpdate = [b = w.b] { b->SetActive(false); }; },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:OnDisable", "a:AfterUpdate"}},
        {"a later component disabled during the pass",
         [](World& w) { w.actor->onUpdate = [rb = w.rb] { rb->SetEnabled(false); }; },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:OnDisable", "a:AfterUpdate"}},
        {"a later object deactivated and activated again during the pass",
         [](World& w) {
             // Since b was active when the pass began and is active again when its turn comes, it
             // still gets its Update. Compare the next case, where it was inactive at the start of
             // the pass.
             w.actor->onUpdate = [b = w.b] {
                 b->SetActive(false);
                 b->SetActive(true);
             };
         },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "b:OnDisable", "b:OnEnable", "b:Update",
          "a:AfterUpdate", "b:AfterUpdate"}},
        {"an inactive object activated during the pass",
         [](World& w) {
             // Inactive when the Update pass begins, b gets no Update in this frame even though a
             // activates it before its turn. The AfterUpdate pass begins later and does include
             // it.
             w.b->SetActive(false);
             w.actor->onUpdate = [b = w.b] { b->SetActive(true); };
         },
         {"b:OnDisable", "a:PhysicsStep", "a:Update", "b:OnEnable", "a:AfterUpdate",
          "b:AfterUpdate"}},
        {"a component added during the pass",
         [](World& w) {
             w.actor->onUpdate = [] {
                 // The new component has not had its Start, so it gets neither Update nor
                 // AfterUpdate in this frame. Its two hooks run before the label is set and are
                 // logged as "r".
                 SceneObject::Create("c")->AddComponent<Recorder>()->label = "c";
             };
         },
         {"a:PhysicsStep", "b:PhysicsStep", "a:Update", "r:OnCreate", "r:OnEnable", "b:Update",
          "a:AfterUpdate", "b:AfterUpdate"}},
        {"an object moved to the persistent scene runs last",
         [](World& w) { KeepAcrossLoads(w.a); },
         {"b:PhysicsStep", "a:PhysicsStep", "b:Update", "a:Update", "b:AfterUpdate",
          "a:AfterUpdate"}},
    };
    for (const Case& c : cases) {
        Engine e;
        World w;
        w.a = SceneObject::Create("a");
        w.actor = w.a->AddComponent<Scripted>();
        w.actor->label = std::string("a");
        w.b = make("b", "b");
        w.rb = w.b->GetComponent<Recorder>();
        // Gets Start out of the way, and uses up exactly one fixed step so that the recorded frame
        // has one as well.
        e.Frame(0.02f);
        // Drops the hooks of creation and of the first frame, along with anything logged while the
        // previous case's engine was being destroyed. Hooks that the change itself triggers are
        // wanted, so the log is cleared before it and not after.
        log.clear();
        c.change(w);
        e.Frame(0.02f);
        EXPECT_EQ(log, c.expected) << c.what;
        log.clear();
    }
}

// Start runs before any other hook of the frame, in object order, and a component added by a
// Start starts in the same frame; hooks then run in scene order, the persistent scene last.
TEST_F(EngineTest, StartAndHookOrderFollowScenesAndObjects) {
    engine.RegisterScene("Level", -1, [](Scene&) {
        SceneObject::Create("l1")->AddComponent<Recorder>()->label = "l1";
    });
    engine.RegisterScene(
        "Ui", -1, [](Scene&) { SceneObject::Create("u")->AddComponent<Recorder>()->label = "u"; });
    engine.LoadSceneNow("Level");
    SceneObject* keep = SceneObject::Create("keep");
    keep->AddComponent<Recorder>()->label = "keep";
    // Moves the object out of Level into the persistent scene, which is why it comes after the Ui
    // scene's object although it was created earlier.
    KeepAcrossLoads(keep);
    // An additive load leaves Level in place and still active, so l2, created next, lands there.
    engine.LoadSceneNow("Ui", LoadSceneMode::Additive);
    // Created after the additive load, in the active scene: it runs before the other scene's.
    SceneObject* l2 = SceneObject::Create("l2");
    auto* starter = l2->AddComponent<Scripted>();
    starter->label = "l2";
    // Creation hooks of all four recorders are of no interest here.
    log.clear();
    engine.Frame(0.005f);  // no fixed step in these frames
    // All Starts, across the scenes, come before the first Update, and each pass then walks the
    // scenes in the same order.
    EXPECT_EQ(
        log, (std::vector<std::string>{"l1:Start", "l2:Start", "u:Start", "keep:Start", "l1:Update",
                                       "l2:Update", "u:Update", "keep:Update", "l1:AfterUpdate",
                                       "l2:AfterUpdate", "u:AfterUpdate", "keep:AfterUpdate"}));
    log.clear();
    // Reparenting into another scene's object moves the object into that scene, at its end.
    SceneObject* u = SceneObject::Find("u");
    ASSERT_NE(u, nullptr);
    // Takes l2 from Level to the Ui scene, so from here on it runs after u and not after l1.
    l2->transform().SetParent(&u->transform());
    // Creates an object in the middle of the Update pass. Its OnCreate and OnEnable therefore fall
    // between the updates of l2 and keep, and its first Start and Update wait for the next frame.
    starter->onUpdate = [] { SceneObject::Create("late")->AddComponent<Recorder>(); };
    engine.Frame(0.005f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"l1:Update", "u:Update", "l2:Update", "r:OnCreate",
                                        "r:OnEnable", "keep:Update", "l1:AfterUpdate",
                                        "u:AfterUpdate", "l2:AfterUpdate", "keep:AfterUpdate"}));
    log.clear();
    // The new object went to the active scene, after its first object.
    engine.Frame(0.005f);
    // The late recorder kept its default label "r". It is the only one to get a Start, ahead of
    // all updates, and l2 does not start again after changing scenes.
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Start", "l1:Update", "r:Update", "u:Update", "l2:Update",
                                        "keep:Update", "l1:AfterUpdate", "r:AfterUpdate",
                                        "u:AfterUpdate", "l2:AfterUpdate", "keep:AfterUpdate"}));
}

}  // namespace
}  // namespace gpr
