// Trigger and collision components of a level: the truck's crash sensors, water, slow-motion
// zones, the wheel-dust ground sensors, the finish, obstacle cars and the driver's impact
// sounds. Each tests the other object's tag: "Ground", "CarCol", "Finish", "Water", "Slow",
// "Player". Sounds play at "SfxVolume"; impact sounds at pitch = the time scale.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace gpr {

class AudioSource;
class CarController;
class GameManager;
class Rigidbody2D;
class SmoothFollow2D;

// The level's crash sensor on the driver: "Ground" or "CarCol" is a crash (and the sensor
// goes), "Finish" the finish.
class DeadTrigger : public Component {
  public:
    Ref<GameManager> manager;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    bool HearsTriggersFrom(const GameObject& other) const override;
};

// Crash sensor without level rules: touching "Ground" or "CarCol" breaks the truck.
class DeadMenu : public Component {
  public:
    Ref<CarController> carController;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    bool HearsTriggersFrom(const GameObject& other) const override;
};

// Water: the truck and driver float up, the camera stops, and 0.1 s later it is a crash.
// Leaving the water restores gravity. Only element 0 of each list is used.
class WaterImpact : public Component {
  public:
    bool enter = false;  // inside water
    Ref<GameManager> gameManager;
    std::vector<Ref<Rigidbody2D>> car;     // the truck's bodies
    std::vector<Ref<Rigidbody2D>> Driver;  // the driver's bodies
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    bool HearsTriggersFrom(const GameObject& other) const override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    Sequence Drown();
};

// Slow-motion zones ("Slow"): time scale 0.2 inside, 1 on leaving, with a sound each way.
// The scene's single instance; others read enter.
class SlowMotion : public Component {
  public:
    bool enter = false;  // slow motion on
    AudioClipRef slowIn;
    AudioClipRef slowOut;
    void OnTriggerEnter2D(Collider2D& other) override;
    bool HearsTriggersFrom(const GameObject& other) const override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    void PlayOnNewCarrier(const AudioClipRef& clip);
    Ref<AudioSource> audioSource;
    Ref<GameObject> sound;
};

// Rear-wheel dust switch: dust only while the wheel touches "Ground". It sits on the wheel and
// reads the wheel's own contacts with the ground.
class DirtTrigger : public Component {
  public:
    Ref<CarController> carController;
    bool enter = false;  // touching ground
    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void OnCollisionExit2D(Collision2D& collision) override;
};

// Front-wheel dust switch.
class DirtTriggerFr : public Component {
  public:
    Ref<CarController> carController;
    bool enter = false;
    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void OnCollisionExit2D(Collision2D& collision) override;
};

// A finish reacting to 3D triggers: "Player" shows finishMenu and freezes time.
class FinishTrigger : public Component {
  public:
    Ref<GameObject> finishMenu;
    void OnTriggerEnter(Collider& other) override;
};

// On obstacle cars: a random impact sound when the truck ("Player") hits; the contact after a
// sound only re-arms it 0.5 s later.
class CarColTrigger : public Component {
  public:
    std::vector<AudioClipRef> sndCar;  // not empty
    bool activeCol = false;            // the next contact sounds
    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;

  private:
    Sequence Rearm();
    Ref<AudioSource> audioSource;
    Ref<GameObject> sound;
};

// On obstacle cars: the first contact after a crash report sounds a crash, clears the report
// flag and removes the car 2 s later.
class CarCrush : public Component {
  public:
    Ref<GameManager> manager;
    std::vector<AudioClipRef> carCrush;  // not empty
    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;

  private:
    Sequence Remove();
};

// On the driver: a random sound (and, in a level, a camera shake) when it hits "Ground" or
// "CarCol"; the contact after a sound only re-arms it 0.2 s later.
class DriverSound : public Component {
  public:
    Ref<SmoothFollow2D> camShake;
    std::vector<AudioClipRef> Drvsound;  // not empty
    bool activeCol = false;
    bool Menu = false;  // placed in the menu scene: no shake
    void Start() override;
    void OnCollisionEnter2D(Collision2D& collision) override;

  private:
    Sequence Rearm();
};

// A pickup reacting to 3D triggers: any trigger removes it.
class Coin : public Component {
  public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace gpr
