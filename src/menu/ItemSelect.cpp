#include "menu/ItemSelect.h"

#include <algorithm>
#include <string>

#include "menu/Purchase.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace gpr {

namespace {

void ShowSprite(Image* image, const std::shared_ptr<Sprite>& sprite) {
    if (image != nullptr)
        image->sprite = sprite;
}

}  // namespace

const save::IntKey& ItemSelect::ShownKey() const {
    return itemType == ItemType::Car ? save::keys::CarID : save::keys::LevelID;
}

save::IntKey ItemSelect::OwnedKey(int index) const {
    return itemType == ItemType::Car ? save::keys::CarOwned(index) : save::keys::LevelOwned(index);
}

bool ItemSelect::Owned(int index) const {
    if (itemType == ItemType::Car)
        return save::IsCarOwned(index);
    // A level that can be played needs no purchase.
    if (index >= 1 && index <= save::kLevelCount)
        return save::IsLevelOpen(index);
    return index >= 0 && OwnedKey(index).Get() == save::kOwned;
}

void ItemSelect::Start() {
    // A stored item outside the list (another menu's list, an old or damaged store) is held
    // inside it; the store keeps its value until a step writes one.
    const int count = static_cast<int>(itemIcons.size());
    // With five icons a stored 7 opens on 4 and a stored -2 on 0. The empty list is handled apart
    // because clamp needs a low bound not above the high one.
    id = count > 0 ? std::clamp(ShownKey().Get(), 0, count - 1) : 0;
    canAnim = true;
    ShowItem();
}

void ItemSelect::ShowItem() {
    const int count = static_cast<int>(itemIcons.size());
    if (count > 0) {
        ShowSprite(currentItemImage.get(), itemIcons[static_cast<size_t>(id)]);
        if (id < count - 1) {
            // Made opaque first; the id > 0 test below clears it again on the first item, so this
            // order matters.
            if (prevItemImage)
                prevItemImage->color = Color(1, 1, 1, 1);
            ShowSprite(nextItemImage.get(), itemIcons[static_cast<size_t>(id + 1)]);
        } else {
            ShowSprite(nextItemImage.get(), nullptr);
            if (nextItemImage)
                nextItemImage->color = Color::clear();
        }
        if (id > 0) {
            // Opaque again after an item that had no previous one (a two-item carousel).
            ShowSprite(prevItemImage.get(), itemIcons[static_cast<size_t>(id - 1)]);
            if (prevItemImage)
                prevItemImage->color = Color(1, 1, 1, 1);
        } else if (prevItemImage) {
            // No previous item: nothing to show, fully transparent.
            prevItemImage->sprite = nullptr;
            prevItemImage->color = Color::clear();
        }
    }
    if (lockIcon)
        lockIcon->SetActive(!Owned(id));
}

void ItemSelect::NextCar() {
    const int count = static_cast<int>(itemIcons.size());
    if (id < count - 1) {
        ++id;
        if (canAnim)
            Animate();
        PlayClip(okClip);
    }
    ShowItem();
    // Saved even when no step was taken, so a press on the last item also replaces a stored number
    // that Start had clamped.
    ShownKey().Set(id);
}

void ItemSelect::Animate() {
    // The states alternate by step, not by direction: starting from false, the first step plays
    // "Next", the second "Prev".
    const bool was = animaState;
    animaState = !animaState;
    if (currentAnimator)
        currentAnimator->CrossFade(was ? "Prev" : "Next", 0.003f, -1);
}

void ItemSelect::PlayClip(const AudioClipRef& clip) {
    if (!audioSource)
        return;
    audioSource->clip = clip;
    audioSource->Play();
}

void ItemSelect::Buy() {
    if (Owned(id) || id < 0 || id >= static_cast<int>(itemsPrice.size()))
        return;
    const int price = itemsPrice[static_cast<size_t>(id)];
    int balance = 0;
    const PurchaseResult bought = itemType == ItemType::Level
                                      ? PurchaseLevel(id, price, balance)
                                      : Purchase(OwnedKey(id), price, balance);
    if (bought != PurchaseResult::Bought) {
        if (shopOffer)
            shopOffer->SetActive(true);
        return;
    }
    if (lockIcon)
        lockIcon->SetActive(false);
}

void ItemSelect::SelectCurrent() {
    if (!Owned(id)) {
        PlayClip(errorClip);
        return;
    }
    sceneObject().SetActive(false);
    if (nextMen)
        nextMen->SetActive(true);
    (itemType == ItemType::Level ? save::keys::SelectedLevel : save::keys::SelectedCar).Set(id);
}

namespace {

// A level scene that is registered and reads cleanly; anything else would leave the player on an
// emptied menu.
bool LevelStartable(int level) {
    const std::string name = "Level" + std::to_string(level);
    return Engine::Current().HasScene(name) && Engine::Current().SceneLoadable(name);
}

}  // namespace

void ItemSelect::SelectStage() {
    sceneObject().SetActive(false);
}

void ItemSelect::StartLevel(int level) {
    SceneManager::LoadSceneAsync("Level" + std::to_string(level));
}

void ItemSelect::SelectLevel(int name) {
    // A number that names no level scene would leave the player on an emptied menu.
    if (itemType != ItemType::Level || name < 0 || !Owned(name) || !LevelStartable(name))
        return;
    sceneObject().SetActive(false);
    save::keys::SelectedLevel.Set(name);
    StartLevel(save::keys::SelectedLevel.Get());
}

void ItemSelect::SelectFirstLevel(int name) {
    if (itemType != ItemType::Level || name < 0 || !LevelStartable(name))
        return;
    sceneObject().SetActive(false);
    save::keys::SelectedLevel.Set(name);
    StartLevel(name);
}

void ItemSelect::SelectCar(int carId) {
    save::keys::SelectedCar.Set(carId);
}

}  // namespace gpr
