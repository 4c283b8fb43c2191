/*
 * Turns overlaps with slow-zone objects into a change of the global time scale, a one-shot sound
 * and the enter flag. Both overlap handlers pass through the same tag test, so other colliders
 * leave time untouched, and both play their clip through one helper.
 */
#include "level/SlowMotion.h"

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

void SlowMotion::PlayOnNewCarrier(const AudioClipRef& clip) {
    // Each change of zone gets its own carrier, which stays in the scene.
    AudioSource* source = SoundCarrier::Create(transform().position());
    // Only the newest carrier is remembered. One is created even when the clip is missing; nothing
    // is then played on it.
    audioSource = source;
    sound = &source->sceneObject();
    if (clip)
        source->PlayOnce(clip, SfxVolume());
}

bool SlowMotion::HearsTriggersFrom(const SceneObject& other) const {
    return other.HasTag(kSlowZoneTag);
}

void SlowMotion::OnOverlapBegin2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    PlayOnNewCarrier(slowIn);
    // Set outright, not multiplied, so entering again while slowed stays at 0.2.
    Time::SetTimeScale(0.2f);
    enter = true;
}

void SlowMotion::OnOverlapEnd2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    PlayOnNewCarrier(slowOut);
    Time::SetTimeScale(1.0f);
    enter = false;
}

}  // namespace gpr
