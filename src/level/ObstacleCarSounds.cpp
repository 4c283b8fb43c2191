/*
 * Plays the obstacle cars' sounds when something touches them. CarColTrigger uses activeCol to
 * switch between sounding and silent contacts, with one audio source made in Start. CarCrush waits
 * for the game manager's isDead flag, clears it, plays a crash at the car's position and removes
 * the car after a delay.
 */
#include "level/ObstacleCarSounds.h"

#include "level/GameManager.h"
#include "level/Tags.h"
#include "level/TriggerSupport.h"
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

using namespace triggers;

void CarColTrigger::Start() {
    activeCol = true;
    AudioSource* source = SoundCarrier::CreateOwned(sceneObject());
    audioSource = source;
    sound = &source->sceneObject();
}

void CarColTrigger::OnContactBegin2D(Collision2D& collision) {
    if (collision.sceneObject == nullptr || !collision.sceneObject->HasTag(kPlayerTag))
        return;
    if (!activeCol) {
        RunSequence(Rearm());
        return;
    }
    AudioClipRef clip = PickClip(sndCar);
    if (audioSource && clip) {
        audioSource->clip = clip;
        // The pitch follows the time scale, so at 0.2 the impact plays at a fifth of its normal
        // pitch.
        audioSource->pitch = Time::timeScale();
        audioSource->PlayOnce(clip, SfxVolume());
    }
    activeCol = false;
}

Sequence CarColTrigger::Rearm() {
    co_await WaitSeconds{0.5f};
    activeCol = true;
}

void CarCrush::Start() {
    manager = FindSingle<GameManager>();
}

void CarCrush::OnContactBegin2D(Collision2D& /*collision*/) {
    if (!manager || !manager->isDead)
        return;
    // Clearing the flag keeps other cars, and later contacts of this one, from reacting until
    // isDead is set again.
    manager->isDead = false;
    RunSequence(Remove());
    SoundCarrier::PlayClipAt(PickClip(carCrush), transform().position(), SfxVolume(),
                             Time::timeScale());
}

Sequence CarCrush::Remove() {
    co_await WaitSeconds{2.0f};
    Destroy(&sceneObject());
}

}  // namespace gpr
