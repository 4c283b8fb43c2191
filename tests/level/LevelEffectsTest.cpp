#include "level/LevelEffects.h"

#include "LevelFixture.h"
#include "level/Tags.h"
#include "platform/ui/Button.h"

namespace gpr::testing {
namespace {

class LevelEffectsTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        save::keys::SfxVolume.Set(0.8f);
    }
    LandingFeedback* landing() const { return FindSingle<LandingFeedback>(); }
};

// A drop onto the wheels thumps once, louder the harder it was; standing on the ground, or a
// hop shorter than the flight it takes, makes no sound.
TEST_F(LevelEffectsTest, ALandingAfterAFlightThumpsOnce) {
    struct Case {
        float dropFrom;
        int landings;
    };
    float lastVolume = 0.0f;
    for (Case c : {Case{1.3f, 0}, Case{4.0f, 1}, Case{12.0f, 1}}) {
        SCOPED_TRACE(c.dropFrom);
        audio->ClearPlays();
        Enter({.playerAt = {0, c.dropFrom, 0}});
        Frames(150);
        ASSERT_NE(landing(), nullptr);
        EXPECT_EQ(landing()->landings(), c.landings);
        EXPECT_EQ(Plays("landing"), c.landings);
        if (const auto* thump = LastPlay("landing")) {
            EXPECT_LE(thump->volume, 0.8f + 1e-6f);
            EXPECT_GT(thump->volume, lastVolume) << "the higher drop sounds louder";
            lastVolume = thump->volume;
        }
    }
}

// The truck's body striking the ground or a car fast enough sprays sparks, once per hit.
TEST_F(LevelEffectsTest, HardHitsSpraySparks) {
    Enter({});
    Frames(2);
    auto* sparks = car()->sceneObject().GetComponent<ImpactSparks>();
    ASSERT_NE(sparks, nullptr);
    SceneObject* ground = SceneObject::Find("Ground");
    SceneObject* other = Zone("Slow", {500, 0}, {1, 1});
    auto hit = [&](SceneObject* with, float speed) {
        Collision2D c;
        c.sceneObject = with;
        c.relativeVelocity = {0, speed};
        c.contactCount = 1;
        c.contacts[0].point = {1, 0};
        sparks->OnContactBegin2D(c);
    };
    hit(ground, 2.0f);
    EXPECT_EQ(sparks->sprays(), 0) << "a gentle touch";
    hit(other, 9.0f);
    EXPECT_EQ(sparks->sprays(), 0) << "not ground or a car";
    hit(ground, 9.0f);
    hit(ground, 9.0f);
    EXPECT_EQ(sparks->sprays(), 1) << "one spray for a hit's contacts";
    Frames(12);
    hit(ground, 9.0f);
    EXPECT_EQ(sparks->sprays(), 2);
}

// Water splashes and sounds where the truck comes in, once per entry.
TEST_F(LevelEffectsTest, WaterSplashesOncePerEntry) {
    Enter({});
    Frames(2);
    SceneObject* water = Zone("Water", {300, -5}, {10, 4});
    auto* splash = water->AddComponent<WaterSplash>();
    splash->sound = AudioClip::LoadFromData("sounds/splash.wav").value();
    Collider2D& body = *car()->sceneObject().GetComponent<Collider2D>();
    Collider2D& pickup =
        *SceneObject::FindFirstWithTag(kPickupSensorTag)->GetComponent<Collider2D>();
    splash->OnOverlapBegin2D(pickup);
    EXPECT_EQ(splash->splashes(), 0) << "only the truck's own body";
    splash->OnOverlapBegin2D(body);
    splash->OnOverlapBegin2D(body);
    EXPECT_EQ(splash->splashes(), 1);
    EXPECT_EQ(Plays("splash"), 1);
    Frames(70);
    splash->OnOverlapBegin2D(body);
    EXPECT_EQ(Plays("splash"), 2);
}

// Every button of the level's panels clicks, also in the pause menu, where the listener is
// paused: the click plays through the pause and its carrier goes when it is done.
TEST_F(LevelEffectsTest, ButtonsClickThroughThePause) {
    Enter({});
    Frames(2);
    pause()->Pausing();
    Frames(1);
    SceneObject* settings = SceneObject::Find("SettingsButton");
    ASSERT_NE(settings, nullptr);
    settings->GetComponent<Button>()->onClick.Invoke();
    ASSERT_EQ(Plays("button"), 1);
    EXPECT_TRUE(audio->paused());
    EXPECT_TRUE(audio->IsActive(LastPlay("button")->voice));
    EXPECT_NE(SceneObject::Find("ButtonSound"), nullptr);
    Frames(20);
    EXPECT_FALSE(audio->IsActive(LastPlay("button")->voice)) << "played to its end";
    EXPECT_EQ(SceneObject::Find("ButtonSound"), nullptr);
}

}  // namespace
}  // namespace gpr::testing
