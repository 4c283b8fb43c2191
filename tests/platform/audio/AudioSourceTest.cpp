/*
 * Plays sounds through AudioSource components on a backend that records plays and voices, then
 * compares that record with what the sources were told to do. Starts and stops show in the record
 * at once, while changed fields and the ends of clips are looked for after engine frames of a
 * fixed length, so the tests count frames instead of waiting. Listener pause, background state,
 * time scale and the headless flag are set through static calls and outlive a fixture, so the
 * tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Makes a mono clip of zero samples at 22050 Hz; only its length matters here. The sample count is
// cut to a whole number: 0.5 s gives 11025 samples, 0.01 s gives 220.
AudioClipRef Silence(const char* name, float seconds) {
    return AudioClip::Create(name, std::vector<int16_t>(static_cast<size_t>(seconds * 22050)), 1,
                             22050);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own engine, an
// empty play record and one source without a clip.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move below, which leaves backend empty.
        null = backend.get();
        engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    }
    // Frames until the predicate holds, or -1 after limit frames.
    template <typename F>
    int FramesUntil(F done, int limit = 600) {
        // The predicate is asked after each frame, so the smallest count is 1. The default limit
        // of 600 frames is ten seconds of engine time.
        for (int i = 1; i <= limit; ++i) {
            engine.Frame(kFrame);
            if (done())
                return i;
        }
        return -1;
    }

    Engine engine;
    // Not owned: the backend belongs to the AudioSystem handed to engine, so this pointer is good
    // only as long as engine lives.
    NullAudioBackend* null = nullptr;
    AudioSource* source = nullptr;
    // Half a second, or 30 frames at pitch 1; the frame counts in the tests build on this.
    AudioClipRef coin = Silence("coin", 0.5f);
};

TEST_F(AudioSourceTest, EveryPlayIsRecordedWithClipVolumeAndPlayedPitch) {
    struct Case {
        float volume;
        float pitch;
        float oneShotScale;  // < 0: Play instead of PlayOnce
        float recordedVolume;
        float recordedPitch;
    };
    // The recorded volume is the source's volume times the one-shot scale, so 0.5 with 0.8 gives
    // 0.4. Play has no scale and records the source's volume alone.
    const Case cases[] = {
        {1.0f, 1.0f, -1.0f, 1.0f, 1.0f},
        {0.8f, 3.0f, -1.0f, 0.8f, 3.0f},
        {0.8f, 0.2f, 1.0f, 0.8f, 0.2f},
        {0.5f, 1.0f, 0.8f, 0.4f, 1.0f},
        // The engine sound's pitch is negative when driving forward: played at its magnitude.
        {1.0f, -0.35f, -1.0f, 1.0f, 0.35f},
        {1.0f, -2.0f, 0.5f, 0.5f, 2.0f},
        // Volume is held within 0 … 1.
        {1.7f, 1.0f, -1.0f, 1.0f, 1.0f},
        {-0.5f, 1.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Empties the record so that the single entry read below belongs to this case.
        null->ClearPlays();
        source->volume = c.volume;
        source->pitch = c.pitch;
        if (c.oneShotScale < 0.0f) {
            source->clip = coin;
            source->Play();
        } else {
            source->PlayOnce(coin, c.oneShotScale);
        }
        ASSERT_EQ(null->plays().size(), 1u);
        const auto& rec = null->plays()[0];
        EXPECT_EQ(rec.clipName, "coin");
        EXPECT_EQ(rec.clipId, coin->id());
        EXPECT_FLOAT_EQ(rec.volume, c.recordedVolume) << c.volume << " x " << c.oneShotScale;
        EXPECT_FLOAT_EQ(rec.pitch, c.recordedPitch) << c.pitch;
        EXPECT_FLOAT_EQ(source->pitch, c.pitch) << "the field keeps its sign";
        source->Stop();
    }
}

// A long headless session plays sounds without end: the record keeps the latest plays only,
// and lets go of the clips of the plays it dropped.
TEST_F(AudioSourceTest, TheRecordKeepsTheLatestPlaysOnly) {
    const size_t max = NullAudioBackend::kMaxPlayRecords;
    // A weak pointer does not keep the clip alive, so it can show whether anything else still
    // holds it.
    std::weak_ptr<const AudioClip> first;
    for (size_t i = 0; i < 3 * max; ++i) {
        // A clip of its own per play, as a level built again loads its sounds again.
        AudioClipRef clip = Silence(("clip" + std::to_string(i)).c_str(), 0.01f);
        if (i == 0)
            first = clip;
        source->PlayOnce(clip, 1.0f);
        ASSERT_LE(null->plays().size(), max);
        // A clip of 0.01 s is shorter than one frame of about 0.017 s, so a single frame ends all
        // the voices started since the last one. Voices still playing could otherwise hold on to
        // their clips.
        if (i % 64 == 0)
            engine.Frame(kFrame);  // the short clips end
    }
    engine.Frame(kFrame);
    // The bound is three quarters of the maximum, not the maximum itself, which leaves room for
    // old plays to be dropped several at a time.
    EXPECT_GE(null->plays().size(), max * 3 / 4);
    EXPECT_EQ(null->plays().back().clipName, "clip" + std::to_string(3 * max - 1));
    EXPECT_TRUE(first.expired());
}

TEST_F(AudioSourceTest, APlayEndsAfterTheClipLengthDividedByThePitch) {
    struct Case {
        float pitch;
        float seconds;
    };
    // The length is 0.5 s divided by the pitch's magnitude: pitch 2 and -2 both take 0.25 s, or 15
    // frames, and pitch 0.5 takes 1 s, or 60 frames.
    for (Case c : {Case{1.0f, 0.5f}, Case{2.0f, 0.25f}, Case{-2.0f, 0.25f}, Case{0.5f, 1.0f}}) {
        source->clip = coin;
        source->pitch = c.pitch;
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        int frames = FramesUntil([&] { return !source->isPlaying(); });
        // An end is noticed only at a frame boundary, so the count may be off by up to one and a
        // half frames.
        EXPECT_NEAR(frames * kFrame, c.seconds, 1.5 * kFrame) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySoundAndThoseStartedWhilePaused) {
    source->clip = coin;
    source->loop = true;
    source->Play();
    auto* other = SceneObject::Create("other")->AddComponent<AudioSource>();
    other->PlayOnce(coin);
    engine.Frame(kFrame);
    float heldAt = source->time();

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    auto* late = SceneObject::Create("late")->AddComponent<AudioSource>();
    late->clip = coin;
    late->Play();
    // Plays are recorded in the order they were started: the loop, the one-shot, then the late
    // clip. Only the last began under the pause.
    ASSERT_EQ(null->plays().size(), 3u);
    EXPECT_FALSE(null->plays()[1].startedPaused);
    EXPECT_TRUE(null->plays()[2].startedPaused);
    for (int i = 0; i < 120; ++i)  // two seconds, four times the clip length
        engine.Frame(kFrame);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(late->isPlaying());
    EXPECT_EQ(null->activeVoiceCount(), 3);
    EXPECT_FLOAT_EQ(source->time(), heldAt);
    EXPECT_FLOAT_EQ(late->time(), 0.0f);

    AudioListener::SetPause(false);
    // The late clip was held at 0, so it needs its full 30 frames from here. The one-shot had
    // already played for a frame and ends before it, which leaves only the loop.
    int frames = FramesUntil([&] { return !late->isPlaying(); });
    EXPECT_NEAR(frames * kFrame, 0.5f, 1.5f * kFrame) << "the paused start plays in full";
    EXPECT_TRUE(source->isPlaying()) << "the looping clip goes on";
    EXPECT_EQ(null->activeVoiceCount(), 1);
}

// While the game is in the background (focus lost, minimised, page hidden) every sound holds,
// music included; the game's own listener pause is kept apart and outlasts the return.
TEST_F(AudioSourceTest, SoundHoldsWhileTheGameIsInTheBackground) {
    source->clip = coin;
    source->loop = true;
    source->Play();
    engine.Frame(kFrame);
    const float heldAt = source->time();

    Application::SetInBackground(true);
    for (int i = 0; i < 60; ++i)
        engine.Frame(kFrame);
    // The backend is paused by either cause, the background or the listener, while
    // AudioListener::pause() reports only the listener's own state.
    EXPECT_TRUE(null->paused());
    EXPECT_FALSE(AudioListener::pause()) << "the game did not pause the listener";
    EXPECT_FLOAT_EQ(source->time(), heldAt);

    // A level pausing while away keeps the sound held once the player is back.
    AudioListener::SetPause(true);
    Application::SetInBackground(false);
    engine.Frame(kFrame);
    EXPECT_TRUE(null->paused());
    EXPECT_FLOAT_EQ(source->time(), heldAt);
    AudioListener::SetPause(false);
    // Lifting the listener pause reaches the backend without a frame in between.
    EXPECT_FALSE(null->paused());
    // A predicate that never holds makes this simply run 10 frames. With the one before the hold
    // that is 11 frames, about 0.18 s, so the 0.5 s loop has not wrapped and its time can be
    // compared with heldAt.
    FramesUntil([] { return false; }, 10);
    EXPECT_GT(source->time(), heldAt);

    // Back in front with the listener never paused: the sound goes on at once.
    Application::SetInBackground(true);
    engine.Frame(kFrame);
    Application::SetInBackground(false);
    engine.Frame(kFrame);
    EXPECT_FALSE(null->paused());
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotStopSoundsButPitchZeroHoldsThem) {
    source->clip = coin;
    source->Play();
    Time::SetTimeScale(0.0f);
    // FramesUntil gives -1 when the limit runs out, so a positive count means that the clip ended
    // although game time stood still.
    EXPECT_GT(FramesUntil([&] { return !source->isPlaying(); }), 0);

    Time::SetTimeScale(1.0f);
    source->pitch = 0.0f;  // the level music follows the time scale, 0 while paused
    source->Play();
    // 120 frames are two seconds, four times the clip's length; -1 says that the voice was still
    // held at the end.
    EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }, 120), -1);
    // No new Play is needed: the held voice takes up the changed pitch and runs to its end.
    source->pitch = 1.0f;
    EXPECT_GT(FramesUntil([&] { return !source->isPlaying(); }), 0);
}

TEST_F(AudioSourceTest, FieldChangesReachPlayingVoicesWithinTheFrame) {
    source->clip = coin;
    source->loop = true;
    source->Play();
    source->PlayOnce(coin, 0.5f);
    VoiceId mainVoice = null->plays()[0].voice;
    VoiceId shotVoice = null->plays()[1].voice;
    source->volume = 0.4f;
    source->pitch = -1.5f;
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(null->VolumeOf(mainVoice), 0.4f);
    // The one-shot keeps its own scale when the source's volume changes: 0.4 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(null->VolumeOf(shotVoice), 0.2f);
    EXPECT_FLOAT_EQ(null->PitchOf(mainVoice), 1.5f);
    EXPECT_FLOAT_EQ(null->PitchOf(shotVoice), 1.5f);
    source->mute = true;
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(null->VolumeOf(mainVoice), 0.0f);
}

TEST_F(AudioSourceTest, StopDisableAndDestroyEndEveryVoiceOfTheSource) {
    enum class End { Stop, Disable, Destroy };
    for (End end : {End::Stop, End::Disable, End::Destroy}) {
        // A new object for each pass, because the last way of ending destroys it.
        auto* s = SceneObject::Create("s")->AddComponent<AudioSource>();
        s->clip = coin;
        s->loop = true;
        s->Play();
        s->PlayOnce(coin);
        s->PlayOnce(coin);
        ASSERT_EQ(null->activeVoiceCount(), 3);
        switch (end) {
            case End::Stop:
                s->Stop();
                EXPECT_FALSE(s->isPlaying());
                break;
            case End::Disable:
                s->sceneObject().SetActive(false);
                break;
            case End::Destroy:
                DestroyNow(&s->sceneObject());
                break;
        }
        // Asked of the backend and not of s, which is gone after DestroyNow. No frame has run yet,
        // so the voices must have ended within the call itself.
        EXPECT_EQ(null->activeVoiceCount(), 0) << static_cast<int>(end);
        engine.Frame(kFrame);
    }
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipAndOneShotsLayer) {
    source->clip = coin;
    source->Play();
    // 15 frames are 0.25 s, halfway through the coin, so the clip is still playing when Play is
    // called again.
    for (int i = 0; i < 15; ++i)
        engine.Frame(kFrame);
    EXPECT_GT(source->time(), 0.2f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->PlayOnce(coin);
    source->PlayOnce(coin);
    // The second Play took the place of the first main voice; had it been layered like the
    // one-shots, there would be four.
    EXPECT_EQ(null->activeVoiceCount(), 3) << "one main clip, two one-shots";
}

TEST_F(AudioSourceTest, PlayOnCreateStartsWhenTheObjectIsBuiltOrEnabled) {
    // Nothing in this test calls Play. The builder only sets the clip and the loop, so the playing
    // seen below comes from building and enabling the object.
    ObjectTemplate tmpl{"MenuMusic", [this](SceneObject& root) {
                            auto* s = root.AddComponent<AudioSource>();
                            s->clip = coin;
                            s->loop = true;
                        }};
    SceneObject* music = Instantiate(tmpl);
    auto* s = music->GetComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    music->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    music->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSystemTest, HeadlessRunsGetTheNullBackend) {
    // Set before the engine is built, because this test adds no AudioSystem of its own and checks
    // the backend that a headless run gets by default.
    Application::SetHeadless(true);
    Engine engine;
    EXPECT_EQ(AudioSystem::Get().backend().name(), "null");
    Application::SetHeadless(false);
}

}  // namespace
}  // namespace gpr
