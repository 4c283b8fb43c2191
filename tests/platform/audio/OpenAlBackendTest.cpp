// The OpenAL backend on OpenAL Soft's null output (no sound card needed). The device mixes in
// real time on its own thread, so the tests wait on what it reports (playback positions, voices
// ending, the device's own clock) rather than on sleeps of the test thread: a busy machine
// makes them slower, never wrong.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/AudioBackend.h"

namespace gpr {
namespace {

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
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_device_clock"));
        auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
            alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        ASSERT_NE(get, nullptr);
        deviceClock = [device, get] {
            ALCint64SOFT ns = 0;
            get(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
            return static_cast<double>(ns) * 1e-9;
        };
    }
    // Polls until the condition holds (the backend updated before each look); false when it
    // still does not after a limit no working device comes near.
    bool WaitFor(const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            backend->Update(0.0f);
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits until the device has mixed this many more seconds.
    void WaitForDevice(double seconds) {
        double until = deviceClock() + seconds;
        ASSERT_TRUE(WaitFor([&] { return deviceClock() >= until; })) << "the device clock stands";
    }
    std::unique_ptr<AudioBackend> backend;
    std::function<double()> deviceClock;
};

TEST_F(OpenAlBackendTest, AClipPlaysForItsLengthAndPitchTwoPlaysItTwiceAsFast) {
    AudioClipRef clip = Tone(0.6f);
    double start = deviceClock();
    VoiceId normal = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    VoiceId fast = backend->Start(VoiceParams{clip, 1.0f, 2.0f, false});
    ASSERT_NE(normal, 0u);
    ASSERT_NE(fast, 0u);
    // Positions read together: the fast voice is twice as far into the clip.
    ASSERT_TRUE(WaitFor([&] { return backend->PlaybackTime(normal) >= 0.1f; }));
    float atNormal = backend->PlaybackTime(normal);
    float atFast = backend->PlaybackTime(fast);
    EXPECT_NEAR(atFast, 2.0f * atNormal, 0.05f);

    // The fast voice ends half-way through the normal one, which plays the whole clip.
    ASSERT_TRUE(WaitFor([&] { return !backend->IsActive(fast); }));
    EXPECT_TRUE(backend->IsActive(normal));
    EXPECT_GE(deviceClock() - start, 0.3 - 0.03);
    EXPECT_GE(backend->PlaybackTime(normal), 0.3f - 0.03f);
    ASSERT_TRUE(WaitFor([&] { return !backend->IsActive(normal); }));
    EXPECT_GE(deviceClock() - start, 0.6 - 0.03) << "not cut short";
}

TEST_F(OpenAlBackendTest, ListenerPauseAndPitchZeroHoldThePlaybackPosition) {
    AudioClipRef clip = Tone(3.0f);
    VoiceId v = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    ASSERT_TRUE(WaitFor([&] { return backend->PlaybackTime(v) > 0.05f; })) << "it plays";
    backend->SetPaused(true);
    float held = backend->PlaybackTime(v);
    VoiceId late = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false});
    VoiceId button = backend->Start(VoiceParams{clip, 1.0f, 1.0f, false, true});
    WaitForDevice(0.2);  // the device mixes on while the listener is paused
    backend->Update(0.0f);
    EXPECT_TRUE(backend->IsActive(v));
    EXPECT_FLOAT_EQ(backend->PlaybackTime(v), held);
    EXPECT_FLOAT_EQ(backend->PlaybackTime(late), 0.0f) << "started while paused: waits";
    EXPECT_GT(backend->PlaybackTime(button), 0.1f) << "an interface sound ignores the pause";
    backend->SetPaused(false);
    EXPECT_TRUE(WaitFor([&] {
        return backend->PlaybackTime(v) > held + 0.03f && backend->PlaybackTime(late) > 0.03f;
    })) << "both play on";

    // Pitch 0 holds one voice while the other, playing on, shows the time passing.
    backend->SetPitch(v, 0.0f);
    float stalled = backend->PlaybackTime(v);
    float lateFrom = backend->PlaybackTime(late);
    ASSERT_TRUE(WaitFor([&] { return backend->PlaybackTime(late) > lateFrom + 0.1f; }));
    EXPECT_TRUE(backend->IsActive(v));
    EXPECT_FLOAT_EQ(backend->PlaybackTime(v), stalled);
    backend->SetPitch(v, 1.0f);
    EXPECT_TRUE(WaitFor([&] { return backend->PlaybackTime(v) > stalled + 0.03f; }));
}

// A clip still to be decoded gets a voice at once; it plays, whole, once its worker is done.
TEST_F(OpenAlBackendTest, ADeferredClipStartsWhenDecoded) {
    AudioClipRef tone = Tone(0.4f);
    auto deferred = std::make_shared<const AudioClip>("later", 1, 22050, tone->frames(), [tone] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return tone->samples();
    });
    VoiceId v = backend->Start(VoiceParams{deferred, 1.0f, 1.0f, false});
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(backend->IsActive(v));
    ASSERT_TRUE(WaitFor([&] { return backend->PlaybackTime(v) > 0.1f; })) << "it plays";
    EXPECT_TRUE(deferred->ready());
    double start = deviceClock();
    ASSERT_TRUE(WaitFor([&] { return !backend->IsActive(v); }));
    EXPECT_GE(deviceClock() - start, 0.2) << "the rest of the clip plays";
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
