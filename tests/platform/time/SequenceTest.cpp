/*
 * Checks how coroutine waits follow the engine's frames: a wait in seconds runs on scaled time,
 * and an end-of-frame wait resumes once per frame. Waiter supplies the coroutines and records
 * their progress in public fields, which the tests read after stepping frames by hand.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

class Waiter : public Component {
  public:
    // Negative until the wait is over; the tests go by the sign.
    double finishedAtUnscaled = -1.0;
    int endOfFrameHits = 0;
    bool* destroyedFlag = nullptr;

    Sequence WaitOneSecond() {
        co_await WaitSeconds{1.0f};
        finishedAtUnscaled = Time::unscaledTimeAsDouble();
    }
    Sequence CountEndsOfFrame() {
        for (;;) {
            co_await WaitEndOfFrame{};
            ++endOfFrameHits;
        }
    }
};

constexpr float kFrame = 1.0f / 60.0f;

TEST(SequenceTest, OneSecondWaitFollowsTheTimeScale) {
    struct Case {
        float scale;
        double unscaledSeconds;
    };
    for (Case c : {Case{1.0f, 1.0}, Case{0.2f, 5.0}}) {
        Engine engine;
        auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
        Time::SetTimeScale(c.scale);
        w->RunSequence(w->WaitOneSecond());
        // At scale 0.2 one scaled second takes 1 / 0.2 = 5 real ones, or 300 frames, so the limit
        // of 360 leaves room.
        for (int i = 0; i < 60 * 6 && w->finishedAtUnscaled < 0; ++i)
            engine.Frame(kFrame);
        // The wait can only end on a frame, so it may be one frame off; the extra 1% absorbs
        // rounding.
        EXPECT_NEAR(w->finishedAtUnscaled, c.unscaledSeconds, kFrame * 1.01) << c.scale;
    }
}

TEST(SequenceTest, NeverEndsWhilePaused) {
    Engine engine;
    auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
    Time::SetTimeScale(0.0f);
    w->RunSequence(w->WaitOneSecond());
    for (int i = 0; i < 600; ++i)
        engine.Frame(kFrame);
    EXPECT_LT(w->finishedAtUnscaled, 0.0);
    Time::SetTimeScale(1.0f);
    // One second is 60 frames, plus one for the frame on which the wait ends.
    for (int i = 0; i < 61; ++i)
        engine.Frame(kFrame);
    EXPECT_GT(w->finishedAtUnscaled, 0.0);
}

TEST(SequenceTest, EndOfFrameWaitsAndDiesWithItsOwner) {
    Engine engine;
    SceneObject* go = SceneObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    w->RunSequence(w->CountEndsOfFrame());
    for (int i = 0; i < 3; ++i)
        engine.Frame(kFrame);
    EXPECT_EQ(w->endOfFrameHits, 3);
    Destroy(go);
    engine.Frame(kFrame);  // the coroutine frame is freed with the component (ASan checks)
    for (int i = 0; i < 3; ++i)
        engine.Frame(kFrame);
    EXPECT_EQ(FindSingle<Waiter>(), nullptr);
}

}  // namespace
}  // namespace gpr
