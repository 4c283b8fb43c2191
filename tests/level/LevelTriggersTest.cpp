#include "level/Coin.h"
#include "level/CrashSensors.h"
#include "level/DriverSound.h"
#include "level/FinishTrigger.h"
#include "level/ObstacleCarSounds.h"
#include "level/SlowMotion.h"
#include "level/WheelDust.h"

#include "LevelFixture.h"
#include "level/Tags.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/BoxCollider.h"

namespace gpr::testing {
namespace {

class LevelTriggersTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        save::keys::SfxVolume.Set(0.8f);
    }
    static AudioClipRef Clip(const char* file) {
        return AudioClip::LoadFromData(std::string("sounds/") + file).value();
    }
    // A collider far from the truck carrying a tag, to hand to a component's event.
    static Collider2D& Tagged(const char* tag) {
        return *Zone(tag, {-400, -50}, {1, 1})->GetComponent<BoxCollider2D>();
    }
    static Collision2D HitBy(SceneObject& other) {
        Collision2D c;
        c.sceneObject = &other;
        return c;
    }
    int Carriers() const {
        int n = 0;
        for (SceneObject* go : engine.AllObjects())
            n += go->name == "SoundCarrier" ? 1 : 0;
        return n;
    }
};

// The level's crash sensor: "Ground" and "CarCol" are a crash (and the sensor goes), "Finish"
// the finish, anything else nothing.
TEST_F(LevelTriggersTest, CrashSensorReactsByTag) {
    struct Case {
        const char* tag;
        bool dead;
        bool finish;
        bool sensorGoes;
    };
    for (Case c : {Case{"Ground", true, false, true}, Case{"CarCol", true, false, true},
                   Case{"Finish", false, true, false}, Case{"Water", false, false, false},
                   Case{"Slow", false, false, false}, Case{"Untagged", false, false, false}}) {
        SCOPED_TRACE(c.tag);
        Prefs::SetStore(MakeMemoryPrefsStore());
        Enter({});
        Frames(2);
        auto* sensor = FindSingle<DeadTrigger>();
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->manager.get(), gm());
        sensor->OnOverlapBegin2D(Tagged(c.tag));
        Frames(1);
        EXPECT_EQ(gm()->isDead, c.dead);
        EXPECT_EQ(gm()->isFinish, c.finish);
        EXPECT_EQ(car()->engineBroke, c.dead || c.finish);
        EXPECT_EQ(FindSingle<DeadTrigger>() == nullptr, c.sensorGoes);
    }
}

// The sandbox's crash sensor only breaks the truck.
TEST_F(LevelTriggersTest, SandboxCrashSensorOnlyBreaksTheTruck) {
    Enter({});
    Frames(2);
    SceneObject* root = Instantiate(*MakeCarTemplate(carFiles[0]), {200, 1.3f, 0});
    auto* sandboxCar = root->GetComponentInChildren<CarController>();
    Frames(1);
    auto* sensor = root->GetComponentInChildren<DeadMenu>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(root->GetComponentInChildren<DeadTrigger>(), nullptr);
    sensor->carController = sandboxCar;
    sensor->OnOverlapBegin2D(Tagged("Ground"));
    EXPECT_TRUE(sandboxCar->engineBroke);
    EXPECT_FALSE(gm()->isDead);
}

// The dust switches follow the tyres' own contacts with "Ground": on while a tyre touches it,
// off once it has left.
TEST_F(LevelTriggersTest, DustSwitchesFollowTheTyresOnTheGround) {
    Enter({});
    auto* rear = FindSingle<DirtTrigger>();
    auto* front = FindSingle<DirtTriggerFr>();
    ASSERT_NE(rear, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(car()->stopem);  // dropped from above the ground
    Frames(60);
    EXPECT_FALSE(car()->stopem);
    EXPECT_FALSE(car()->stopemFr);
    EXPECT_TRUE(rear->enter);
    EXPECT_TRUE(front->enter);
    for (Rigidbody2D* rb : FindAll<Rigidbody2D>())
        rb->SetPosition(rb->position() + Vector2(0, 6));
    Frames(2);
    EXPECT_TRUE(car()->stopem);
    EXPECT_TRUE(car()->stopemFr);
    EXPECT_FALSE(rear->enter);
    EXPECT_FALSE(front->enter);
}

// A slow-motion zone: entered once however many of the truck's colliders cross it, with a
// sound each way on its own carrier (which stays); leaving always restores time scale 1.
TEST_F(LevelTriggersTest, SlowMotionZone) {
    Enter({.build = [](LevelUi&) { Zone("Slow", {0, 1.5f}, {30, 4}); }});
    Frames(3);
    auto* slow = FindSingle<SlowMotion>();
    EXPECT_TRUE(slow->enter);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_EQ(Plays("slowmo_in"), 1);
    EXPECT_FLOAT_EQ(LastPlay("slowmo_in")->volume, 0.8f);
    int carriers = Carriers();
    EXPECT_GE(carriers, 1);

    Time::SetTimeScale(0.5f);  // something else changed it meanwhile
    slow->OnOverlapEnd2D(Tagged("Slow"));
    EXPECT_FALSE(slow->enter);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Plays("slowmo_out"), 1);
    slow->OnOverlapBegin2D(Tagged("Water"));  // other zones are not slow
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Frames(300);
    EXPECT_EQ(Carriers(), carriers + 1);
}

// Obstacle cars sound when the truck hits them; the next contact only re-arms them 0.5 s
// later; impact sounds play at the time scale's pitch.
TEST_F(LevelTriggersTest, ObstacleCarImpactSoundReArms) {
    CarColTrigger* obstacle = nullptr;
    Enter({.build = [&](LevelUi&) {
        SceneObject* go = SceneObject::Create("ObstacleCar");
        go->tag = kObstacleCarTag;
        go->transform().SetPosition({300, 1, 0});
        obstacle = go->AddComponent<CarColTrigger>();
        obstacle->sndCar = {Clip("car_impact_1.wav"), Clip("car_impact_2.wav")};
    }});
    Frames(1);
    EXPECT_TRUE(obstacle->activeCol);
    SceneObject& truck = car()->sceneObject();
    SceneObject* wheel = SceneObject::Find("BackWheel");
    Collision2D byTruck = HitBy(truck);
    Collision2D byWheel = HitBy(*wheel);
    obstacle->OnContactBegin2D(byWheel);  // only the tagged truck body counts
    EXPECT_EQ(Plays("car_impact"), 0);
    obstacle->OnContactBegin2D(byTruck);
    EXPECT_EQ(Plays("car_impact"), 1);
    EXPECT_FALSE(obstacle->activeCol);
    obstacle->OnContactBegin2D(byTruck);  // starts the re-arm, silent
    EXPECT_EQ(Plays("car_impact"), 1);
    Frames(20);
    EXPECT_FALSE(obstacle->activeCol);
    Frames(15);
    EXPECT_TRUE(obstacle->activeCol);
    Time::SetTimeScale(0.2f);
    obstacle->OnContactBegin2D(byTruck);
    EXPECT_EQ(Plays("car_impact"), 2);
    EXPECT_FLOAT_EQ(LastPlay("car_impact")->pitch, 0.2f);
    EXPECT_FLOAT_EQ(LastPlay("car_impact")->volume, 0.8f);
}

// Driving into an obstacle car sounds it through the physics contact.
TEST_F(LevelTriggersTest, DrivingIntoAnObstacleCarSoundsIt) {
    Enter({.build = [&](LevelUi&) {
        SceneObject* go = SceneObject::Create("ObstacleCar");
        go->tag = kObstacleCarTag;
        go->transform().SetPosition({9, 0.5f, 0});
        go->AddComponent<BoxCollider2D>()->SetSize({2, 1});
        go->AddComponent<CarColTrigger>()->sndCar = {Clip("car_impact_1.wav")};
    }});
    ASSERT_TRUE(RunUntil(
        [&] {
            car()->Acceleration();
            return Plays("car_impact") > 0;
        },
        600));
}

// The driver's impact sound, with a camera shake in a level only; the next contact re-arms it.
TEST_F(LevelTriggersTest, DriverSoundShakesTheLevelCamera) {
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu);
        Enter({});
        Frames(1);
        auto* driver = FindSingle<DriverSound>();
        ASSERT_NE(driver, nullptr);
        ASSERT_FALSE(driver->Drvsound.empty());
        driver->Menu = menu;
        auto* follow = FindSingle<SmoothFollow2D>();
        SceneObject& ground = *SceneObject::Find("Ground");
        Collision2D hit = HitBy(ground);
        Collision2D other = HitBy(*SceneObject::Find("Main Camera"));
        driver->OnContactBegin2D(other);
        EXPECT_EQ(Plays("driver_hit"), 0);
        driver->OnContactBegin2D(hit);
        EXPECT_EQ(Plays("driver_hit"), 1);
        EXPECT_FLOAT_EQ(follow->shakeDuration, menu ? 0.0f : 0.2f);
        driver->OnContactBegin2D(hit);
        EXPECT_EQ(Plays("driver_hit"), 1);
        Frames(15);
        driver->OnContactBegin2D(hit);
        EXPECT_EQ(Plays("driver_hit"), 2);
        audio->ClearPlays();
    }
}

// An obstacle's crash sound plays at the time scale's pitch, once per crash report.
TEST_F(LevelTriggersTest, CarCrushSoundsOncePerCrashReport) {
    CarCrush* crush = nullptr;
    Enter({.build = [&](LevelUi&) {
        SceneObject* go = SceneObject::Create("ObstacleCar");
        crush = go->AddComponent<CarCrush>();
        crush->carCrush = {Clip("crash_1.wav")};
    }});
    Frames(1);
    Collision2D hit = HitBy(car()->sceneObject());
    crush->OnContactBegin2D(hit);
    EXPECT_EQ(Plays("crash"), 0);
    gm()->StartDead();
    Time::SetTimeScale(0.2f);
    crush->OnContactBegin2D(hit);
    EXPECT_EQ(Plays("crash"), 1);
    EXPECT_FLOAT_EQ(LastPlay("crash")->pitch, 0.2f);
    EXPECT_FALSE(gm()->isDead);
    crush->OnContactBegin2D(hit);
    EXPECT_EQ(Plays("crash"), 1);
}

// The 3D-trigger finish freezes time and shows its menu for the player only; the 3D coin
// goes on any trigger.
TEST_F(LevelTriggersTest, ThreeDimensionalFinishAndCoin) {
    Enter({.truck = false});
    SceneObject* menu = SceneObject::Create("FinishMenu");
    menu->SetActive(false);
    auto* finish = SceneObject::Create("Finish3D")->AddComponent<FinishTrigger>();
    finish->finishMenu = menu;
    SceneObject* other = SceneObject::Create("Other");
    auto* otherCol = other->AddComponent<BoxCollider>();
    finish->OnOverlapBegin3D(*otherCol);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    other->tag = kPlayerTag;
    finish->OnOverlapBegin3D(*otherCol);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);

    auto* coin = SceneObject::Create("Coin3D")->AddComponent<Coin>();
    coin->OnOverlapBegin3D(*otherCol);
    Frames(1);
    EXPECT_EQ(SceneObject::Find("Coin3D"), nullptr);
}

}  // namespace
}  // namespace gpr::testing
