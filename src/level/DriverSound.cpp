/*
 * Plays a random impact clip when the driver hits ground or a car and, outside the menu, shakes
 * the camera. A sound clears activeCol; the next such contact stays silent and starts Rearm, which
 * sets it again.
 */
#include "level/DriverSound.h"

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

void DriverSound::Start() {
    activeCol = true;
    camShake = FindSingle<SmoothFollow2D>();
}

void DriverSound::OnContactBegin2D(Collision2D& collision) {
    if (collision.sceneObject == nullptr || !IsGroundOrCar(*collision.sceneObject))
        return;
    // With hits at 0, 0.1 and 0.5 s, the first sounds, the second starts the wait that ends at 0.3
    // s, and the third sounds.
    if (!activeCol) {
        RunSequence(Rearm());
        return;
    }
    SoundCarrier::PlayClipAt(PickClip(Drvsound), transform().position(), SfxVolume(),
                             Time::timeScale());
    activeCol = false;
    if (!Menu && camShake)
        camShake->shakeDuration = 0.2f;
}

Sequence DriverSound::Rearm() {
    co_await WaitSeconds{0.2f};
    activeCol = true;
}

}  // namespace gpr
