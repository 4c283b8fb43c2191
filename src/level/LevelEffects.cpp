/*
 * Adds sparks, dust, splashes, score numbers and sounds to what happens in a level. Some
 * components poll state kept elsewhere, such as a pickup's fading or the truck's flight flags, and
 * others react to 2D contacts and overlaps. They spawn short-lived objects through Burst and
 * MakeScorePop, which clean up after themselves. Latches, timers and timestamps keep one event
 * from setting off its effect over and over.
 */
#include "level/LevelEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/ScoreItem.h"
#include "level/Tags.h"
#include "platform/audio/SoundCarrier.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {

void PlayEffectAt(const AudioClipRef& sound, const Vector3& position, float pitchScale) {
    // Pitch follows the time scale, so slow motion at 0.2 with a pitchScale of 1 plays at 0.2.
    // Frozen time gives 0, and the sound is skipped.
    const float pitch = Time::timeScale() * pitchScale;
    if (!sound || pitch <= 0.0f)
        return;
    SoundCarrier::PlayClipAt(sound, position, save::keys::SfxVolume.Get(), pitch);
}

ParticleSystem* Burst(const Vector3& position, int count, const Color& color, float speed,
                      float size, float lifetime, float gravity, bool additive) {
    SceneObject* go = SceneObject::Create("Burst");
    go->transform().SetPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnCreate = false;
    ps->main.startLifetime = {lifetime * 0.6f, lifetime};
    ps->main.startSpeed = {speed * 0.4f, speed};
    ps->main.startSize = {size * 0.6f, size};
    ps->main.startColor = color;
    ps->main.gravityModifier = gravity;
    ps->main.drag = 1.2f;
    ps->emission.rateOverTime = 0.0f;
    ps->shape.direction = {0, 1, 0};
    ps->shape.angle = 80.0f;
    ps->shape.radius = 0.1f;
    ps->overLifetime.endColor = {1, 1, 1, 0};
    ps->overLifetime.endSize = additive ? 0.3f : 2.0f;
    ps->blendMode = additive ? BlendMode::Additive : BlendMode::AlphaBlend;
    ps->Emit(count);
    // The object outlives the longest particle by 0.2 s: a lifetime of 0.5 removes it after 0.7 s.
    // Callers must not hold the returned pointer past that.
    Destroy(go, lifetime + 0.2f);
    return ps;
}

void PickupFeedback::Start() {
    item_ = sceneObject().GetComponent<ScoreItem>();
}

void PickupFeedback::Update() {
    // fading() can hold for many frames; taken_ limits the burst and the pop to the first of them.
    if (taken_ || !item_ || !item_->fading())
        return;
    taken_ = true;
    const Vector3 at = transform().position() + Vector3(0, 0, -0.1f);
    if (burst)
        Burst(at, 14, sparkle, 5.0f, 0.35f, 0.5f, 0.3f, true);
    // Without glyphs the value goes in as 0, which drops the number and leaves just the ring, if
    // there is one.
    MakeScorePop(at, glyphs.empty() ? 0 : item_->Score, glyphs, ring);
}

// The phase comes from world x, wrapped to stay below 8: x = 10 gives 17 mod 8 = 1, one picture
// ahead of a coin at x = 0.
void PickupLook::Start() {
    item_ = sceneObject().GetComponent<ScoreItem>();
    // Coins next to each other turn out of step.
    phase_ = std::fmod(std::fabs(transform().position().x) * 1.7f, 8.0f);
}

void PickupLook::Update() {
    const float t = Time::time();
    SpriteRenderer* sr = picture.get();
    if (sr != nullptr && frames.size() > 1) {
        const int n = static_cast<int>(frames.size());
        const int f = static_cast<int>(std::floor(t * framesPerSecond + phase_)) % n;
        // Adding n before the second wrap keeps the index valid even for a negative remainder: -1
        // of 8 becomes 7.
        sr->sprite = frames[static_cast<size_t>((f + n) % n)];
    }
    SceneObject* g = glint.get();
    if (g == nullptr)
        return;
    if (item_ && item_->fading()) {
        g->SetActive(false);
        return;
    }
    // A brief flash now and then.
    const float s = std::max(0.0f, std::sin(t * 2.3f + phase_ * 1.3f));
    // The sixth power narrows the sine to a short peak: 0.9 gives about 0.53, but 0.5 only about
    // 0.016.
    const float flash = s * s * s * s * s * s;
    if (auto* glow = g->GetComponent<SpriteRenderer>())
        glow->color = Color(1, 1, 1, flash);
    g->transform().SetLocalScale(Vector3::one() * (0.5f + 0.7f * flash));
}

void FlipBadge::OnEnable() {
    if (auto* animator = sceneObject().GetComponent<Animator>())
        animator->Play("Pop", -1, 0.0f);
    // Sets the icon at once, so the badge does not appear with the previous flip's icon.
    Update();
}

void FlipBadge::Update() {
    if (!type || !icon)
        return;
    // A prefix test: text that does not start with "BACK", empty text included, gets the front
    // icon.
    const bool back = type->text.rfind("BACK", 0) == 0;
    icon->sprite = back ? backIcon : frontIcon;
}

SceneObject* MakeScorePop(const Vector3& position, int value,
                          const std::vector<std::shared_ptr<Sprite>>& glyphs,
                          const std::shared_ptr<Sprite>& ring) {
    SceneObject* pop = SceneObject::Create("ScorePop");
    pop->transform().SetPosition(position + Vector3(0, 0, -0.2f));
    // Large enough to read at a glance from the level camera's distance.
    pop->transform().SetLocalScale(Vector3::one() * 1.7f);
    // The glyphs must be "+" followed by the digits 0 to 9, so '7' uses index 8. A value of 25
    // makes three glyphs, centred at x = -0.3, 0 and 0.3.
    if (value > 0 && glyphs.size() == 11) {
        std::string text = "+" + std::to_string(value);
        const float step = 0.3f;
        float x = -step * static_cast<float>(text.size() - 1) / 2.0f;
        for (char ch : text) {
            SceneObject* g = SceneObject::Create("Glyph");
            g->transform().SetParent(&pop->transform(), false);
            g->transform().SetLocalPosition({x, 0.35f, 0});
            g->AddComponent<SpriteRenderer>()->sprite =
                glyphs[ch == '+' ? 0 : static_cast<size_t>(ch - '0' + 1)];
            x += step;
        }
    }
    if (ring) {
        SceneObject* r = SceneObject::Create("Ring");
        r->transform().SetParent(&pop->transform(), false);
        r->AddComponent<SpriteRenderer>()->sprite = ring;
    }
    pop->AddComponent<ScorePop>();
    return pop;
}

void ScorePop::Update() {
    age_ += Time::deltaTime();
    const float t = std::clamp(age_ / lifetime, 0.0f, 1.0f);
    // The rise starts at 2.2 units a second and slows evenly to a stop at the end of the lifetime.
    transform().Translate(Vector3(0, 2.2f * Time::deltaTime() * (1.0f - t), 0));
    for (int i = 0; i < transform().childCount(); ++i) {
        SceneObject& child = transform().GetChild(i)->sceneObject();
        auto* sr = child.GetComponent<SpriteRenderer>();
        if (sr == nullptr)
            continue;
        // The ring is told from the digits by the object name MakeScorePop gives it; the two must
        // stay the same.
        if (child.name == "Ring") {
            // The ring opens quickly and is gone in the first third.
            const float r = std::clamp(t * 3.0f, 0.0f, 1.0f);
            child.transform().SetLocalScale(Vector3::one() * (0.3f + 1.3f * r));
            sr->color = Color(1.0f, 0.95f, 0.6f, 1.0f - r);
        } else {
            // The number pops up bigger, settles and fades in its last half.
            const float pop = t < 0.15f ? 0.6f + 0.6f * (t / 0.15f)
                                        : 1.2f - 0.2f * std::min(1.0f, (t - 0.15f) * 4.0f);
            // Scale goes from 0.6 to 1.2 at t = 0.15, then settles at 1 by t = 0.4.
            child.transform().SetLocalScale(Vector3::one() * pop);
            sr->color = Color(1, 1, 1, t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f);
        }
    }
    if (age_ >= lifetime)
        Destroy(&sceneObject());
}

void LandingFeedback::Start() {
    car_ = sceneObject().GetComponent<CarController>();
}

void LandingFeedback::Update() {
    CarController* cc = car_.get();
    if (cc == nullptr || cc->engineBroke || Time::deltaTime() <= 0.0f)
        return;
    // Both flags must hold, so the flight ends as soon as either one clears.
    const bool flying = cc->stopem && cc->stopemFr;
    if (flying) {
        airTime_ += Time::deltaTime();
        if (cc->Body)
            fallSpeed_ = std::max(fallSpeed_, -cc->Body->velocity().y);
        return;
    }
    if (airTime_ >= minAirTime && fallSpeed_ >= minFallSpeed) {
        // A fall speed of 6 gives hard = 0.5, half volume and 9 dust particles per spot; 12 or
        // more gives full volume and 14.
        ++landings_;
        // A hop barely sounds; a drop from a big kicker sounds at full volume.
        const float hard = std::clamp(fallSpeed_ / 12.0f, 0.35f, 1.0f);
        const Vector3 at = transform().position();
        if (thump) {
            SoundCarrier::PlayClipAt(thump, at, save::keys::SfxVolume.Get() * hard,
                                     Time::timeScale());
        }
        for (SceneObject* dustAt : {cc->particlePosition.get(), cc->particlePositionFR.get()}) {
            if (dustAt != nullptr)
                Burst(dustAt->transform().position(), static_cast<int>(10 * hard) + 4, dust,
                      3.0f * hard + 1.0f, 0.6f, 0.8f, -0.05f, false);
        }
    }
    // Cleared on grounded frames even when no landing counted, so small hops do not add up to one.
    airTime_ = 0.0f;
    fallSpeed_ = 0.0f;
}

void ImpactSparks::OnContactBegin2D(Collision2D& collision) {
    if (collision.sceneObject == nullptr || !(collision.sceneObject->HasTag(kGroundTag) ||
                                              collision.sceneObject->HasTag(kObstacleCarTag)))
        return;
    // The contactCount test also protects the read of contacts[0] below.
    if (collision.relativeVelocity.magnitude() < minSpeed || collision.contactCount == 0)
        return;
    // One spray per hit, not one per contact of a scraping slide.
    if (Time::time() - lastSpray_ < 0.15f)
        return;
    lastSpray_ = Time::time();
    ++sprays_;
    const Vector2 p = collision.contacts[0].point;
    Burst({p.x, p.y, transform().position().z - 0.2f}, 16, Color{1.0f, 0.75f, 0.3f, 1.0f}, 7.0f,
          0.18f, 0.45f, 0.6f, true);
}

bool WaterSplash::HearsTriggersFrom(const SceneObject& other) const {
    return other.HasTag(kPlayerTag);
}

void WaterSplash::OnOverlapBegin2D(Collider2D& other) {
    // Overlaps within 1 s of the last splash are dropped, so several player colliders entering
    // together splash once.
    if (!HearsTriggersFrom(other.sceneObject()) || Time::time() - lastSplash_ < 1.0f)
        return;
    lastSplash_ = Time::time();
    ++splashes_;
    // The splash takes its x from what fell in but its height from surface, so it sits on the
    // waterline however deep the overlap began.
    const Vector3 at{other.transform().position().x, surface, -0.8f};
    Burst(at, 40, Color{0.85f, 0.93f, 1.0f, 0.9f}, 8.0f, 0.45f, 1.1f, 1.0f, false);
    PlayEffectAt(sound, at);
}

}  // namespace gpr
