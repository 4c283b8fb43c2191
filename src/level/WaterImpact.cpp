/*
 * Reacts to overlaps with water-tagged colliders by rewriting the physics of the truck and driver
 * bodies and marking the game manager, then reports the death through a short sequence. Start
 * supplies the manager; without one, the physics still change but no death is reported.
 */
#include "level/WaterImpact.h"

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

void WaterImpact::Start() {
    gameManager = FindSingle<GameManager>();
}

bool WaterImpact::HearsTriggersFrom(const SceneObject& other) const {
    return other.HasTag(kWaterTag);
}

void WaterImpact::OnOverlapBegin2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    RunSequence(Drown());
    if (gameManager)
        gameManager->isDeadFish = true;
    // Velocity is cleared so the fall does not carry on; a negative gravity scale then pulls
    // upward.
    if (!Driver.empty() && Driver[0]) {
        Driver[0]->SetVelocity({0, 0});
        Driver[0]->SetGravityScale(-5.0f);
        Driver[0]->SetMass(0.1f);
    }
    if (!car.empty() && car[0]) {
        car[0]->SetVelocity({0, 0});
        car[0]->SetGravityScale(-0.2f);
    }
    enter = true;
}

void WaterImpact::OnOverlapEnd2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    // Fixed scales are written here, not the ones in force before entry; a pending Drown still
    // runs.
    if (!car.empty() && car[0])
        car[0]->SetGravityScale(2.0f);
    if (!Driver.empty() && Driver[0])
        Driver[0]->SetGravityScale(1.0f);
    enter = false;
}

Sequence WaterImpact::Drown() {
    co_await WaitSeconds{0.1f};
    if (gameManager)
        gameManager->StartDead();
}

}  // namespace gpr
