/*
 * Builds a carousel panel that shows one item large in the middle, with smaller pictures to its
 * left and right. The pictures, animator, sound source, lock and offer are created on the overlay
 * and handed to a single ItemSelect, which holds the panel's state. The three buttons keep nothing
 * themselves and only call that component.
 */
#include "app/content/menu/MenuViews.h"

#include "app/content/ContentSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Animator.h"

namespace gpr::menu_views {

// A one-item carousel panel of a kind.
ItemSelect* BuildCarousel(SceneObject& overlay, const std::string& prefix, ItemType type,
                          const ShopItems& items,
                          const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable) {
    auto* carousel = overlay.AddComponent<ItemSelect>();
    carousel->itemType = type;
    // When the shop data is not usable, icons and prices stay as ItemSelect constructs them, but
    // the rest of the panel is still built.
    if (usable) {
        carousel->itemIcons = sprites;
        carousel->itemsPrice = items.prices;
    }
    carousel->prevItemImage =
        IconImage(overlay, prefix + "PrevImage", nullptr, {0.5f, 0.5f}, {-300, 30}, {180, 120});
    carousel->nextItemImage =
        IconImage(overlay, prefix + "NextImage", nullptr, {0.5f, 0.5f}, {300, 30}, {180, 120});
    Image* current =
        IconImage(overlay, prefix + "CurrentImage", nullptr, {0.5f, 0.5f}, {0, 30}, {340, 210});
    // Pictures of trucks and levels are wide: shown whole, never stretched.
    for (Image* img : {carousel->prevItemImage.get(), carousel->nextItemImage.get(), current})
        img->preserveAspect = true;
    carousel->currentItemImage = current;
    auto* animator = current->sceneObject().AddComponent<Animator>();
    // Unscaled time keeps the slide's speed independent of the game's time scale.
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    // The idle clip has no tracks, so it animates nothing.
    AnimationClip idle;
    idle.name = "Idle";
    animator->AddState("Idle", idle);
    for (const char* state : {"Next", "Prev"}) {
        AnimationClip clip;
        clip.name = state;
        clip.length = 0.25f;
        // "Next" starts 40 units to the right and "Prev" 40 to the left; both slide to x 0, where
        // the current picture was placed, while alpha rises from 0.3 to 1 in 0.25 seconds.
        const float from = std::string(state) == "Next" ? 40.0f : -40.0f;
        clip.Track(AnimatedProperty::PositionX, {{0, from}, {0.25f, 0}})
            .Track(AnimatedProperty::Alpha, {{0, 0.3f}, {0.25f, 1}});
        animator->AddState(state, clip);
    }
    carousel->currentAnimator = animator;
    auto* audio = overlay.AddComponent<AudioSource>();
    audio->playOnCreate = false;
    carousel->audioSource = audio;
    carousel->okClip = LoadContentSound("sounds/click_ok.wav");
    carousel->errorClip = LoadContentSound("sounds/click_error.wav");
    carousel->lockIcon = &IconImage(overlay, prefix + "LockIcon", UiSprites::Icon(UiIcon::Lock, 96),
                                    {0.5f, 0.5f}, {80, 110}, {60, 60})
                              ->sceneObject();
    carousel->shopOffer = ShopOffer(overlay, prefix + "Offer");
    // The click callbacks share this Ref and test it first, so a click does nothing once the
    // component is gone.
    Ref<ItemSelect> ref(carousel);
    MakeButton(
        overlay, prefix + "NextButton", "NEXT", {0.5f, 0.5f}, {300, -120}, {200, 64},
        [ref] {
            if (ref)
                ref->NextCar();
        },
        UiIcon::ArrowRight);
    MakeButton(
        overlay, prefix + "BuyButton", "BUY", {0.5f, 0.5f}, {-300, -120}, {200, 64},
        [ref] {
            if (ref)
                ref->Buy();
        },
        UiIcon::Coin, kGreen);
    MakeButton(
        overlay, prefix + "SelectButton", "SELECT", {0.5f, 0.5f}, {0, -120}, {220, 64},
        [ref] {
            if (ref)
                ref->SelectCurrent();
        },
        UiIcon::Check, kGreen);
    return carousel;
}

}  // namespace gpr::menu_views
