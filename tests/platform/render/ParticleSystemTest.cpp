/*
 * Steps an engine in 10 ms frames and counts live particles to check how a particle system emits,
 * ages, pauses and ends. Make builds an emitter whose settings make the counts predictable, and
 * Run advances time. The tests either let the emission rate fill the system or switch emission off
 * and call Emit for a chosen number.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {
namespace {

class ParticleSystemTest : public ::testing::Test {
  protected:
    // Both ends of each range are equal, so lifetime (1 s) and speed (2 units/s) do not vary. At
    // 10 per second a particle falls due every ten frames of Run.
    ParticleSystem* Make() {
        SceneObject* go = SceneObject::Create("Emitter");
        auto* p = go->AddComponent<ParticleSystem>();
        p->main.startLifetime = {1.0f, 1.0f};
        p->main.startSpeed = {2.0f, 2.0f};
        p->emission.rateOverTime = 10.0f;
        return p;
    }
    // Adding 0.5 before the cast rounds to the nearest frame count, so a float product just under
    // 30 still runs 30 frames.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i)
            engine.Frame(0.01f);
    }
    Engine engine;
};

// A headless run simulates no particles (nobody sees them); Simulate still works when called.
TEST_F(ParticleSystemTest, HeadlessRunsSimulateNothing) {
    ParticleSystem* p = Make();
    Application::SetHeadless(true);
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 0);
    p->Simulate(0.5f);
    EXPECT_EQ(p->particleCount(), 5);
    Application::SetHeadless(false);
    // The five from Simulate are 0.5 s old and still alive; five more join them. The headless time
    // is not caught up on.
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 10);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndEmissionIsOn) {
    ParticleSystem* p = Make();
    EXPECT_TRUE(p->isPlaying());  // plays once created
    p->main.startLifetime = {5.0f, 5.0f};
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 5);
    Run(1.0f);
    EXPECT_EQ(p->particleCount(), 15);
    // With a life of 1.05 s, what was emitted in the last 1.05 s is alive: t = 2.0 ... 3.0.
    p->Stop(true);
    // The extra 0.05 s keeps deaths off the counted frame: the particle from t = 1.9 dies at 2.95,
    // the one from 2.0 at 3.05.
    p->main.startLifetime = {1.05f, 1.05f};
    p->Play();
    Run(3.0f);
    EXPECT_EQ(p->particleCount(), 11);
}

TEST_F(ParticleSystemTest, EmissionOffStopsNewParticlesButLiveOnesFinishTheirLives) {
    ParticleSystem* p = Make();
    Run(0.5f);
    auto em = p->emissionSwitch();
    em.SetEnabled(false);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    Run(0.3f);
    EXPECT_EQ(p->particleCount(), 5);
    Run(1.0f);
    EXPECT_EQ(p->particleCount(), 0);
    em.SetEnabled(true);
    // 0.3 s at 10 per second gives three, so the time spent switched off leaves no backlog.
    Run(0.3f);
    EXPECT_EQ(p->particleCount(), 3);
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieUnlessCleared) {
    ParticleSystem* p = Make();
    Run(0.5f);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isAlive());
    Run(0.2f);
    EXPECT_EQ(p->particleCount(), 5);
    Run(1.0f);
    EXPECT_FALSE(p->isAlive());
    p->Play();
    Run(0.5f);
    p->Stop(true);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesLiveInWorldSpace) {
    ParticleSystem* p = Make();
    p->emission.enabled = false;
    // Without spread the launch direction is exact, so positions and velocities can be compared.
    p->shape.angle = 0.0f;
    p->Emit(1);
    ASSERT_EQ(p->particleCount(), 1);
    EXPECT_EQ(p->particles()[0].position, Vector3(0, 0, 0));
    p->transform().SetPosition({50, 0, 0});  // moving the emitter leaves the particle behind
    Run(0.5f);
    EXPECT_NEAR(p->particles()[0].position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p->particles()[0].position.y, 1.0f, 1e-3f);  // 2 units/s up for 0.5 s
    p->Emit(1);
    EXPECT_NEAR(p->particles()[1].position.x, 50.0f, 1e-4f);
    // A rotated emitter sends particles along its rotated direction.
    p->transform().SetEulerAngles({0, 0, 90});
    p->Emit(1);
    // Turning up, (0, 1, 0), by 90 degrees about z gives (-1, 0, 0), times speed 2.
    EXPECT_NEAR(p->particles()[2].velocity.x, -2.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, GravityLifetimeFadeAndCaps) {
    ParticleSystem* p = Make();
    p->emission.enabled = false;
    p->main.gravityModifier = 1.0f;
    p->main.startSpeed = {0.0f, 0.0f};
    p->main.maxParticles = 3;
    p->overLifetime.endColor = Color(1, 1, 1, 0);
    p->overLifetime.endSize = 3.0f;
    p->Emit(10);
    EXPECT_EQ(p->particleCount(), 3);
    // Half of the 1 s life: alpha is midway from 1 to 0 and the size factor midway from 1 to 3,
    // hence 2.
    Run(0.5f);
    const auto& q = p->particles()[0];
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(q.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(q.size, p->main.startSize.min * 2.0f, 0.02f);
}

TEST_F(ParticleSystemTest, OneShotCycleEndsAfterItsDurationAndPauseFreezes) {
    ParticleSystem* p = Make();
    p->main.loop = false;
    p->main.duration = 0.5f;
    // The cycle emits five by 0.5 s; the oldest would die at about 1.1 s, so all are alive when
    // Pause comes.
    Run(1.0f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 5);
    p->Pause();
    Run(2.0f);
    EXPECT_EQ(p->particleCount(), 5);  // frozen, not aged
    EXPECT_TRUE(p->isPaused());
}

TEST_F(ParticleSystemTest, EmissionSwitchOutlivesItsSystem) {
    ParticleSystem* p = Make();
    auto em = p->emissionSwitch();
    EXPECT_TRUE(em.enabled());
    DestroyNow(&p->sceneObject());
    EXPECT_FALSE(em.enabled());
    em.SetEnabled(true);  // harmless
    EXPECT_FALSE(em.enabled());
}

}  // namespace
}  // namespace gpr
