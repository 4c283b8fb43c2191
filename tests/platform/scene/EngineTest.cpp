#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

std::vector<std::string>* gLog = nullptr;

// Records every hook it receives, prefixed with its label.
class Recorder : public Component {
  public:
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

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    Engine engine;
    static constexpr float kFrame = 1.0f / 60.0f;
};

TEST_F(EngineTest, HookOrderStartOnceAndNothingWhileInactive) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    log.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    log.clear();
    engine.Frame(0.01f);  // no fixed step due
    EXPECT_EQ(log, (std::vector<std::string>{"r:Update", "r:LateUpdate"}));
    log.clear();
    go->SetActive(false);
    engine.Frame(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
    log.clear();
    go->SetActive(true);
    engine.Frame(0.04f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:FixedUpdate", "r:FixedUpdate",
                                             "r:Update", "r:LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c");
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
    EXPECT_EQ(log, (std::vector<std::string>{"coin:Awake", "coin:OnEnable", "sparkle:Awake",
                                             "sparkle:OnEnable"}));
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(engine.FindTemplate("Missing"), nullptr);
}

// Destroys its own object from inside Update, then keeps touching its members.
class SelfDestroyer : public Component {
  public:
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
    for (Case c : {Case{"end of frame", false}, Case{"immediate", true}}) {
        GameObject* go = GameObject::Create("self");
        GameObject* child = GameObject::Create("child");
        child->transform().SetParent(&go->transform());
        auto* s = go->AddComponent<SelfDestroyer>();
        s->immediate = c.immediate;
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
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 119; ++i)
        engine.Frame(kFrame);  // 0.99 s scaled
    EXPECT_TRUE(ref);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>();
    engine.Frame(0.005f);
    log.clear();
    Destroy(r);
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);  // still there until the frame ends
    engine.Frame(0.005f);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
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
    for (Case c : {Case{1.0f, 50}, Case{0.2f, 10}, Case{0.0f, 0}}) {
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
    GameObject::Create("Truck");
    EXPECT_EQ(GameObject::Find("Truck"), a);  // first one
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(FindObjectOfType<Counter>(), a->GetComponent<Counter>());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

}  // namespace
}  // namespace gpr
