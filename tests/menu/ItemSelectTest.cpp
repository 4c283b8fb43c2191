/*
 * Exercises the carousel that shows one item at a time with its neighbours, for cars and for
 * levels. A test writes the saved keys, builds a carousel and runs frames so that it starts from
 * the stored id; it then steps, buys or confirms and reads back images, sounds, keys and the
 * active scene. Keys that decide the starting item must be set before those frames. Ownership can
 * change later, since buying and confirming look at it again. Level tests also run frames after a
 * confirmation, because the new scene is not active at once.
 */
#include "menu/ItemSelect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "RecordingStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSprites.h"
#include "save/PrefKeys.h"

namespace gpr::testing {
namespace {

using Strings = std::vector<std::string>;

// Holds the icons and clips that a carousel is given, so tests can compare the very same sprites
// and clips with what it shows and plays.
class ItemSelectTest : public MenuTest {
  protected:
    ItemSelectTest() {
        EnterEmptyMenu();
        for (UiIcon icon : {UiIcon::Star, UiIcon::Coin, UiIcon::Play, UiIcon::Check})
            icons.push_back(UiSprites::Icon(icon, 32));
        // Both clips are silent and last 10 ms: 441 samples, one channel, at 44100 per second.
        // Tests tell them apart by identity, not by sound.
        ok = AudioClip::Create("ok", std::vector<int16_t>(441, 0), 1, 44100);
        error = AudioClip::Create("error", std::vector<int16_t>(441, 0), 1, 44100);
    }

    // A carousel of count items (prices 0, 100, 200, …), not started yet.
    ItemSelect* MakeCarousel(ItemType type, size_t count) {
        // The count may be at most 4, the number of icons made in the constructor; a larger one
        // would copy past their end.
        SceneObject& root = Ui("Carousel");
        auto* s = root.AddComponent<ItemSelect>();
        s->itemType = type;
        s->itemIcons.assign(icons.begin(), icons.begin() + static_cast<long>(count));
        for (size_t i = 0; i < count; ++i)
            s->itemsPrice.push_back(static_cast<int>(i) * 100);
        s->currentItemImage = Ui("Current", &root).AddComponent<Image>();
        s->prevItemImage = Ui("Prev", &root).AddComponent<Image>();
        s->nextItemImage = Ui("Next", &root).AddComponent<Image>();
        // The animator sits on the current image and needs the states by these names, since the
        // step tests read "Next" and "Prev" back from it.
        auto* animator = s->currentItemImage->sceneObject().AddComponent<Animator>();
        animator->AddState("Idle", AnimationClip{});
        animator->AddState("Next", AnimationClip{});
        animator->AddState("Prev", AnimationClip{});
        s->currentAnimator = animator;
        auto* audio = root.AddComponent<AudioSource>();
        audio->playOnCreate = false;
        s->audioSource = audio;
        s->okClip = ok;
        s->errorClip = error;
        s->shopOffer = &Ui("Offer", &root);
        s->shopOffer->SetActive(false);
        s->lockIcon = &Ui("Lock", &root);
        // Like the carousel, this menu hangs outside root, so it can be shown after root is
        // deactivated. A test that builds several carousels destroys it separately.
        s->nextMen = &Ui("NextMenu");
        s->nextMen->SetActive(false);
        return s;
    }

    std::vector<std::shared_ptr<Sprite>> icons;
    AudioClipRef ok;
    AudioClipRef error;
};

TEST_F(ItemSelectTest, StartShowsTheStoredItemHeldInsideTheListAndLeavesTheStoreAlone) {
    struct Case {
        std::optional<int> stored;
        int shown;
    };
    // With four items the ids run from 0 to 3, so a stored 9 shows item 3 and a stored -3 shows
    // item 0.
    for (const Case& c : {Case{std::nullopt, 0}, Case{2, 2}, Case{3, 3}, Case{9, 3}, Case{-3, 0}}) {
        // The -100 only labels the case without a stored id in the failure trace.
        SCOPED_TRACE(c.stored.value_or(-100));
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.stored)
            save::keys::CarID.Set(*c.stored);
        save::keys::CarOwned(2).Set(save::kOwned);
        ItemSelect* s = MakeCarousel(ItemType::Car, 4);
        Frames();
        EXPECT_EQ(s->id, c.shown);
        EXPECT_TRUE(s->canAnim);
        EXPECT_EQ(s->currentItemImage->sprite, icons[static_cast<size_t>(c.shown)]);
        // The first item has no left neighbour and the last has no right one. The empty side loses
        // its sprite, and its alpha drops to 0.
        EXPECT_EQ(s->prevItemImage->sprite,
                  c.shown > 0 ? icons[static_cast<size_t>(c.shown - 1)] : nullptr);
        EXPECT_EQ(s->prevItemImage->color.a, c.shown > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(s->nextItemImage->sprite,
                  c.shown < 3 ? icons[static_cast<size_t>(c.shown + 1)] : nullptr);
        // Car 0 is always owned.
        EXPECT_EQ(s->lockIcon->activeSelf(), c.shown != 2 && c.shown != 0);
        // Nothing is stored until a step stores it.
        EXPECT_EQ(save::keys::CarID.Exists(), c.stored.has_value());
        // An id outside the list is corrected for display only: the stored 9 is still 9 after the
        // start.
        if (c.stored) {
            EXPECT_EQ(save::keys::CarID.Get(), *c.stored);
        }
        DestroyNow(s->nextMen.get());
        DestroyNow(&s->sceneObject());
    }
}

TEST_F(ItemSelectTest, StepsAdvanceAnimateAlternatelyAndStopAtTheLastItem) {
    ItemSelect* s = MakeCarousel(ItemType::Level, 3);
    Frames();
    s->NextCar();
    EXPECT_EQ(s->id, 1);
    EXPECT_EQ(save::keys::LevelID.Get(), 1);
    // The two states take turns from step to step and do not name a direction: both calls move
    // forward, yet the second one ends in "Prev".
    EXPECT_EQ(s->currentAnimator->currentState(), "Next");
    EXPECT_EQ(s->audioSource->clip, ok);
    EXPECT_EQ(s->prevItemImage->sprite, icons[0]);
    EXPECT_EQ(s->prevItemImage->color.a, 1.0f);
    s->NextCar();
    EXPECT_EQ(s->id, 2);
    EXPECT_EQ(s->currentAnimator->currentState(), "Prev");
    EXPECT_EQ(s->nextItemImage->sprite, nullptr);
    EXPECT_EQ(s->nextItemImage->color.a, 0.0f);
    // At the end: no step, no sound, the next image stays empty; the item is stored again.
    s->audioSource->clip = nullptr;
    // The stored id is made wrong here, so reading 2 at the end proves that the refused step wrote
    // it again.
    save::keys::LevelID.Set(0);
    s->NextCar();
    EXPECT_EQ(s->id, 2);
    EXPECT_EQ(s->audioSource->clip, nullptr);
    EXPECT_EQ(s->currentAnimator->currentState(), "Prev");
    EXPECT_EQ(s->nextItemImage->sprite, nullptr);
    EXPECT_EQ(s->nextItemImage->color.a, 0.0f);
    EXPECT_EQ(save::keys::LevelID.Get(), 2);
}

// The only item is both first and last, so a step changes nothing and both sides stay empty.
TEST_F(ItemSelectTest, ASingleItemCarouselShowsNoNeighbours) {
    ItemSelect* s = MakeCarousel(ItemType::Car, 1);
    Frames();
    s->NextCar();
    EXPECT_EQ(s->id, 0);
    EXPECT_EQ(s->currentItemImage->sprite, icons[0]);
    for (Image* side : {s->prevItemImage.get(), s->nextItemImage.get()}) {
        EXPECT_EQ(side->sprite, nullptr);
        EXPECT_EQ(side->color.a, 0.0f);
    }
}

TEST_F(ItemSelectTest, BuyPaysForTheShownItemOnceAndOnlyWithEnoughCoins) {
    struct Case {
        const char* what;
        int shown;
        int price;
        std::optional<int> coins;
        bool ownedBefore;
        // Can be smaller than the four icons, which gives a shown item that has no price.
        size_t prices;  // entries of itemsPrice
        std::optional<int> coinsAfter;
        bool ownedAfter;
        bool offer;
    };
    // Price 0 with no stored balance is still a purchase, and it leaves a balance key holding 0.
    // An item without a price can be neither bought nor offered, even with 500 coins.
    const std::vector<Case> cases = {
        {"price 0 at balance 0", 2, 0, std::nullopt, false, 4, 0, true, false},
        {"enough", 2, 200, 250, false, 4, 50, true, false},
        {"too few", 3, 300, 299, false, 4, 299, false, true},
        {"owned already", 1, 100, 500, true, 4, 500, true, false},
        {"car 0 is owned from the start", 0, 100, 500, false, 4, 500, true, false},
        {"outside the prices", 3, 300, 500, false, 2, 500, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings writes;
        Prefs::SetStore(std::make_unique<RecordingStore>(writes));
        save::keys::CarID.Set(c.shown);
        if (c.coins)
            save::keys::Coins.Set(*c.coins);
        if (c.ownedBefore)
            save::keys::CarOwned(c.shown).Set(save::kOwned);
        ItemSelect* s = MakeCarousel(ItemType::Car, 4);
        // The price is set before the list is shortened: in the last case item 3 is shown and only
        // two entries remain, so index 3 would no longer exist afterwards.
        s->itemsPrice[static_cast<size_t>(c.shown)] = c.price;
        s->itemsPrice.resize(c.prices);
        Frames();
        // Drops the writes made during setup, so the list holds only those of Buy.
        writes.clear();
        s->Buy();
        EXPECT_EQ(save::keys::Coins.Exists(), c.coinsAfter.has_value());
        if (c.coinsAfter) {
            EXPECT_EQ(save::keys::Coins.Get(), *c.coinsAfter);
        }
        EXPECT_EQ(save::IsCarOwned(c.shown), c.ownedAfter);
        EXPECT_EQ(s->shopOffer->activeSelf(), c.offer);
        EXPECT_EQ(s->lockIcon->activeSelf(), !c.ownedAfter);
        // Owned with a changed balance means that a purchase took place. An absent balance differs
        // from 0, so the free purchase counts as well, while an item owned before keeps its 500
        // and must cause no write.
        if (c.ownedAfter && c.coinsAfter != c.coins) {
            // The brackets mark one commit around both keys, with the ownership written before the
            // coins.
            EXPECT_EQ(writes, (Strings{"[", "Car" + std::to_string(c.shown), "Coins", "]"}));
        } else
            EXPECT_TRUE(writes.empty());
        DestroyNow(s->nextMen.get());
        DestroyNow(&s->sceneObject());
    }
}

TEST_F(ItemSelectTest, ConfirmingAnItemNotOwnedOnlyPlaysTheErrorClip) {
    ItemSelect* s = MakeCarousel(ItemType::Level, 3);
    Frames();
    // Two steps lead from item 0 to item 2, which has not been bought.
    s->NextCar();
    s->NextCar();
    s->SelectCurrent();
    EXPECT_EQ(s->audioSource->clip, error);
    EXPECT_TRUE(s->sceneObject().activeSelf());
    EXPECT_FALSE(save::keys::SelectedLevel.Exists());
    // The key is written behind the carousel's back and no frame follows, so SelectCurrent has to
    // check ownership when it is called.
    save::keys::LevelOwned(2).Set(save::kOwned);
    s->SelectCurrent();
    EXPECT_FALSE(s->sceneObject().activeSelf());
    EXPECT_TRUE(s->nextMen->activeSelf());
    EXPECT_EQ(save::keys::SelectedLevel.Get(), 2);
}

// Levels the player can play are the carousel's owned ones: level 1, the ones opened by play,
// and the ones bought, which the purchase opens.
TEST_F(ItemSelectTest, ALevelBoughtOpensAndALevelOpenedByPlayNeedsNoPurchase) {
    save::keys::Coins.Set(500);
    save::keys::LevelProgress(3).Set(save::kCompleted);
    // The stored id makes the carousel open at level 2, priced at 200, so the purchase takes 500
    // coins down to 300.
    save::keys::LevelID.Set(2);
    ItemSelect* s = MakeCarousel(ItemType::Level, 4);
    Frames();
    EXPECT_TRUE(s->lockIcon->activeSelf());
    s->Buy();
    EXPECT_EQ(save::keys::Coins.Get(), 300);
    EXPECT_EQ(save::keys::LevelOwned(2).Get(), save::kOwned);
    EXPECT_EQ(save::keys::LevelProgress(2).Get(), save::kUnlocked);
    EXPECT_FALSE(s->lockIcon->activeSelf());
    // Level 3 is completed but was never bought. The lock stays off after the step, since progress
    // alone makes a level playable.
    s->NextCar();
    EXPECT_FALSE(s->lockIcon->activeSelf());
    // Level 3 costs 300, exactly the coins left. The unchanged balance therefore shows that no
    // charge was made, not that money was short.
    s->Buy();
    EXPECT_EQ(save::keys::Coins.Get(), 300);
    EXPECT_FALSE(save::keys::LevelOwned(3).Exists());
    EXPECT_EQ(save::keys::LevelProgress(3).Get(), save::kCompleted);
    s->SelectLevel(3);
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level3");
}

TEST_F(ItemSelectTest, LevelStartsNeedALevelSceneAndForSelectLevelOwnership) {
    struct Case {
        const char* what;
        bool first;  // SelectFirstLevel, else SelectLevel
        int level;
        bool owned;
        ItemType type;
        const char* scene;  // active scene afterwards
    };
    // Levels 0 and 11 are refused even when owned, because they name no scene. Only
    // SelectFirstLevel skips the ownership check, and it still needs a valid level.
    const std::vector<Case> cases = {
        {"owned level 3", false, 3, true, ItemType::Level, "Level3"},
        {"level 3 not owned", false, 3, false, ItemType::Level, "Menu"},
        {"level 0 names no scene", false, 0, true, ItemType::Level, "Menu"},
        {"level 11 names no scene", false, 11, true, ItemType::Level, "Menu"},
        {"a car carousel starts nothing", false, 3, true, ItemType::Car, "Menu"},
        {"first level without ownership", true, 1, false, ItemType::Level, "Level1"},
        {"first level 0", true, 0, true, ItemType::Level, "Menu"},
        {"first level 11", true, 11, false, ItemType::Level, "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::SetStore(MakeMemoryPrefsStore());
        // An earlier case may have left a level scene active. Loading the menu again replaces that
        // scene, so a new canvas is made for the next carousel.
        engine.LoadSceneNow("Menu");
        canvas = &CreateCanvas("TestCanvas")->sceneObject();
        if (c.owned)
            save::keys::LevelOwned(c.level).Set(save::kOwned);
        // Three items have ids 0 to 2, yet level 3 can start: SelectLevel goes by its argument and
        // not by the list.
        ItemSelect* s = MakeCarousel(c.type, 3);
        Frames();
        if (c.first)
            s->SelectFirstLevel(c.level);
        else
            s->SelectLevel(c.level);
        // The expected scene also gives the other results: any name but "Menu" means that the
        // carousel closes and the level is stored.
        const bool starts = std::string(c.scene) != "Menu";
        EXPECT_EQ(s->sceneObject().activeSelf(), !starts);
        EXPECT_EQ(save::keys::SelectedLevel.Exists(), starts);
        if (starts) {
            EXPECT_EQ(save::keys::SelectedLevel.Get(), c.level);
        }
        // Frames run for refused starts too, so a scene load requested by mistake would be
        // noticed.
        Frames(3);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
    }
}

}  // namespace
}  // namespace gpr::testing
