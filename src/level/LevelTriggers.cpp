#include "level/LevelTriggers.h"

#include "platform/physics2d/Collider2D.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarController.h"

namespace gpr {

namespace {
bool IsGroundOrCar(const Collider2D& c) {
    return c.gameObject().CompareTag("Ground") || c.gameObject().CompareTag("CarCol");
}
}  // namespace

void DeadMenu::Start() {
    carController = FindObjectOfType<CarController>();
}

void DeadMenu::OnTriggerEnter2D(Collider2D& other) {
    if (!IsGroundOrCar(other))
        return;
    if (carController)
        carController->Breakeuy();
    Destroy(&gameObject());
}

void DirtTrigger::Start() {
    carController = FindObjectOfType<CarController>();
}

void DirtTrigger::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Ground"))
        return;
    if (carController)
        carController->stopem = false;
    enter = true;
}

void DirtTrigger::OnTriggerExit2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Ground"))
        return;
    if (carController)
        carController->stopem = true;
    enter = false;
}

void DirtTriggerFr::Start() {
    carController = FindObjectOfType<CarController>();
}

void DirtTriggerFr::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Ground"))
        return;
    if (carController)
        carController->stopemFr = false;
    enter = true;
}

void DirtTriggerFr::OnTriggerExit2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Ground"))
        return;
    if (carController)
        carController->stopemFr = true;
    enter = false;
}

}  // namespace gpr
