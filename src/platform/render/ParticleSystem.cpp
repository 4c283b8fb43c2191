#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/math/Math.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace gpr {

namespace {
constexpr float kGravity = 9.81f;
// Seeds handed to systems without their own, so that two emitters never puff in lockstep
// while runs stay reproducible.
uint32_t gNextSeed = 0x9e3779b9u;
}  // namespace

const std::shared_ptr<Texture>& ParticleSystem::defaultTexture() {
    static const std::shared_ptr<Texture> tex = ProceduralTextures::SoftCircle(64);
    return tex;
}

void ParticleSystem::OnCreate() {
    rng_ = randomSeed != 0 ? randomSeed : (gNextSeed += 0x6d2b79f5u);
    if (rng_ == 0)
        rng_ = 1;
    if (main.playOnCreate)
        Play();
}

void ParticleSystem::Update() {
    // Particles are only ever seen: a headless run has no one to show them to, and nothing else
    // reads them (they draw from their own random stream, so skipping changes no other result).
    if (Application::isHeadless())
        return;
    Simulate(Time::deltaTime() * main.simulationSpeed);
}

float ParticleSystem::Random01() {
    // xorshift32: small, fast, and the same on every machine.
    if (rng_ == 0)
        rng_ = randomSeed != 0 ? randomSeed : 1;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    if (!playing_) {
        cycleTime_ = 0.0f;
        cycleDone_ = false;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
    paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear)
        particles_.clear();
}

void ParticleSystem::Pause() {
    paused_ = true;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= main.maxParticles)
        return;
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    Particle p;
    // Direction: the shape's direction turned by up to `angle` degrees in the emitter's plane.
    Vector3 dir = shape.direction.normalized();
    float spread = (Random01() * 2.0f - 1.0f) * shape.angle * Math::DegToRad;
    float c = std::cos(spread);
    float s = std::sin(spread);
    dir = {dir.x * c - dir.y * s, dir.x * s + dir.y * c, dir.z};
    Vector3 offset;
    if (shape.radius > 0.0f) {
        float a = Random01() * 2.0f * Math::PI;
        float r = shape.radius * std::sqrt(Random01());
        offset = {std::cos(a) * r, std::sin(a) * r, 0.0f};
    }
    p.position = t.position() + rot * offset;
    p.velocity = rot * dir * Pick(main.startSpeed);
    p.lifetime = std::max(0.001f, Pick(main.startLifetime));
    p.startSize = Pick(main.startSize);
    p.size = p.startSize * overLifetime.startSize;
    p.rotation = Pick(main.startRotation);
    p.color = main.startColor * overLifetime.startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f)
        return;
    // Age and move the live particles first, so new ones start at the emitter this frame.
    const Vector3 gravity{0.0f, -kGravity * main.gravityModifier, 0.0f};
    const float keep = std::max(0.0f, 1.0f - main.drag * dt);
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime)
            continue;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        float life = p.age / p.lifetime;
        p.color =
            main.startColor * Color::Lerp(overLifetime.startColor, overLifetime.endColor, life);
        p.size = p.startSize * Math::Lerp(overLifetime.startSize, overLifetime.endSize, life);
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    if (!playing_ || cycleDone_)
        return;
    cycleTime_ += dt;
    if (emission.enabled && emission.rateOverTime > 0.0f) {
        emitDebt_ += emission.rateOverTime * dt;
        // The slack absorbs float sums falling a hair short of a whole particle.
        int n = static_cast<int>(emitDebt_ + 1e-4f);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    } else {
        emitDebt_ = 0.0f;
    }
    if (!main.loop && cycleTime_ >= main.duration) {
        cycleDone_ = true;
        playing_ = false;
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return {transform().position(), Vector3::zero()};
    Vector3 lo = particles_.front().position;
    Vector3 hi = lo;
    float maxSize = 0.0f;
    for (const Particle& p : particles_) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y),
              std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y),
              std::max(hi.z, p.position.z)};
        maxSize = std::max(maxSize, p.size);
    }
    float grow = maxSize * 0.5f;
    Vector3 g{grow, grow, grow};
    return Bounds::MinMax(lo - g, hi + g);
}

}  // namespace gpr
