// 3D trigger volumes: OnOverlapBegin3D when a collider that moves with a body enters them.
#include "platform/physics3d/Collider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

class Listener : public Component {
  public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onEnter;
    void OnOverlapBegin3D(Collider& other) override {
        log->push_back(label + " enter " + other.sceneObject().tag);
        if (onEnter)
            onEnter();
    }
};

class ColliderTest : public ::testing::Test {
  protected:
    Engine engine;
    std::vector<std::string> log;
    using Log = std::vector<std::string>;

    Listener* Listen(SceneObject& go, const std::string& label) {
        auto* l = go.AddComponent<Listener>();
        l->label = label;
        l->log = &log;
        return l;
    }
    static SceneObject* Volume(const std::string& tag, const Vector3& pos, const Vector3& size) {
        SceneObject* go = SceneObject::Create(tag);
        go->tag = tag;
        go->transform().SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->SetIsTrigger(true);
        return go;
    }
    // The player: a 2D body gliding along x with a 3D box collider.
    static Rigidbody2D* Player(const Vector2& pos, float vx) {
        SceneObject* go = SceneObject::Create("truck");
        go->tag = "Player";
        go->transform().SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0.0f);
        rb->SetVelocity({vx, 0.0f});
        go->AddComponent<BoxCollider>()->size = {2.0f, 1.0f, 1.0f};
        return rb;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(Time::fixedDeltaTime);
    }
};

TEST_F(ColliderTest, TriggerVolumeReportsEachEntryOnceToBothSides) {
    SceneObject* finish = Volume("Finish", {10.0f, 0.0f, 0.0f}, {1.0f, 10.0f, 10.0f});
    Listen(*finish, "finish");
    Rigidbody2D* truck = Player({0.0f, 0.0f}, 10.0f);
    Listen(truck->sceneObject(), "truck");
    Steps(100);  // through the volume and out
    EXPECT_EQ(log, (Log{"finish enter Player", "truck enter Finish"}));
    truck->SetVelocity({-10.0f, 0.0f});
    Steps(100);
    EXPECT_EQ(log, (Log{"finish enter Player", "truck enter Finish", "finish enter Player",
                        "truck enter Finish"}));
}

TEST_F(ColliderTest, StillCollidersNeverTriggerEachOther) {
    // A coin lying in the terrain's mesh collider and on a finish volume: nothing moves.
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-50, -5, 0}, {50, -5, 0}, {50, 0, 0}, {-50, 0, 0}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    SceneObject* ground = SceneObject::Create("chunk");
    ground->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    SceneObject* coin = SceneObject::Create("coin");
    coin->tag = "Coin";
    coin->transform().SetPosition({5.0f, 0.0f, 0.0f});
    auto* sphere = coin->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    Volume("Finish", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Ref<SceneObject> coinRef = coin;
    Listen(*coin, "coin")->onEnter = [coin] { Destroy(coin); };
    Steps(20);
    EXPECT_TRUE(log.empty());
    // The truck comes along: the coin hears it once and removes itself inside the callback.
    Player({-3.0f, 0.0f}, 10.0f);
    Steps(100);
    EXPECT_EQ(log, (Log{"coin enter Player"}));
    EXPECT_FALSE(coinRef);
}

TEST_F(ColliderTest, ChildCollidersReportToTheBodysObjectButNotToEachOther) {
    Rigidbody2D* truck = Player({0.0f, 0.0f}, 10.0f);
    SceneObject* sensor = SceneObject::Create("sensor");
    sensor->tag = "CoinTrigger";
    sensor->transform().SetParent(&truck->transform(), false);
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetIsTrigger(true);
    Listen(truck->sceneObject(), "truck");
    SceneObject* coin = Volume("Coin", {5.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    Listen(*coin, "coin");
    Steps(60);
    // The sensor overlaps the truck's own box all along, without a word; the coin meets the
    // truck's box and its sensor, in the order they joined (box, sensor, coin).
    EXPECT_EQ(log, (Log{"truck enter Coin", "coin enter Player", "truck enter Coin",
                        "coin enter CoinTrigger"}));
}

TEST_F(ColliderTest, DisabledCollidersAndPausedTimeSendNothing) {
    SceneObject* zone = Volume("Finish", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    Listen(*zone, "zone");
    Rigidbody2D* truck = Player({20.0f, 0.0f}, 0.0f);
    auto* box = zone->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    truck->SetPosition({0.0f, 0.0f});
    Steps(5);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(0.0f);
    box->SetEnabled(true);
    Steps(5);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(1.0f);
    Steps(1);
    EXPECT_EQ(log, (Log{"zone enter Player"}));
}

}  // namespace
}  // namespace gpr
