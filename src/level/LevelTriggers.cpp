/*
 * Turns physics callbacks into level events: a crash or finish reported to the game manager,
 * floating in water, slow motion, wheel dust and impact sounds. References to the manager, truck
 * or camera are looked up in Start and tested before use, so a scene without one still runs. Where
 * HearsTriggersFrom is overridden, it names the tags the component accepts. Delayed steps run as
 * coroutines. The time scale is shared: slow-motion zones and the finish set it, and impact sounds
 * take their pitch from it.
 */
#include "level/Coin.h"
#include "level/CrashSensors.h"
#include "level/DriverSound.h"
#include "level/FinishTrigger.h"
#include "level/ObstacleCarSounds.h"
#include "level/SlowMotion.h"
#include "level/WaterImpact.h"
#include "level/WheelDust.h"

#include "level/GameManager.h"
#include "level/Tags.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundCarrier.h"
#include "platform/math/Random.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

namespace {

bool IsGroundOrCar(const GameObject& go) {
    return go.CompareTag(kGroundTag) || go.CompareTag(kObstacleCarTag);
}

// A clip picked uniformly from the list; null for an empty list.
AudioClipRef PickClip(const std::vector<AudioClipRef>& clips) {
    if (clips.empty())
        return nullptr;
    // The upper bound has to be exclusive for the index to stay inside the list: with three clips,
    // Range(0, 3) must give 0, 1 or 2.
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}

float SfxVolume() {
    return save::keys::SfxVolume.Get();
}

}  // namespace

// ---- crash sensors ---------------------------------------------------------------------------

void DeadTrigger::Start() {
    manager = FindObjectOfType<GameManager>();
}

bool DeadTrigger::HearsTriggersFrom(const GameObject& other) const {
    return IsGroundOrCar(other) || other.CompareTag(kFinishTag);
}

void DeadTrigger::OnTriggerEnter2D(Collider2D& other) {
    if (IsGroundOrCar(other.gameObject())) {
        if (manager)
            manager->StartDead();
        // The sensor goes even when no manager was found. A finish contact below leaves it in
        // place, so it can still report a crash.
        Destroy(&gameObject());
    }
    if (other.gameObject().CompareTag(kFinishTag) && manager)
        manager->Finish();
}

void DeadMenu::Start() {
    carController = FindObjectOfType<CarController>();
}

bool DeadMenu::HearsTriggersFrom(const GameObject& other) const {
    return IsGroundOrCar(other);
}

void DeadMenu::OnTriggerEnter2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    if (carController)
        carController->Breakeuy();
    Destroy(&gameObject());
}

// ---- water -----------------------------------------------------------------------------------

void WaterImpact::Start() {
    gameManager = FindObjectOfType<GameManager>();
}

bool WaterImpact::HearsTriggersFrom(const GameObject& other) const {
    return other.CompareTag(kWaterTag);
}

void WaterImpact::OnTriggerEnter2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    // Drown waits before it reports anything, so the flag and the changes to the bodies below are
    // made before StartDead is called.
    StartCoroutine(Drown());
    if (gameManager)
        gameManager->isDeadFish = true;
    if (!Driver.empty() && Driver[0]) {
        Driver[0]->SetVelocity({0, 0});
        // A negative gravity scale pulls a body upwards, and clearing the velocity first keeps the
        // fall from carrying on. At -5 against the truck's -0.2, the driver gets 25 times the
        // upward acceleration.
        Driver[0]->SetGravityScale(-5.0f);
        Driver[0]->SetMass(0.1f);
    }
    if (!car.empty() && car[0]) {
        car[0]->SetVelocity({0, 0});
        car[0]->SetGravityScale(-0.2f);
    }
    enter = true;
}

void WaterImpact::OnTriggerExit2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    // These are fixed values, not ones remembered on entry, so they have to match the gravity
    // scales the truck and driver are configured with.
    if (!car.empty() && car[0])
        car[0]->SetGravityScale(2.0f);
    if (!Driver.empty() && Driver[0])
        Driver[0]->SetGravityScale(1.0f);
    enter = false;
}

Sequence WaterImpact::Drown() {
    // Leaving the water during this wait does not cancel it; the crash is still reported.
    co_await WaitForSeconds{0.1f};
    if (gameManager)
        gameManager->StartDead();
}

// ---- slow motion -----------------------------------------------------------------------------

void SlowMotion::PlayOnNewCarrier(const AudioClipRef& clip) {
    // Each change of zone gets its own carrier, which stays in the scene.
    AudioSource* source = SoundCarrier::Create(transform().position());
    // Only the newest carrier is kept here; a sound started on an earlier one is not stopped.
    audioSource = source;
    sound = &source->gameObject();
    if (clip)
        source->PlayOneShot(clip, SfxVolume());
}

bool SlowMotion::HearsTriggersFrom(const GameObject& other) const {
    return other.CompareTag(kSlowZoneTag);
}

void SlowMotion::OnTriggerEnter2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    PlayOnNewCarrier(slowIn);
    // At 0.2, one second of game time takes five real seconds. Pause::Resume reads enter to choose
    // the scale it restores, so flag and scale have to change together.
    Time::SetTimeScale(0.2f);
    enter = true;
}

void SlowMotion::OnTriggerExit2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    PlayOnNewCarrier(slowOut);
    Time::SetTimeScale(1.0f);
    enter = false;
}

// ---- wheel dust ------------------------------------------------------------------------------

void WheelDustSwitch::Start() {
    carController = FindObjectOfType<CarController>();
}

void WheelDustSwitch::OnCollisionEnter2D(Collision2D& collision) {
    Touch(collision, true);
}

void WheelDustSwitch::OnCollisionExit2D(Collision2D& collision) {
    Touch(collision, false);
}

void WheelDustSwitch::Touch(Collision2D& collision, bool touching) {
    if (!collision.gameObject->CompareTag(kGroundTag))
        return;
    // The truck's flags mean the opposite of contact: touching ground sets the flag to false,
    // leaving it sets true. front_ picks which of the two this wheel controls.
    if (carController)
        (front_ ? carController->stopemFr : carController->stopem) = !touching;
    enter = touching;
}

// ---- finish and pickups reacting to 3D triggers ----------------------------------------------

void FinishTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag))
        return;
    if (finishMenu)
        finishMenu->SetActive(true);
    Time::SetTimeScale(0.0f);
}

void Coin::OnTriggerEnter(Collider& /*other*/) {
    Destroy(&gameObject());
}

// ---- obstacle cars ---------------------------------------------------------------------------

void CarColTrigger::Start() {
    activeCol = true;
    AudioSource* source = SoundCarrier::CreateOwned(gameObject());
    audioSource = source;
    sound = &source->gameObject();
}

void CarColTrigger::OnCollisionEnter2D(Collision2D& collision) {
    if (collision.gameObject == nullptr || !collision.gameObject->CompareTag(kPlayerTag))
        return;
    // A contact while disarmed is silent and starts the timer. With a sound at 0 s and the next
    // contact at 3 s, the car is armed again at 3.5 s and a contact at 4 s sounds.
    if (!activeCol) {
        StartCoroutine(Rearm());
        return;
    }
    AudioClipRef clip = PickClip(sndCar);
    if (audioSource && clip) {
        audioSource->clip = clip;
        audioSource->pitch = Time::timeScale();
        audioSource->PlayOneShot(clip, SfxVolume());
    }
    activeCol = false;
}

Sequence CarColTrigger::Rearm() {
    co_await WaitForSeconds{0.5f};
    activeCol = true;
}

void CarCrush::Start() {
    manager = FindObjectOfType<GameManager>();
}

void CarCrush::OnCollisionEnter2D(Collision2D& /*collision*/) {
    // isDead is used up by the first obstacle car touched after a crash: once it is cleared below,
    // other cars return here. No tag is tested, so whatever touches the car counts.
    if (!manager || !manager->isDead)
        return;
    manager->isDead = false;
    StartCoroutine(Remove());
    SoundCarrier::PlayClipAt(PickClip(carCrush), transform().position(), SfxVolume(),
                             Time::timeScale());
}

Sequence CarCrush::Remove() {
    co_await WaitForSeconds{2.0f};
    Destroy(&gameObject());
}

// ---- the driver ------------------------------------------------------------------------------

void DriverSound::Start() {
    activeCol = true;
    camShake = FindObjectOfType<SmoothFollow2D>();
}

void DriverSound::OnCollisionEnter2D(Collision2D& collision) {
    if (collision.gameObject == nullptr || !IsGroundOrCar(*collision.gameObject))
        return;
    if (!activeCol) {
        StartCoroutine(Rearm());
        return;
    }
    SoundCarrier::PlayClipAt(PickClip(Drvsound), transform().position(), SfxVolume(),
                             Time::timeScale());
    activeCol = false;
    // Only a contact that got past the activeCol test shakes the camera, so re-arming limits the
    // shake as well as the sound.
    if (!Menu && camShake)
        camShake->shakeDuration = 0.2f;
}

Sequence DriverSound::Rearm() {
    co_await WaitForSeconds{0.2f};
    activeCol = true;
}

}  // namespace gpr
