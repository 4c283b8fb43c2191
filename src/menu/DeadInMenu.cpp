#include "menu/DeadInMenu.h"

#include "platform/physics2d/Collider2D.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarSetup.h"

namespace gpr {

void DeadInMenu::Start() {
    carInMenu = FindObjectOfType<CarInMenu>();
}

void DeadInMenu::OnTriggerEnter2D(Collider2D& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag != "Ground" && tag != "CarCol")
        return;
    if (carInMenu)
        carInMenu->Breakeuy();
    Destroy(&gameObject());
}

}  // namespace gpr
