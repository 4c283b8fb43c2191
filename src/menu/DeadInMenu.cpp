#include "menu/DeadInMenu.h"

#include "level/Tags.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarInMenu.h"

namespace gpr {

void DeadInMenu::Start() {
    carInMenu = FindObjectOfType<CarInMenu>();
}

bool DeadInMenu::HearsTriggersFrom(const GameObject& other) const {
    return other.CompareTag(kGroundTag) || other.CompareTag(kObstacleCarTag);
}

void DeadInMenu::OnTriggerEnter2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.gameObject()))
        return;
    if (carInMenu)
        carInMenu->Breakeuy();
    Destroy(&gameObject());
}

}  // namespace gpr
