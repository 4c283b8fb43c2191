/*
 * Moves cameras: one component follows a tagged target and can shake on top of that, one shakes
 * around a fixed rest position, and one copies a target's x and y. In the following camera each
 * update first takes off the previous shake offset, then moves, then adds a new offset, so the
 * jitter never feeds into the follow. The game manager's finish flag stops the following but lets
 * a shake run out, while its isDeadFish flag freezes both.
 */
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/CameraFollow.h"
#include "vehicle/CameraShake.h"

#include "level/GameManager.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace gpr {

void SmoothFollow2D::OnCreate() {
    if (!camTransform)
        camTransform = &sceneObject();
}

void SmoothFollow2D::Start() {
    RunSequence(StartSequence());
}

Sequence SmoothFollow2D::StartSequence() {
    SceneManager::LoadSceneAsync("ControllerUi", LoadSceneMode::Additive);
    gameManager_ = FindSingle<GameManager>();
    // StartPoint creates the car in its own Start, so the tag search waits until the end of the
    // frame. Until it is done target_ is empty and the camera does not follow.
    co_await WaitEndOfFrame{};
    target_ = SceneObject::FindFirstWithTag(targetTag);
}

void SmoothFollow2D::TakeOffShake() {
    if (!shaken_)
        return;
    Transform& cam = camTransform->transform();
    Vector3 p = cam.localPosition();
    // The current z is kept because CarController sets the main camera's z between updates.
    cam.SetLocalPosition({rest_.x, rest_.y, p.z});
    shaken_ = false;
}

void SmoothFollow2D::Update() {
    if (!camTransform)
        return;
    GameManager* gm = gameManager_.get();
    bool finished = gm != nullptr && gm->isFinish;
    bool drowned = gm != nullptr && gm->isDeadFish;
    SceneObject* t = target_.get();
    if (t != nullptr && !finished && !drowned) {
        // Following and shaking both work from the rest position.
        TakeOffShake();
        Camera* cam = sceneObject().GetComponent<Camera>();
        if (cam != nullptr) {
            float d = cam->WorldToViewportPoint(t->transform().position()).z;
            // The anchor is the world point now seen at the wanted viewport position, at the
            // target's depth. If it is at x = 12 and the target at x = 15, the camera has to move
            // by 3.
            Vector3 anchor = cam->ViewportToWorldPoint({position.x, position.y, d});
            Vector3 destination = transform().position() + (t->transform().position() - anchor);
            transform().SetPosition(Vector3::SmoothTowards(transform().position(), destination,
                                                           velocity_, 0.0f, Time::deltaTime()));
        }
        ShakeStep();
    } else if (drowned) {
        // The camera and a running shake freeze where they are.
    } else if (finished) {
        TakeOffShake();
        ShakeStep();
    }
    // Without a target nothing moves either.
}

// Expects the previous offset to be gone already; otherwise rest_ would record a shaken position
// and the camera would drift. With a decreaseFactor of 1 and dt 0.02, a duration of 0.1 lasts
// about five updates.
void SmoothFollow2D::ShakeStep() {
    float dt = Time::deltaTime();
    if (shakeDuration > 0.0f) {
        // While paused the shake neither runs down nor jitters.
        if (dt <= 0.0f)
            return;
        Transform& cam = camTransform->transform();
        Vector3 p = cam.localPosition();
        rest_ = {p.x, p.y};
        Vector3 offset = Random::PointInUnitSphere() * shakeAmount_;
        cam.SetLocalPosition({p.x + offset.x, p.y + offset.y, p.z});
        shaken_ = true;
        shakeDuration -= dt * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
    }
}

void CameraShake::OnCreate() {
    if (!camTransform)
        camTransform = &sceneObject();
}

void CameraShake::OnEnable() {
    // OnCreate has to fill in camTransform first, or no rest position is taken.
    if (camTransform)
        originalPos_ = camTransform->transform().localPosition();
}

void CameraShake::Update() {
    if (!camTransform)
        return;
    Transform& cam = camTransform->transform();
    if (shakeDuration > 0.0f) {
        cam.SetLocalPosition(originalPos_ + Random::PointInUnitSphere() * shakeAmount_);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        // Written on every update without a shake too, so other changes to this local position are
        // undone until the component is enabled again at a new rest.
        cam.SetLocalPosition(originalPos_);
    }
}

void CameraFollow::Update() {
    if (!target)
        return;
    Vector3 t = target->transform().position();
    transform().SetPosition({t.x, t.y, transform().position().z});
}

}  // namespace gpr
