/*
 * Runs sound carriers through a real engine and audio system on a backend without sound, stepping
 * frames by hand. The fixture hands the backend to the engine and keeps a raw pointer to it, so a
 * test can start a carrier, run frames, then read back which voices were started and how many
 * still run. Carrier lifetime is measured in frames.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SoundCarrier.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SoundCarrierTest : public ::testing::Test {
  protected:
    SoundCarrierTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        null = backend.get();
        engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    }
    // Frames until the object is gone, or -1.
    int FramesUntilGone(const Ref<SceneObject>& go, int limit = 1200) {
        // The frame runs before the look, so a success is at least 1 and can't be confused with
        // the -1 of a timeout.
        for (int i = 1; i <= limit; ++i) {
            engine.Frame(kFrame);
            if (!go)
                return i;
        }
        return -1;
    }
    Engine engine;
    NullAudioBackend* null = nullptr;
    // 11025 samples at 22050 Hz last 0.5 s, the length the expected times build on.
    AudioClipRef hit = AudioClip::Create("hit", std::vector<int16_t>(11025), 1, 22050);
};

TEST_F(SoundCarrierTest, ACarrierIsAnEmptyObjectWithOneSourceAtTheEmitter) {
    AudioSource* s = SoundCarrier::Create(Vector3(3, 4, 0));
    SceneObject& go = s->sceneObject();
    EXPECT_EQ(go.components().size(), 1u);
    EXPECT_EQ(go.transform().position(), Vector3(3, 4, 0));
    EXPECT_FALSE(s->playOnCreate);
    for (int i = 0; i < 120; ++i)
        engine.Frame(kFrame);
    EXPECT_FALSE(go.destroyed()) << "a plain carrier stays in the scene";
}

TEST_F(SoundCarrierTest, PlayClipAtDestroysTheCarrierAfterTheClipLengthInScaledTime) {
    struct Case {
        float timeScale;
        float unscaledSeconds;
    };
    // At time scale 0.2 the clip also plays at pitch 0.2, so 0.5 s of it takes 0.5 / 0.2 = 2.5 s
    // of unscaled time, or 150 frames.
    for (Case c : {Case{1.0f, 0.5f}, Case{0.2f, 2.5f}}) {
        Time::SetTimeScale(c.timeScale);
        null->ClearPlays();
        AudioSource* s = SoundCarrier::PlayClipAt(hit, Vector3::zero(), 0.8f, c.timeScale);
        ASSERT_EQ(null->plays().size(), 1u);
        EXPECT_FLOAT_EQ(null->plays()[0].volume, 0.8f);
        EXPECT_FLOAT_EQ(null->plays()[0].pitch, c.timeScale);
        int frames = FramesUntilGone(&s->sceneObject());
        EXPECT_NEAR(frames * kFrame, c.unscaledSeconds, 2 * kFrame) << c.timeScale;
        EXPECT_EQ(null->activeVoiceCount(), 0);
    }
    // The time scale is static and would carry over into later tests.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(SoundCarrier::PlayClipAt(nullptr, Vector3::zero(), 1.0f), nullptr);
}

TEST_F(SoundCarrierTest, AnOwnedCarrierGoesWithItsOwner) {
    SceneObject* owner = SceneObject::Create("manager");
    AudioSource* s = SoundCarrier::CreateOwned(*owner);
    s->clip = hit;
    // Looping keeps the 0.5 s clip from ending by itself during the 30 frames, so the silence at
    // the end comes from the owner's destruction.
    s->loop = true;
    s->Play();
    Ref<SceneObject> carrier = &s->sceneObject();
    for (int i = 0; i < 30; ++i)
        engine.Frame(kFrame);
    EXPECT_TRUE(carrier);
    Destroy(owner);
    EXPECT_GT(FramesUntilGone(carrier, 3), 0);
    EXPECT_EQ(null->activeVoiceCount(), 0) << "its sound ends with it";
}

}  // namespace
}  // namespace gpr
