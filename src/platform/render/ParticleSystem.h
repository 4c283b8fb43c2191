// A simple particle emitter for dust, smoke and explosions. Particles live in world space:
// once emitted they move on their own, whatever the emitter does afterwards. Simulated in
// scaled time in the component's Update (not at all in headless runs), drawn as camera-facing
// quads in the transparent pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Ref.h"

namespace gpr {

class ParticleSystem : public Renderer {
  public:
    ParticleSystem() : Renderer(Kind::Particles) {}
    // A value drawn uniformly from [min, max] for each particle.
    struct Range {
        float min = 1.0f;
        float max = 1.0f;
    };
    struct MainModule {
        float duration = 5.0f;            // seconds of one emission cycle
        bool loop = true;                 // false: emission stops after one cycle
        Range startLifetime{1.0f, 1.0f};  // seconds
        Range startSpeed{1.0f, 1.0f};     // world units per second
        Range startSize{0.5f, 0.5f};      // world units across
        Range startRotation{0.0f, 0.0f};  // degrees, counter-clockwise
        Color startColor = Color::white();
        float gravityModifier = 0.0f;  // times 9.81 units/s² downwards
        float drag = 0.0f;             // fraction of velocity lost per second
        int maxParticles = 1000;
        bool playOnCreate = true;
        float simulationSpeed = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;         // off: no new particles; live ones carry on
        float rateOverTime = 10.0f;  // particles per second while playing
    };
    // Where particles start and which way they go, in the emitter's local space.
    struct ShapeModule {
        Vector3 direction{0.0f, 1.0f, 0.0f};
        float angle = 25.0f;  // spread around direction, degrees either side (in local x/y)
        float radius = 0.0f;  // start inside a disc of this radius around the emitter
    };
    // Colour and size multipliers blended linearly over each particle's life.
    struct OverLifetime {
        Color startColor = Color::white();
        Color endColor = Color::white();
        float startSize = 1.0f;
        float endSize = 1.0f;
    };
    struct Particle {
        Vector3 position;  // world
        Vector3 velocity;  // world units per second
        float age = 0.0f;
        float lifetime = 1.0f;
        float startSize = 1.0f;
        float size = 1.0f;      // current, world units across
        float rotation = 0.0f;  // degrees
        Color color;
    };
    // A switch for the emission of one particle system that stays safe to use after the
    // system is destroyed (it then does nothing and reads off).
    class EmissionSwitch {
      public:
        EmissionSwitch() = default;
        explicit EmissionSwitch(ParticleSystem* ps) : ps_(ps) {}
        bool enabled() const { return ps_ && ps_->emission.enabled; }
        void SetEnabled(bool on) {
            if (ps_)
                ps_->emission.enabled = on;
        }

      private:
        Ref<ParticleSystem> ps_;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    OverLifetime overLifetime;
    std::shared_ptr<Texture> texture;  // null: a soft round puff
    BlendMode blendMode = BlendMode::AlphaBlend;
    uint32_t randomSeed = 0;  // 0: a seed of its own, different per system

    EmissionSwitch emissionSwitch() { return EmissionSwitch(this); }

    // Starts (or resumes) emitting and simulating.
    void Play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    // Freezes the simulation until Play.
    void Pause();
    void Clear() { particles_.clear(); }
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by dt seconds (Update calls it with the scaled frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emission.enabled && !cycleDone_; }
    // Playing, or still has live particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The shared puff texture used when texture is null.
    static const std::shared_ptr<Texture>& defaultTexture();

    void OnCreate() override;
    void Update() override;
    Bounds bounds() const override;

  private:
    float Random01();
    float Pick(const Range& r) { return r.min + (r.max - r.min) * Random01(); }
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    bool cycleDone_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0;
};

}  // namespace gpr
