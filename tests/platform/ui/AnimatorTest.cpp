/*
 * Checks that an Animator drives a widget's position, scale and image alpha from keyed clips, both
 * when jumping to a state and when blending between two. Most checks advance it by hand with Step,
 * so that the expected values can be worked out from the keys; the others run whole frames to see
 * which clock it follows.
 */
#include "UiTestFixture.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace gpr {
namespace {

class AnimatorTest : public UiTest {
  protected:
    AnimatorTest() {
        item = Widget("current", root(), {0.5f, 0.5f}, {0, 0}, {200, 200});
        image = item->sceneObject().AddComponent<Image>();
        animator = item->sceneObject().AddComponent<Animator>();
        // The carousel's two step animations: the picture slides in from one side.
        AnimationClip next{"Next", 0.5f, false, {}};
        // Alpha is full after 0.25 s, halfway through the slide, and stays there.
        next.Track(AnimatedProperty::PositionX, {{0, 300}, {0.5f, 0}})
            .Track(AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}});
        AnimationClip prev{"Prev", 0.5f, false, {}};
        prev.Track(AnimatedProperty::PositionX, {{0, -300}, {0.5f, 0}})
            .Track(AnimatedProperty::ScaleX, {{0, 0.5f}, {0.5f, 1}});
        animator->AddState("Idle", AnimationClip{"Idle", 1, true, {}});
        animator->AddState("Next", next);
        animator->AddState("Prev", prev);
    }
    UiRect* item = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayJumpsAndStatesRunOnTheFrameClock) {
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->Play("Next");
    // Play applies the first keys at once, without waiting for a step.
    EXPECT_FLOAT_EQ(item->anchoredPosition().x, 300);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    animator->Step(0.25f);
    EXPECT_FLOAT_EQ(item->anchoredPosition().x, 150);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    // Now 1.25 s into a 0.5 s clip that does not loop: x stays at its last key while
    // normalizedTime runs on past 1.
    animator->Step(1.0f);
    EXPECT_FLOAT_EQ(item->anchoredPosition().x, 0) << "held at the end";
    EXPECT_GT(animator->normalizedTime(), 1.0f);
    animator->Play("Missing");
    EXPECT_EQ(animator->currentState(), "Next");

    Time::SetTimeScale(0.0f);
    animator->Play("Next");
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FLOAT_EQ(item->anchoredPosition().x, 300) << "scaled time stands still";
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_NEAR(item->anchoredPosition().x, 150, 1.0f);
    // The scale is reached statically, so it is put back instead of being left at 0.
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseIntoTheNewState) {
    animator->Play("Next", -1, 0.5f);  // halfway: x = 150
    ASSERT_FLOAT_EQ(item->anchoredPosition().x, 150);
    animator->CrossFade("Prev", 0.4f);  // 0.4 of the 0.5 s source: a 0.2 s blend
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->currentState(), "Prev");
    // The blend is at 0.1 / 0.2 = 0.5, and the target's ScaleX has reached 0.5 + 0.5 * 0.1 / 0.5 =
    // 0.6.
    animator->Step(0.1f);
    // Source at 0.35 s: x = 90; target at 0.1 s: x = -240; halfway blend.
    EXPECT_NEAR(item->anchoredPosition().x, (90 - 240) / 2.0f, 0.01f);
    // Scale only the target animates: from the pose's 1 towards 0.6.
    EXPECT_NEAR(item->transform().localScale().x, (1 + 0.6f) / 2, 0.01f);
    animator->Step(0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    // With the blend over only Prev counts: -300 + 600 * 0.2 = -180.
    EXPECT_NEAR(item->anchoredPosition().x, -180, 0.01f);

    // The carousel's tiny 0.003 cross-fade is all but a jump.
    animator->CrossFade("Next", 0.003f);
    // The blend lasts 0.003 * 0.5 = 0.0015 s, less than this one step, so x is already Next's own
    // value, 290.
    animator->Step(1.0f / 60);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(item->anchoredPosition().x, 300 - 600 / 60.0f, 0.01f);
}

}  // namespace
}  // namespace gpr
