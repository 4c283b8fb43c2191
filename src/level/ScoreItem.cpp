#include "level/ScoreItem.h"

#include <algorithm>
#include "level/GameManager.h"

#include "level/Tags.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {

int ScoreItem::CoinCollectedTemp = 0;

void ScoreItem::Start() {
    CoinCollectedTemp = 0;
    // The picture floats and fades; the trigger on the item's own object stays put, so touching
    // a fading item again still counts.
    sprite = sceneObject().GetComponentInChildren<SpriteRenderer>();
    trans = sprite ? &sprite->transform() : &transform();
    man = FindSingle<GameManager>();
}

bool ScoreItem::HearsTriggersFrom(const SceneObject& other) const {
    return other.HasTag(kPickupSensorTag);
}

void ScoreItem::OnOverlapBegin2D(Collider2D& other) {
    if (!HearsTriggersFrom(other.sceneObject()))
        return;
    CC = FindSingle<CarController>();
    if (CC && CC->engineBroke)
        return;
    if (type == ScoreType::Coin) {
        CoinCollectedTemp = save::SaturatingAdd(CoinCollectedTemp, Score);
        // The wallet counts each coin once, however often a fading coin is touched again.
        if (!tallied_ && man) {
            man->AddCoinToTally(Score);
            tallied_ = true;
        }
    }
    if (man) {
        if (type == ScoreType::Fuel)
            man->FuelSound();
        else
            man->CoinSound();
    }
    if (!Fade) {
        startScale_ = trans != nullptr ? trans->localScale() : transform().localScale();
        if (pickupBurst)
            pickupBurst->Play();
    }
    Fade = true;
    canCompute = true;
}

void ScoreItem::Update() {
    if (!canCompute || !Fade || trans == nullptr)
        return;
    float dt = Time::deltaTime();
    trans->Translate(trans->TransformDirection(Up__Vector3 * (dt * speed)));
    if (!sprite)
        return;
    float alpha = sprite->color.a;
    if (alpha <= 0.0f) {
        Destroy(&sceneObject());
        return;
    }
    sprite->color = Color{1, 1, 1, alpha - FadeSpeed * dt};
    if (popScale != 1.0f) {
        // Full size as the item is gone: a fully opaque one fades in 1 / FadeSpeed s.
        faded_ += FadeSpeed * dt;
        const float grow = 1.0f + (popScale - 1.0f) * std::min(1.0f, faded_);
        trans->SetLocalScale(startScale_ * grow);
    }
}

}  // namespace gpr
