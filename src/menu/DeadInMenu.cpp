/*
 * Tells the truck found at Start to break when a tagged collider touches the sensor, then destroys
 * the sensor's own object, even when no truck was found.
 */
#include "menu/DeadInMenu.h"

#include "level/Tags.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarInMenu.h"

namespace gpr {

void DeadInMenu::Start() {
    carInMenu = FindSingle<CarInMenu>();
}

bool DeadInMenu::HearsTriggersFrom(const SceneObject& other) const {
    return other.HasTag(kGroundTag) || other.HasTag(kObstacleCarTag);
}

void DeadInMenu::OnOverlapBegin2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    if (carInMenu)
        carInMenu->Breakeuy();
    Destroy(&sceneObject());
}

}  // namespace gpr
