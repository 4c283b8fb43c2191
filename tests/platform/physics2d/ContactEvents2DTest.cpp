// Trigger and collision events of the 2D world, as components receive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/box2d/World2D.h"

namespace gpr::test {
namespace {

// Writes every 2D event it receives into a shared log as "<label> <event> <other's tag>".
class Listener : public Component {
  public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider2D&)> onEnter;
    std::function<void(Collision2D&)> onHit;
    Collision2D lastHit;

    int enters = 0;

    void OnOverlapBegin2D(Collider2D& other) override {
        Note("enter", other);
        if (onEnter)
            onEnter(other);
        ++enters;  // still alive here even if the callback destroyed this object at once
    }
    void OnOverlapEnd2D(Collider2D& other) override { Note("exit", other); }
    void OnContactBegin2D(Collision2D& c) override {
        lastHit = c;
        Note("hit", *c.collider);
        if (onHit)
            onHit(c);
    }
    void OnContactEnd2D(Collision2D& c) override { Note("leave", *c.collider); }

  private:
    void Note(const char* what, Collider2D& other) {
        log->push_back(label + " " + what + " " + other.sceneObject().tag);
    }
};

// Hears triggers from objects with one tag only.
class TagListener : public Listener {
  public:
    std::string hears;
    bool HearsTriggersFrom(const SceneObject& other) const override { return other.HasTag(hears); }
};

class ContactEvents2DTest : public PhysicsTest {
  protected:
    std::vector<std::string> log;
    using Log = std::vector<std::string>;

    Listener* Listen(SceneObject& go, const std::string& label) {
        auto* l = go.AddComponent<Listener>();
        l->label = label;
        l->log = &log;
        return l;
    }
    // A ball tagged "Player" gliding without gravity.
    Rigidbody2D* Glider(const Vector2& pos, const Vector2& velocity) {
        Rigidbody2D* rb = Ball(pos, 0.25f, "glider");
        rb->sceneObject().tag = "Player";
        rb->SetGravityScale(0.0f);
        rb->SetVelocity(velocity);
        return rb;
    }
};

TEST_F(ContactEvents2DTest, TriggersEnterAndLeaveExactlyOncePerOverlap) {
    SceneObject* zone = Zone({0.0f, 0.0f}, {2.0f, 2.0f}, "Slow");
    // A sensor strip of many segments: crossing it touches several of them at once.
    SceneObject* water = SceneObject::Create("water");
    water->tag = "Water";
    auto* strip = water->AddComponent<EdgeCollider2D>();
    strip->SetPoints({{10.0f, -1}, {10.1f, 0}, {10.2f, 0.1f}, {10.3f, 0}, {10.4f, 1}});
    strip->SetIsTrigger(true);
    Rigidbody2D* ball = Glider({-4.0f, 0.0f}, {5.0f, 0.0f});
    Listen(*zone, "zone");
    Listen(*water, "water");
    Listen(ball->sceneObject(), "ball");
    Run(3.0f);  // through the zone, then across the strip
    EXPECT_EQ(log, (Log{"zone enter Player", "ball enter Slow", "zone exit Player",
                        "ball exit Slow", "water enter Player", "ball enter Water",
                        "water exit Player", "ball exit Water"}));
    log.clear();
    ball->SetVelocity({-5.0f, 0.0f});
    Run(3.0f);
    EXPECT_EQ(log,
              (Log{"water enter Player", "ball enter Water", "water exit Player", "ball exit Water",
                   "zone enter Player", "ball enter Slow", "zone exit Player", "ball exit Slow"}));
}

TEST_F(ContactEvents2DTest, CollisionReportsTheOtherSideOnceAndToTheBodysObject) {
    std::vector<Vector2> bumpy;
    for (int i = -10; i <= 10; ++i)
        bumpy.push_back({static_cast<float>(i) * 0.5f, (i % 2) * 0.01f});
    SceneObject* ground = Ground(bumpy);
    // The ball's collider sits on a child; its body's object hears about the hit too.
    SceneObject* truck = SceneObject::Create("truck");
    truck->tag = "Player";
    truck->transform().SetPosition({-3.0f, 1.0f});
    auto* rb = truck->AddComponent<Rigidbody2D>();
    SceneObject* tyre = SceneObject::Create("tyre");
    tyre->tag = "Tyre";
    tyre->transform().SetParent(&truck->transform(), false);
    tyre->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Listener* onGround = Listen(*ground, "ground");
    Listen(*tyre, "tyre");
    Listener* onTruck = Listen(*truck, "truck");
    Steps(20);
    rb->SetVelocity({3.0f, 0.0f});  // rolls over many segments of the strip
    Run(2.0f);
    EXPECT_EQ(log, (Log{"ground hit Tyre", "tyre hit Ground", "truck hit Ground"}));
    const Collision2D& c = onTruck->lastHit;
    EXPECT_EQ(c.sceneObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);  // static ground
    EXPECT_EQ(c.otherRigidbody, rb);
    EXPECT_EQ(c.otherCollider, tyre->GetComponent<CircleCollider2D>());
    EXPECT_GT(c.relativeVelocity.y, 1.0f);  // the ground "came up" at the falling ball
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // pointing from the ground to the ball
    EXPECT_NEAR(onGround->lastHit.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(onGround->lastHit.rigidbody, rb);
}

TEST_F(ContactEvents2DTest, ObjectsCanBeDestroyedInsideCallbacks) {
    // A coin removes itself (deferred), a mine removes the glider at once, a gate removes
    // itself at once while a second glider's event of the same step is still queued.
    SceneObject* coin = Zone({0.0f, 0.0f}, {0.5f, 0.5f}, "Coin");
    Listen(*coin, "coin")->onEnter = [coin](Collider2D&) { Destroy(coin); };
    SceneObject* mine = Zone({0.0f, 5.0f}, {0.5f, 0.5f}, "Mine");
    Listen(*mine, "mine")->onEnter = [](Collider2D& other) { DestroyNow(&other.sceneObject()); };
    SceneObject* gate = Zone({0.0f, 10.0f}, {0.5f, 4.0f}, "Gate");
    Listen(*gate, "gate")->onEnter = [gate](Collider2D&) { DestroyNow(gate); };

    Rigidbody2D* a = Glider({-2.0f, 0.0f}, {4.0f, 0.0f});
    Rigidbody2D* b = Glider({-2.0f, 5.0f}, {4.0f, 0.0f});
    Rigidbody2D* c = Glider({-2.0f, 9.0f}, {4.0f, 0.0f});
    Rigidbody2D* d = Glider({-2.0f, 11.0f}, {4.0f, 0.0f});
    Ref<SceneObject> bRef = &b->sceneObject();
    Listen(a->sceneObject(), "a");
    Listen(b->sceneObject(), "b");
    Listen(c->sceneObject(), "c");
    Listen(d->sceneObject(), "d");
    Run(1.5f);
    EXPECT_EQ(log,
              (Log{"coin enter Player", "a enter Coin", "mine enter Player", "gate enter Player"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(SceneObject::Find("Coin"), nullptr);
    EXPECT_EQ(SceneObject::Find("Gate"), nullptr);
    EXPECT_GT(a->position().x, 3.0f);  // the others glide on untouched
    EXPECT_GT(d->position().x, 3.0f);
}

TEST_F(ContactEvents2DTest, DisabledOrInactiveCollidersSendNoFurtherEvents) {
    SceneObject* zone = Zone({0.0f, 0.0f}, {4.0f, 4.0f}, "Water");
    Rigidbody2D* ball = Glider({0.0f, 0.0f}, {0.0f, 0.0f});
    Listen(*zone, "zone");
    Listen(ball->sceneObject(), "ball");
    Steps(2);
    EXPECT_EQ(log, (Log{"zone enter Player", "ball enter Water"}));
    log.clear();
    auto* box = zone->GetComponent<BoxCollider2D>();
    box->SetEnabled(false);
    Steps(5);
    EXPECT_TRUE(log.empty());
    // Back while the ball is still inside: a new overlap (the zone now joined after the ball).
    box->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log, (Log{"ball enter Water", "zone enter Player"}));
    log.clear();
    ball->sceneObject().SetActive(false);
    Steps(5);
    EXPECT_TRUE(log.empty());
    ball->sceneObject().SetActive(true);
    Steps(2);
    EXPECT_EQ(log, (Log{"zone enter Player", "ball enter Water"}));
}

TEST_F(ContactEvents2DTest, ReshapingAColliderKeepsItsOverlapsGoing) {
    SceneObject* zone = Zone({0.0f, 0.0f}, {4.0f, 4.0f}, "Slow");
    Rigidbody2D* ball = Glider({1.0f, 0.0f}, {0.0f, 0.0f});
    Listen(ball->sceneObject(), "ball");
    Steps(2);
    auto* box = zone->GetComponent<BoxCollider2D>();
    box->SetSize({3.0f, 3.0f});  // still around the ball: nothing new
    Steps(3);
    EXPECT_EQ(log, (Log{"ball enter Slow"}));
    box->SetOffset({-5.0f, 0.0f});  // moved off the ball: the overlap ends
    Steps(3);
    EXPECT_EQ(log, (Log{"ball enter Slow", "ball exit Slow"}));
}

TEST_F(ContactEvents2DTest, EventsOfOneStepComeInTheOrderTheCollidersJoined) {
    for (const char* tag : {"C", "A", "B"})
        Zone({0.0f, 0.0f}, {2.0f, 2.0f}, tag);
    Rigidbody2D* ball = Glider({0.0f, 0.0f}, {0.0f, 0.0f});
    Listen(ball->sceneObject(), "ball");
    Steps(1);
    EXPECT_EQ(log, (Log{"ball enter C", "ball enter A", "ball enter B"}));
}

// Static triggers are zones: none of them is in Box2D, so an overlap nobody hears costs no
// contact, and one that is heard is found by the world itself.
TEST_F(ContactEvents2DTest, OverlapsNobodyHearsAreLeftOutOfTheWorld) {
    auto contacts = [] { return detail::World2D::Current().world().GetContactCount(); };
    SceneObject* slow = Zone({0.0f, 0.0f}, {2.0f, 2.0f}, "Slow");
    Zone({6.0f, 0.0f}, {2.0f, 2.0f}, "Water");
    Rigidbody2D* ball = Glider({0.0f, 0.0f}, {0.0f, 0.0f});
    // The ball's sensor sits on a child and hears water only; the ball's own object hears
    // nothing.
    SceneObject* sensor = SceneObject::Create("sensor");
    sensor->tag = "Sensor";
    sensor->transform().SetParent(&ball->transform(), false);
    auto* ring = sensor->AddComponent<CircleCollider2D>();
    ring->SetRadius(0.4f);
    ring->SetIsTrigger(true);
    auto* ears = sensor->AddComponent<TagListener>();
    ears->hears = "Water";
    ears->label = "sensor";
    ears->log = &log;
    Steps(3);
    // Inside the slow zone: the ball's solid circle and its sensor each overlap it, unheard.
    EXPECT_TRUE(log.empty());

    // A hearer joining the zone while the ball is inside: the overlaps are heard from now on,
    // and delivered to both sides as ever (the sensor's listener tests the tag itself).
    Listen(*slow, "zone");
    Steps(1);
    EXPECT_EQ(log, (Log{"zone enter Player", "zone enter Sensor", "sensor enter Slow"}));
    log.clear();

    // On to the water: the sensor hears it; the ball's solid circle there is unheard.
    ball->SetVelocity({5.0f, 0.0f});
    Run(1.2f);
    EXPECT_EQ(log, (Log{"zone exit Player", "zone exit Sensor", "sensor exit Slow",
                        "sensor enter Water"}));
    log.clear();
    Run(1.0f);
    EXPECT_EQ(log, (Log{"sensor exit Water"}));
    EXPECT_EQ(contacts(), 0);
}

// A sensor on a body that meets only zones has no fixture in Box2D and still hears them.
TEST_F(ContactEvents2DTest, ATriggerMeetingOnlyZonesHearsThemOutsideBox2D) {
    Zone({3.0f, 0.0f}, {1.0f, 1.0f}, "Coin");
    Ground({{-10.0f, -0.5f}, {10.0f, -0.5f}});
    Rigidbody2D* ball = Glider({0.0f, 0.0f}, {3.0f, 0.0f});
    SceneObject* pickup = SceneObject::Create("pickup");
    pickup->tag = "Pickup";
    pickup->transform().SetParent(&ball->transform(), false);
    auto* box = pickup->AddComponent<BoxCollider2D>();
    box->SetSize({1.2f, 1.2f});  // reaches the ground under the ball, which nobody asks about
    box->SetIsTrigger(true);
    box->SetMeetsOnlyZones(true);
    Listen(*pickup, "pickup");
    Run(2.0f);
    EXPECT_EQ(log, (Log{"pickup enter Coin", "pickup exit Coin"}));
    b2Body* body = detail::World2D::Current().world().GetBodyList();
    int fixtures = 0;
    for (; body != nullptr; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            fixtures += f->IsSensor() ? 1 : 0;
    }
    EXPECT_EQ(fixtures, 0);
}

// The zones find what Box2D's sensors find, step by step: the same overlaps, so the same
// events in the same steps and order. A glider crosses turned, scaled and round zones, one on a
// parent that is moved and one that is switched off and on.
TEST_F(ContactEvents2DTest, ZonesGiveTheEventsBox2DsSensorsGive) {
    auto scenario = [this](bool box2dSensors) {
        detail::World2D::Current().checkZonesAgainstBox2D = box2dSensors;
        log.clear();
        SceneObject* turned = Zone({2.0f, 0.3f}, {1.5f, 0.4f}, "Turned");
        turned->transform().SetRotation(Quaternion::Euler(0, 0, 35.0f));
        SceneObject* scaled = Zone({4.0f, -0.4f}, {1.0f, 1.0f}, "Scaled");
        scaled->transform().SetLocalScale({2.0f, 0.5f, 1.0f});
        SceneObject* round = SceneObject::Create("round");
        round->tag = "Round";
        round->transform().SetPosition({6.0f, 0.6f});
        auto* circle = round->AddComponent<CircleCollider2D>();
        circle->SetRadius(0.45f);
        circle->SetIsTrigger(true);
        SceneObject* holder = SceneObject::Create("holder");
        holder->transform().SetPosition({8.0f, 3.0f});
        SceneObject* carried = Zone({0.0f, 0.0f}, {0.8f, 0.8f}, "Carried");
        carried->transform().SetParent(&holder->transform(), false);
        SceneObject* blinking = Zone({10.0f, 0.0f}, {2.0f, 2.0f}, "Blinking");
        Rigidbody2D* ball = Glider({-1.0f, 0.0f}, {4.0f, 0.0f});
        SceneObject* sensor = SceneObject::Create("sensor");
        sensor->transform().SetParent(&ball->transform(), false);
        auto* ring = sensor->AddComponent<CircleCollider2D>();
        ring->SetRadius(0.6f);
        ring->SetIsTrigger(true);
        for (SceneObject* z : {turned, scaled, round, carried, blinking})
            Listen(*z, z->tag);
        Listen(ball->sceneObject(), "ball");
        for (int step = 0; step < 200; ++step) {
            if (step == 110)
                holder->transform().SetPosition({8.0f, 0.0f});  // onto the glider's path
            if (step == 140)
                blinking->GetComponent<BoxCollider2D>()->SetEnabled(false);
            if (step == 145)
                blinking->GetComponent<BoxCollider2D>()->SetEnabled(true);
            if (step == 180)
                ball->SetVelocity({-6.0f, 1.0f});
            Steps(1);
            log.push_back("--");
        }
        for (SceneObject* go :
             {turned, scaled, round, carried, blinking, holder, &ball->sceneObject()})
            DestroyNow(go);
        Steps(1);
        return log;
    };
    const Log sensors = scenario(true);
    const auto& check = detail::World2D::Current().zoneCheck();
    EXPECT_EQ(check.mismatches, 0) << check.first;
    EXPECT_GT(check.overlaps, 100);
    const Log zones = scenario(false);
    EXPECT_EQ(zones, sensors);
    EXPECT_GT(
        std::count_if(zones.begin(), zones.end(), [](const std::string& e) { return e != "--"; }),
        20);
}

// A contact that ends is reported to both sides, as the one that began.
TEST_F(ContactEvents2DTest, ACollisionThatEndsIsReported) {
    SceneObject* ground = Ground({{-5.0f, 0.0f}, {5.0f, 0.0f}});
    Rigidbody2D* ball = Ball({0.0f, 1.0f}, 0.5f, "ball");
    ball->sceneObject().tag = "Player";
    Listen(*ground, "ground");
    Listen(ball->sceneObject(), "ball");
    Run(1.0f);
    EXPECT_EQ(log, (Log{"ground hit Player", "ball hit Ground"}));
    log.clear();
    ball->SetVelocity({0.0f, 8.0f});
    Run(0.3f);
    EXPECT_EQ(log, (Log{"ground leave Player", "ball leave Ground"}));
}

}  // namespace
}  // namespace gpr::test
