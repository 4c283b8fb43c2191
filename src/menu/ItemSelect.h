// A one-item carousel of cars or levels: current, previous and next picture, a step forward,
// purchase, confirmation and level start. Its item is "CarID" (cars, shared with the car
// chooser) or "LevelID" (levels); ownership is "Car" + id or "Level" + id. Car 0 is always
// owned, and so is every level that can be played (a level bought also opens for play).
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "save/PrefKeys.h"

namespace gpr {

class Animator;
class AudioSource;
class Image;
class Sprite;

enum class ItemType { Level = 0, Car = 1 };

class ItemSelect : public Component {
  public:
    ItemType itemType = ItemType::Car;
    std::vector<std::shared_ptr<Sprite>> itemIcons;
    Ref<Image> currentItemImage;
    Ref<Image> prevItemImage;
    Ref<Image> nextItemImage;
    Ref<Animator> currentAnimator;
    Ref<AudioSource> audioSource;
    AudioClipRef okClip;
    AudioClipRef errorClip;
    Ref<SceneObject> shopOffer;
    Ref<SceneObject> lockIcon;
    Ref<SceneObject> nextMen;
    int id = 0;
    bool canAnim = false;
    bool animaState = false;
    std::vector<int> itemsPrice;

    // Opens on the stored item (held inside the icon list) and shows it.
    void Start() override;
    // One step forward; the last item stays.
    void NextCar();
    void Buy();
    void SelectCurrent();
    void SelectStage();
    // Levels only: starts level name when it is owned and names a level scene.
    void SelectLevel(int name);
    // Levels only: starts level name without the ownership test, when it names a level scene.
    void SelectFirstLevel(int name);
    void SelectCar(int carId);

  private:
    const save::IntKey& ShownKey() const;
    save::IntKey OwnedKey(int index) const;
    bool Owned(int index) const;
    void ShowItem();
    void Animate();
    void PlayClip(const AudioClipRef& clip);
    void StartLevel(int level);
};

}  // namespace gpr
