/*
 * Removes the pickup's whole scene object at a 3D trigger overlap, whatever the other collider is;
 * it doesn't look at that collider and neither counts nor plays anything.
 */
#include "level/Coin.h"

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

void Coin::OnOverlapBegin3D(Collider& /*other*/) {
    Destroy(&sceneObject());
}

}  // namespace gpr
