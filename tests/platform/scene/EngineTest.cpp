/*
 * Drives an Engine frame by frame and checks the hooks, look-ups and references it leaves behind
 * against exact expectations. Recorder components append "label:hook" strings through gLog to the
 * log of the running test, so a typical test clears the log, changes something, runs a frame and
 * compares the whole list. The frame length picks the hooks: there are 50 fixed steps to a second,
 * so 0.02 s brings one FixedUpdate and 0.005 s on its own none. AddComponent on an active object
 * runs Awake and OnEnable before it returns, so a label assigned afterwards misses them and they
 * are logged under the default "r".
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

// Points at the vector owned by the running fixture. It is null between tests, and Note then drops
// the hook.
std::vector<std::string>* gLog = nullptr;

// Records every hook it receives, prefixed with its label.
class Recorder : public Component {
  public:
    // Read at the moment a hook fires, so changing it does not rename entries already logged.
    std::string label = "r";
    int updates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (gLog != nullptr)
            gLog->push_back(label + ":" + hook);
    }
};

// gtest builds a new fixture object for each test, so neither scene objects nor log entries carry
// over from one test to the next.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    // Runs before the fixture's members are destroyed, so hooks fired while the engine goes down
    // are dropped instead of recorded.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    Engine engine;
    // About 0.0167 s, less than the 0.02 s fixed step, so a first frame of this length brings no
    // FixedUpdate.
    static constexpr float kFrame = 1.0f / 60.0f;
};

TEST_F(EngineTest, HookOrderStartOnceAndNothingWhileInactive) {
    GameObject* go = GameObject::Create("go");
    // The object is active, so Awake and OnEnable run inside this call, while Start waits for the
    // next frame.
    go->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    log.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    log.clear();
    engine.Frame(0.005f);  // no fixed step in these frames due
    EXPECT_EQ(log, (std::vector<std::string>{"r:Update", "r:LateUpdate"}));
    log.clear();
    go->SetActive(false);
    // Long enough for two fixed steps, yet the only entry expected is the OnDisable that SetActive
    // itself logged.
    engine.Frame(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
    log.clear();
    go->SetActive(true);
    // Exactly two steps fall due whatever remainder is carried over: it is below 0.02, so the
    // total lies between 0.04 and 0.06. Start does not appear again, because it ran before the
    // deactivation.
    engine.Frame(0.04f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:FixedUpdate", "r:FixedUpdate",
                                             "r:Update", "r:LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c");
    // The child is now inactive through its parent alone. This has to come before AddComponent,
    // which would otherwise run Awake at once.
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Recorder>();
    engine.Frame(kFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GameObject::Find("c"), nullptr);  // find skips inactive objects
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    EXPECT_EQ(GameObject::Find("c"), child);
}

TEST_F(EngineTest, TemplateAwakeRunsAfterBuildWithFieldsSet) {
    auto tmpl = std::make_shared<ObjectTemplate>();
    tmpl->name = "Coin";
    // Runs inside Instantiate with the hooks held back until it returns, so labels assigned here
    // already show up in Awake.
    tmpl->build = [](GameObject& root) {
        root.tag = "CoinTrigger";
        auto* r = root.AddComponent<Recorder>();
        r->label = "coin";  // set before Awake runs
        GameObject* child = GameObject::Create("Sparkle");
        child->transform().SetParent(&root.transform(), false);
        child->AddComponent<Recorder>()->label = "sparkle";
    };
    engine.RegisterTemplate(tmpl);
    GameObject* go = Instantiate(*engine.FindTemplate("Coin"), {5, 1, 0});
    EXPECT_EQ(go->name, "Coin(Clone)");
    EXPECT_EQ(go->transform().position(), Vector3(5, 1, 0));
    EXPECT_EQ(GameObject::FindWithTag("CoinTrigger"), go);
    // The root gets both its hooks before the child gets its own; they are not grouped by hook as
    // in a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"coin:Awake", "coin:OnEnable", "sparkle:Awake",
                                             "sparkle:OnEnable"}));
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(engine.FindTemplate("Missing"), nullptr);
}

// Destroys its own object from inside Update, then keeps touching its members.
class SelfDestroyer : public Component {
  public:
    // Chooses the call made from Update: true destroys the object inside the hook, false leaves it
    // until the frame ends.
    bool immediate = false;
    int afterwards = 0;
    void Update() override {
        if (immediate) {
            DestroyImmediate(&gameObject());
        } else {
            Destroy(&gameObject());
        }
        afterwards = 1;  // must stay safe: memory lives until the hook returns
    }
};

TEST_F(EngineTest, DestroyTimingAndRefNulling) {
    struct Case {
        const char* what;
        bool immediate;
    };
    // The two calls differ in when the object goes, but both must give the same picture once Frame
    // has returned.
    for (Case c : {Case{"end of frame", false}, Case{"immediate", true}}) {
        GameObject* go = GameObject::Create("self");
        GameObject* child = GameObject::Create("child");
        child->transform().SetParent(&go->transform());
        auto* s = go->AddComponent<SelfDestroyer>();
        s->immediate = c.immediate;
        // A Ref has to turn null by itself when its target is destroyed. The raw pointers go,
        // child and s are not dereferenced after the frame.
        Ref<GameObject> ref(go);
        Ref<GameObject> childRef(child);
        Ref<SelfDestroyer> compRef(s);
        engine.Frame(kFrame);
        EXPECT_FALSE(ref) << c.what;
        EXPECT_FALSE(childRef) << c.what;  // children go with the parent
        EXPECT_FALSE(compRef) << c.what;
        EXPECT_EQ(GameObject::Find("child"), nullptr) << c.what;
    }
}

TEST_F(EngineTest, DelayedDestroyCountsScaledTime) {
    GameObject* go = GameObject::Create("later");
    Ref<GameObject> ref(go);
    Destroy(go, 1.0f);
    // The delay counts scaled time: each 1/60 s frame now adds 1/120 s, so 119 frames reach
    // 119/120 s, about 0.992, and the object must still exist.
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 119; ++i)
        engine.Frame(kFrame);  // 0.99 s scaled
    EXPECT_TRUE(ref);
    // Frame 120 lands on 1.0 s, where rounding can leave the sum just short, so frame 121 is run
    // as well before the object is expected to be gone.
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>();
    // Gets Start out of the way, so that the list compared below holds only what follows Destroy.
    engine.Frame(0.005f);
    log.clear();
    // Called between frames, so the component still takes part in the whole next frame and gets
    // OnDisable and OnDestroy after its LateUpdate.
    Destroy(r);
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);  // still there until the frame ends
    engine.Frame(0.005f);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

// A second kind, and a kind derived from the recorder, for look-ups by base type.
class Other : public Component {};
class LoudRecorder : public Recorder {};

TEST_F(EngineTest, LookUpsFollowAddsAndDestroysOfComponents) {
    GameObject* go = GameObject::Create("go");
    // Asked while the object has no such component: a look-up that held on to this miss would fail
    // the next check.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    auto* loud = go->AddComponent<LoudRecorder>();
    EXPECT_EQ(go->GetComponent<Recorder>(), loud);  // found after an earlier miss
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    // An exact match for Recorder, but added second. The order of adding decides which one a
    // look-up by base type returns, not how close the type is.
    auto* plain = go->AddComponent<Recorder>();
    auto* other = go->AddComponent<Other>();
    EXPECT_EQ(go->GetComponent<Other>(), other);
    EXPECT_EQ(go->GetComponent<Recorder>(), loud);  // the first of its kind
    EXPECT_EQ(go->GetComponent<LoudRecorder>(), loud);
    Destroy(loud);
    engine.Frame(kFrame);
    EXPECT_EQ(go->GetComponent<Recorder>(), plain);  // the next one, once the first is gone
    // The remaining recorder is of the base type, which does not satisfy a look-up for the derived
    // one.
    EXPECT_EQ(go->GetComponent<LoudRecorder>(), nullptr);
    Destroy(plain);
    engine.Frame(kFrame);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->GetComponent<Other>(), other);
}

class Counter : public Component {
  public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

TEST_F(EngineTest, FixedStepCountsFollowTheTimeScale) {
    struct Case {
        float scale;
        int expected;
    };
    // Sixty frames of 1/60 s make one second. At scale 0.2 that is 0.2 s of scaled time, and 0.2 /
    // 0.02 = 10 steps; at scale 0 no step ever falls due.
    for (Case c : {Case{1.0f, 50}, Case{0.2f, 10}, Case{0.0f, 0}}) {
        // Objects created from here on are run by this engine, not the fixture's. A new one for
        // each case also starts without a fixed-step remainder from the last.
        Engine e;
        auto* counter = GameObject::Create("c")->AddComponent<Counter>();
        Time::SetTimeScale(c.scale);
        for (int i = 0; i < 60; ++i)
            e.Frame(kFrame);  // one second of frames
        EXPECT_EQ(counter->fixed, c.expected) << "time scale " << c.scale;
    }
}

TEST_F(EngineTest, FindByNameTagAndType) {
    GameObject* a = GameObject::Create("Truck");
    a->tag = "Player";
    a->AddComponent<Counter>();
    // Shares the name but has no tag and no component, and comes second, so none of the look-ups
    // below may return it.
    GameObject::Create("Truck");
    EXPECT_EQ(GameObject::Find("Truck"), a);  // first one
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(FindObjectOfType<Counter>(), a->GetComponent<Counter>());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

// A Recorder that runs a scripted action once, from its Update.
class Scripted : public Recorder {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        // Logged first, so that a:Update stands before the hooks the action sets off.
        Recorder::Update();
        if (onUpdate) {
            // The action may destroy this component, and onUpdate with it, while it is still
            // running, so it is moved to a local that outlives the call. The member is then set to
            // null because a moved-from std::function has no guaranteed value; without that the
            // action might run again.
            auto f = std::move(onUpdate);
            onUpdate = nullptr;
            f();
        }
    }
};

// Which hooks run in one frame (exactly one fixed step) after an activation change, made before
// the frame or from inside its Update pass.
TEST_F(EngineTest, ActivationCasesDecideExactlyWhichHooksRun) {
    // Pointers to the objects of one case, valid while that case's engine lives. a is created
    // before b and so comes first in a pass, unless the case moves it.
    struct World {
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        Scripted* actor = nullptr;  // on a
        Recorder* rb = nullptr;     // on b
    };
    struct Case {
        const char* what;
        std::function<void(World&)> change;  // after the first frame, before the recorded one
        // Includes the hooks fired by the change itself, since the log is cleared before it and
        // not after.
        std::vector<std::string> expected;
    };
    // The label is set after AddComponent, so Awake and OnEnable of an object made here are logged
    // as "r".
    auto make = [](const char* name, std::string label) {
        GameObject* go = GameObject::Create(name);
        auto* r = go->AddComponent<Recorder>();
        r->label = std::move(label);
        return go;
    };
    // Each hook goes through all objects before the next hook begins.
    const std::vector<std::string> both = {"a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                           "b:Update",      "a:LateUpdate",  "b:LateUpdate"};
    const std::vector<Case> cases = {
        {"nothing changed", [](World&) {}, both},
        {"object deactivated",
         [](World& w) { w.b->SetActive(false); },
         {"b:OnDisable", "a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"parent deactivated",
         [&make](World& w) {
             // p starts out active, so it logs r:Awake and r:OnEnable, and moving b under it logs
             // nothing. Deactivating it then reports p before its child b.
             GameObject* p = make("p", "p");
             w.b->transform().SetParent(&p->transform());
             p->SetActive(false);
         },
         {"r:Awake", "r:OnEnable", "p:OnDisable", "b:OnDisable", "a:FixedUpdate", "a:Update",
          "a:LateUpdate"}},
        {"component disabled",
         [](World& w) { w.rb->SetEnabled(false); },
         {"b:OnDisable", "a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"component disabled and enabled again",
         [](World& w) {
             w.rb->SetEnabled(false);
             // Going off and on again logs the pair but brings no second Start, and b still runs
             // after a.
             w.rb->SetEnabled(true);
         },
         {"b:OnDisable", "b:OnEnable", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
          "a:LateUpdate", "b:LateUpdate"}},
        {"reparented under an inactive parent",
         [](World& w) {
             GameObject* q = GameObject::Create("q");
             q->SetActive(false);
             // Moving under an inactive parent counts as a deactivation, so OnDisable fires here
             // although SetActive was never called on b.
             w.b->transform().SetParent(&q->transform());
         },
         {"b:OnDisable", "a:FixedUpdate", "a:Update", "a:LateUpdate"}},
        {"reparented under an inactive parent and back",
         [](World& w) {
             GameObject* q = GameObject::Create("q");
             q->SetActive(false);
             w.b->transform().SetParent(&q->transform());
             w.b->transform().SetParent(nullptr);
         },
         {"b:OnDisable", "b:OnEnable", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
          "a:LateUpdate", "b:LateUpdate"}},
        {"inactive parent activated",
         [](World& w) {
             GameObject* q = GameObject::Create("q");
             q->SetActive(false);
             w.b->transform().SetParent(&q->transform());
             // b comes back through its parent alone and gets OnEnable, with no second Awake or
             // Start.
             q->SetActive(true);
         },
         {"b:OnDisable", "b:OnEnable", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
          "a:LateUpdate", "b:LateUpdate"}},
        {"a later object destroyed at once during the pass",
         [](World& w) { w.actor->onUpdate = [b = w.b] { DestroyImmediate(b); }; },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnDestroy",
          "a:LateUpdate"}},
        {"a later object destroyed at the end of the frame",
         [](World& w) { w.actor->onUpdate = [b = w.b] { Destroy(b); }; },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate",
          "b:OnDisable", "b:OnDestroy"}},
        {"own object destroyed at once during the pass",
         [](World& w) { w.actor->onUpdate = [a = w.a] { DestroyImmediate(a); }; },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "a:OnDisable", "a:OnDestroy", "b:Update",
          "b:LateUpdate"}},
        {"a later object deactivated during the pass",
         [](World& w) { w.actor->onUpdate = [b = w.b] { b->SetActive(false); }; },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "a:LateUpdate"}},
        {"a later component disabled during the pass",
         [](World& w) { w.actor->onUpdate = [rb = w.rb] { rb->SetEnabled(false); }; },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "a:LateUpdate"}},
        {"a later object deactivated and activated again during the pass",
         [](World& w) {
             // b was active when the Update pass began and is active again when its turn comes, so
             // it still gets its Update after the pair.
             w.actor->onUpdate = [b = w.b] {
                 b->SetActive(false);
                 b->SetActive(true);
             };
         },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnEnable", "b:Update",
          "a:LateUpdate", "b:LateUpdate"}},
        {"an inactive object activated during the pass",
         [](World& w) {
             // Here b is inactive when the Update pass begins, so enabling it on the way does not
             // earn it an Update; it joins in with LateUpdate, the next pass.
             w.b->SetActive(false);
             w.actor->onUpdate = [b = w.b] { b->SetActive(true); };
         },
         {"b:OnDisable", "a:FixedUpdate", "a:Update", "b:OnEnable", "a:LateUpdate",
          "b:LateUpdate"}},
        {"a component added during the pass",
         [](World& w) {
             w.actor->onUpdate = [] {
                 // The new component wakes at once but gets neither Update nor LateUpdate in this
                 // frame, as it has not had its Start. The label comes too late for Awake and
                 // OnEnable.
                 GameObject::Create("c")->AddComponent<Recorder>()->label = "c";
             };
         },
         {"a:FixedUpdate", "b:FixedUpdate", "a:Update", "r:Awake", "r:OnEnable", "b:Update",
          "a:LateUpdate", "b:LateUpdate"}},
        {"an object moved to the persistent scene runs last",
         [](World& w) { DontDestroyOnLoad(w.a); },
         {"b:FixedUpdate", "a:FixedUpdate", "b:Update", "a:Update", "b:LateUpdate",
          "a:LateUpdate"}},
    };
    for (const Case& c : cases) {
        Engine e;
        World w;
        w.a = GameObject::Create("a");
        w.actor = w.a->AddComponent<Scripted>();
        w.actor->label = std::string("a");
        w.b = make("b", "b");
        w.rb = w.b->GetComponent<Recorder>();
        // Uses up Start for both objects. Being one whole fixed step long, it also leaves the
        // recorded frame exactly one step.
        e.Frame(0.02f);
        // Drops the set-up hooks, along with anything the previous case's engine logged while it
        // was destroyed at the end of its iteration.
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
        GameObject::Create("l1")->AddComponent<Recorder>()->label = "l1";
    });
    engine.RegisterScene(
        "Ui", -1, [](Scene&) { GameObject::Create("u")->AddComponent<Recorder>()->label = "u"; });
    engine.LoadSceneNow("Level");
    // Created in Level, the active scene, and then moved to the persistent one, which is why it
    // runs after u although it is older.
    GameObject* keep = GameObject::Create("keep");
    keep->AddComponent<Recorder>()->label = "keep";
    DontDestroyOnLoad(keep);
    engine.LoadSceneNow("Ui", LoadSceneMode::Additive);
    // Created after the additive load, in the active scene: it runs before the other scene's.
    GameObject* l2 = GameObject::Create("l2");
    auto* starter = l2->AddComponent<Scripted>();
    starter->label = "l2";
    log.clear();
    engine.Frame(0.005f);  // no fixed step in these frames
    EXPECT_EQ(
        log, (std::vector<std::string>{"l1:Start", "l2:Start", "u:Start", "keep:Start", "l1:Update",
                                       "l2:Update", "u:Update", "keep:Update", "l1:LateUpdate",
                                       "l2:LateUpdate", "u:LateUpdate", "keep:LateUpdate"}));
    log.clear();
    // Reparenting into another scene's object moves the object into that scene, at its end.
    GameObject* u = GameObject::Find("u");
    // Stops the test here on null, as u is dereferenced next.
    ASSERT_NE(u, nullptr);
    l2->transform().SetParent(&u->transform());
    // l2 now sits in Ui, but the new object goes to Level, the active scene. It wakes during l2's
    // turn and gets no other hook until the next frame.
    starter->onUpdate = [] { GameObject::Create("late")->AddComponent<Recorder>(); };
    engine.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"l1:Update", "u:Update", "l2:Update", "r:Awake",
                                             "r:OnEnable", "keep:Update", "l1:LateUpdate",
                                             "u:LateUpdate", "l2:LateUpdate", "keep:LateUpdate"}));
    log.clear();
    // The new object went to the active scene, after its first object.
    engine.Frame(0.005f);
    // The three frames add up to 0.015 s, still below one fixed step, so no FixedUpdate appears in
    // any of the lists.
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Start", "l1:Update", "r:Update", "u:Update", "l2:Update",
                                        "keep:Update", "l1:LateUpdate", "r:LateUpdate",
                                        "u:LateUpdate", "l2:LateUpdate", "keep:LateUpdate"}));
}

}  // namespace
}  // namespace gpr
