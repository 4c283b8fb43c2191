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
    AudioSource* source = SoundCarrier::CreateOwned(gameObject());
    audioSource = source;
    sound = &source->gameObject();
}

void CarColTrigger::OnCollisionEnter2D(Collision2D& collision) {
    if (collision.gameObject == nullptr || !collision.gameObject->CompareTag(kPlayerTag))
        return;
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

}  // namespace gpr
