#include "vehicle/SmoothFollow2D.h"

#include "level/GameManager.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace gpr {

void SmoothFollow2D::Awake() {
    if (!camTransform)
        camTransform = &gameObject();
}

void SmoothFollow2D::Start() {
    StartCoroutine(StartSequence());
}

Sequence SmoothFollow2D::StartSequence() {
    SceneManager::LoadSceneAsync("ControllerUi", LoadSceneMode::Additive);
    gameManager_ = FindObjectOfType<GameManager>();
    co_await WaitForEndOfFrame{};
    target_ = GameObject::FindWithTag(targetTag);
}

Vector3 SmoothFollow2D::RestPosition() const {
    Vector3 p = camTransform->transform().localPosition();
    if (!offsetApplied_)
        return p;
    // Others may have moved the camera since the last shake write (the truck sets its z every
    // frame); only a component we wrote ourselves still carries our offset.
    return {p.x == lastWritten_.x ? p.x - lastOffset_.x : p.x,
            p.y == lastWritten_.y ? p.y - lastOffset_.y : p.y,
            p.z == lastWritten_.z ? p.z - lastOffset_.z : p.z};
}

void SmoothFollow2D::Update() {
    if (!camTransform)
        return;
    // Take the shake offset off first: following and shaking both work from the rest position.
    Vector3 rest = RestPosition();
    camTransform->transform().SetLocalPosition(rest);
    offsetApplied_ = false;

    GameManager* gm = gameManager_.get();
    bool finished = gm != nullptr && gm->isFinish;
    bool drowned = gm != nullptr && gm->isDeadFish;
    GameObject* t = target_.get();
    if (t != nullptr && !finished && !drowned) {
        Camera* cam = gameObject().GetComponent<Camera>();
        if (cam != nullptr) {
            float d = cam->WorldToViewportPoint(t->transform().position()).z;
            Vector3 anchor = cam->ViewportToWorldPoint({position.x, position.y, d});
            Vector3 destination = transform().position() + (t->transform().position() - anchor);
            transform().SetPosition(Vector3::SmoothDamp(transform().position(), destination,
                                                        velocity_, 0.0f, Time::deltaTime()));
        }
        ShakeStep();
    } else if (drowned) {
        // The camera and a running shake freeze where they are.
    } else if (finished) {
        ShakeStep();
    }
}

void SmoothFollow2D::ShakeStep() {
    float dt = Time::deltaTime();
    if (shakeDuration > 0.0f) {
        // While paused the shake neither runs down nor jitters.
        if (dt <= 0.0f)
            return;
        Transform& cam = camTransform->transform();
        Vector3 rest = cam.localPosition();
        lastOffset_ = Random::insideUnitSphere() * shakeAmount_;
        cam.SetLocalPosition(rest + lastOffset_);
        lastWritten_ = cam.localPosition();
        offsetApplied_ = true;
        shakeDuration -= dt * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
    }
}

void CameraShake::Awake() {
    if (!camTransform)
        camTransform = &gameObject();
}

void CameraShake::OnEnable() {
    if (camTransform)
        originalPos_ = camTransform->transform().localPosition();
}

void CameraShake::Update() {
    if (!camTransform)
        return;
    Transform& cam = camTransform->transform();
    if (shakeDuration > 0.0f) {
        cam.SetLocalPosition(originalPos_ + Random::insideUnitSphere() * shakeAmount_);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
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
