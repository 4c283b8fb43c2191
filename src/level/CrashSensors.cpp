/*
 * Turns 2D overlaps of the driver's sensors into the end of a level run or a broken truck. Start
 * finds the object each sensor reports to, and the overlap handler filters by tag, reports and, on
 * a crash, destroys the sensor's scene object.
 */
#include "level/CrashSensors.h"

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

void DeadTrigger::Start() {
    manager = FindSingle<GameManager>();
}

bool DeadTrigger::HearsTriggersFrom(const SceneObject& other) const {
    return IsGroundOrCar(other) || other.HasTag(kFinishTag);
}

void DeadTrigger::OnOverlapBegin2D(Collider2D& other) {
    if (IsGroundOrCar(other.sceneObject())) {
        // Without a manager nothing is reported, yet the sensor still goes.
        if (manager)
            manager->StartDead();
        Destroy(&sceneObject());
    }
    // The finish leaves the sensor in place, so a later ground hit still reaches StartDead, which
    // after a finish only sets isDead.
    if (other.sceneObject().HasTag(kFinishTag) && manager)
        manager->Finish();
}

void DeadMenu::Start() {
    carController = FindSingle<CarController>();
}

bool DeadMenu::HearsTriggersFrom(const SceneObject& other) const {
    return IsGroundOrCar(other);
}

void DeadMenu::OnOverlapBegin2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    if (carController)
        carController->Breakeuy();
    Destroy(&sceneObject());
}

}  // namespace gpr
