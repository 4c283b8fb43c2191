// The OpenAL backend on OpenAL Soft's null output (no sound card needed): the device mixes in
// real time, so these tests measure wall-clock playback.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioBackend.h"

namespace gpr {
namespace {

using Clock = std::chrono::steady_clock;

AudioClipRef Tone(float seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / 22050.0));
    return AudioClip::Create("tone", std::move(s), 1, 22050);
}

class OpenAlBackendTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }
    void SetUp() override {
        auto opened = CreateOpenAlBackend();
        ASSERT_TRUE(opened.ok()) << opened.error();
        backend = std::move(opened).value();
    }
    // Wall-clock seconds until the voice has finished.
    double SecondsUntilDone(VoiceId v, double limit = 5.0) {
        auto start = Clock::now();
        for (;;) {
            backend->Update(0.0f);
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (!backend->IsActive(v) || elapsed > limit)
                return elapsed;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::unique_ptr<AudioBackend> backend;
};

TEST_F(OpenAlBackendTest, AClipPlaysForItsLengthAndPitchTwoHalvesIt) {
    AudioClipRef clip = Tone(0.6f);
    VoiceId normal = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    ASSERT_NE(normal, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GT(backend->PlaybackTime(normal), 0.05f) << "the device is playing it";
    double atPitch1 = 0.15 + SecondsUntilDone(normal);

    VoiceId fast = backend->Start(VoiceParams{clip, 1.0f, 2.0f, false});
    double atPitch2 = SecondsUntilDone(fast);
    EXPECT_NEAR(atPitch1, 0.6, 0.15);
    EXPECT_NEAR(atPitch2, 0.3, 0.12);
    EXPECT_NEAR(atPitch2 / atPitch1, 0.5, 0.15);
}

TEST_F(OpenAlBackendTest, ListenerPauseAndPitchZeroHoldThePlaybackPosition) {
    AudioClipRef clip = Tone(1.0f);
    VoiceId v = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    backend->SetPaused(true);
    float held = backend->PlaybackTime(v);
    VoiceId late = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    backend->Update(0.0f);
    EXPECT_TRUE(backend->IsActive(v));
    EXPECT_FLOAT_EQ(backend->PlaybackTime(v), held);
    EXPECT_FLOAT_EQ(backend->PlaybackTime(late), 0.0f) << "started while paused: waits";
    backend->SetPaused(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(backend->PlaybackTime(v), held + 0.03f);
    EXPECT_GT(backend->PlaybackTime(late), 0.03f);

    backend->SetPitch(v, 0.0f);
    float stalled = backend->PlaybackTime(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FLOAT_EQ(backend->PlaybackTime(v), stalled);
    backend->SetPitch(v, 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(backend->PlaybackTime(v), stalled + 0.03f);
}

TEST_F(OpenAlBackendTest, StopAndManyVoicesAreHandled) {
    AudioClipRef clip = Tone(2.0f);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 80; ++i)  // more than the source pool holds: the oldest give way
        voices.push_back(backend->Start(VoiceParams{clip, 0.1f, 1.0f, false}));
    for (VoiceId v : voices)
        EXPECT_NE(v, 0u);
    EXPECT_TRUE(backend->IsActive(voices.back()));
    EXPECT_FALSE(backend->IsActive(voices.front()));
    backend->Stop(voices.back());
    EXPECT_FALSE(backend->IsActive(voices.back()));
    EXPECT_EQ(backend->Start(VoiceParams{AudioClip::Create("e", {}, 1, 22050), 1, 1, false}), 0u);
}

}  // namespace
}  // namespace gpr
