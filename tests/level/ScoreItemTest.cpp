#include "level/ScoreItem.h"

#include "LevelFixture.h"
#include "app/content/TerrainContent.h"
#include "level/Tags.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace gpr::testing {
namespace {

class ScoreItemTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        RegisterTerrainContent(engine);
        save::keys::SfxVolume.Set(0.8f);
    }
    ScoreItem* Place(const char* templ, Vector3 at) {
        return Instantiate(*engine.FindTemplate(templ), at)->GetComponent<ScoreItem>();
    }
    Collider2D& Sensor() const {
        return *SceneObject::FindFirstWithTag(kPickupSensorTag)->GetComponent<BoxCollider2D>();
    }
};

// The truck's pickup collider collects a coin (its value counts once, whichever of the
// truck's colliders overlap it) and a fuel item (no count); the picture of both floats up and
// fades out while the trigger stays where the item was, a coin with the coin sound, a fuel can
// with a sound of its own, swelling and throwing sparks.
TEST_F(ScoreItemTest, TheTruckCollectsCoinsAndFuel) {
    struct Case {
        const char* templ;
        int counted;
        const char* sound;
        const char* notSound;
        bool pops;
    };
    for (Case c :
         {Case{"Coin", 100, "coin", "fuel", false}, Case{"Fuel", 0, "fuel", "coin", true}}) {
        SCOPED_TRACE(c.templ);
        audio->ClearPlays();
        ScoreItem* item = nullptr;
        Enter({.build = [&](LevelUi&) { item = Place(c.templ, {0.3f, 1.3f, 0}); }});
        Ref<ScoreItem> ref(item);
        const float scale = item->sprite->transform().lossyScale().x;
        Frames(1);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(item->fading());
        EXPECT_EQ(ScoreItem::CoinCollectedTemp, c.counted);
        EXPECT_EQ(gm()->coinTally(), c.counted);
        EXPECT_EQ(Plays(c.sound), 1);
        EXPECT_EQ(Plays(c.notSound), 0);
        EXPECT_EQ(item->pickupBurst && item->pickupBurst->isPlaying(), c.pops);
        EXPECT_NE(SceneObject::Find("ScorePop"), nullptr) << "a pop where it was taken";
        const Vector3 at = item->transform().position();
        float y = item->sprite->transform().position().y;
        float alpha = item->sprite->color.a;
        Frames(6);  // 0.1 s: 1.61 units up, 0.23 alpha down
        EXPECT_NEAR(item->sprite->transform().position().y - y, 1.61f, 0.05f);
        EXPECT_EQ(item->transform().position(), at);
        EXPECT_NEAR(alpha - item->sprite->color.a, 0.23f, 0.01f);
        if (c.pops) {
            EXPECT_GT(item->sprite->transform().lossyScale().x, scale * 1.2f);
        } else {
            EXPECT_FLOAT_EQ(item->sprite->transform().lossyScale().x, scale);
        }
        Frames(24);  // gone after about 1 / 2.3 s
        EXPECT_FALSE(ref);
    }
}

// A broken truck collects nothing: no count, no sound, the item stays.
TEST_F(ScoreItemTest, ABrokenTruckCollectsNothing) {
    ScoreItem* coin = nullptr;
    Enter({});
    Frames(2);
    car()->Breakeuy();
    coin = Place("Coin", {300, 30, 0});
    Frames(1);
    coin->OnOverlapBegin2D(Sensor());
    Frames(40);
    EXPECT_FALSE(coin->fading());
    EXPECT_EQ(ScoreItem::CoinCollectedTemp, 0);
    EXPECT_EQ(gm()->coinTally(), 0);
    EXPECT_EQ(Plays("coin"), 0);
    EXPECT_NE(SceneObject::Find("Coin(Clone)"), nullptr);
}

// Only the truck's pickup collider collects.
TEST_F(ScoreItemTest, OnlyThePickupColliderCollects) {
    Enter({});
    Frames(2);
    ScoreItem* coin = Place("Coin", {300, 30, 0});
    Frames(1);
    coin->OnOverlapBegin2D(*car()->sceneObject().GetComponent<Collider2D>());
    EXPECT_FALSE(coin->fading());
    EXPECT_EQ(ScoreItem::CoinCollectedTemp, 0);
}

// Every score item's start resets the shared count, as a clone placed during the run does.
TEST_F(ScoreItemTest, AScoreItemStartingResetsTheSharedCount) {
    Enter({});
    Frames(2);
    ScoreItem* coin = Place("Coin", {300, 30, 0});
    Frames(1);
    coin->OnOverlapBegin2D(Sensor());
    coin->OnOverlapBegin2D(Sensor());  // fading, touched again: counts and sounds again
    EXPECT_EQ(ScoreItem::CoinCollectedTemp, 200);
    EXPECT_EQ(Plays("coin"), 2);
    Place("Fuel", {400, 30, 0});
    Frames(1);
    EXPECT_EQ(ScoreItem::CoinCollectedTemp, 0);
    EXPECT_EQ(gm()->coinTally(), 100);
}

}  // namespace
}  // namespace gpr::testing
