/*
 * Checks that a slider keeps its value within its limits, whichever setter is called, and that the
 * fill and pointer input agree with that value. The fixture builds one slider 600 units wide with
 * a fill child, and logs the change notifications into a list.
 */
#include <cmath>
#include <limits>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace gpr {
namespace {

class SliderTest : public UiTest {
  protected:
    SliderTest() {
        UiRect* rt = Widget("distance", root(), {0.5f, 1}, {0, -40}, {600, 30});
        rt->sceneObject().AddComponent<Image>();
        slider = rt->sceneObject().AddComponent<Slider>();
        fill = CreateUiObject("fill", rt->sceneObject());
        fill->Stretch();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    UiRect* fill = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, TheValueNeverLeavesTheRange) {
    enum class Op { Min, Max, Value };
    struct Step {
        Op op;
        float arg;
        float value;  // expected afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each step starts from the state the last one left, so the order matters. Lowering the
    // maximum to 2000 pulls 3700 down, and raising the minimum to 800 pushes 500 up. NaN leaves
    // 800, at once the old value and the minimum.
    const Step steps[] = {
        {Op::Max, 3700, 0},    {Op::Value, 1250.5f, 1250.5f}, {Op::Value, 5000, 3700},
        {Op::Value, -20, 0},   {Op::Value, 3700, 3700},       {Op::Max, 2000, 2000},
        {Op::Min, 500, 2000},  {Op::Value, 100, 500},         {Op::Min, 800, 800},
        {Op::Value, nan, 800}, {Op::Max, 3700, 800},          {Op::Value, 3699.9f, 3699.9f},
    };
    for (const Step& s : steps) {
        switch (s.op) {
            case Op::Min:
                slider->SetMinValue(s.arg);
                break;
            case Op::Max:
                slider->SetMaxValue(s.arg);
                break;
            case Op::Value:
                slider->SetValue(s.arg);
                break;
        }
        EXPECT_FLOAT_EQ(slider->value(), s.value) << static_cast<int>(s.op) << " " << s.arg;
        EXPECT_GE(slider->value(), slider->minValue());
        EXPECT_LE(slider->value(), slider->maxValue());
    }
    EXPECT_FALSE(changes.empty());
}

TEST_F(SliderTest, TheFillFollowsTheValueAndAPressSetsIt) {
    slider->SetMaxValue(200);
    slider->SetValue(50);
    Frame();
    // 50 of 200 is a quarter, so the fill covers 150 of the 600 pixels.
    EXPECT_NEAR(fill->screenRect().width, 600 * 0.25f, 0.01f);
    Rect r = slider->sceneObject().GetComponent<UiRect>()->screenRect();
    Send(UiInputEvent::Down(0, {r.x + r.width * 0.75f, r.center().y}));
    Frame();
    EXPECT_NEAR(slider->value(), 150, 0.01f);
    slider->wholeNumbers = true;
    // Both moves arrive before the frame: a third of the way, then past the right end, where the
    // value stops at the maximum of 200.
    Send(UiInputEvent::Move(0, {r.x + r.width * 0.333f, r.center().y}));
    Send(UiInputEvent::Move(0, {r.x + r.width * 2.0f, r.center().y}));
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 200) << "dragged past the end";
    slider->interactable = false;
    Send(UiInputEvent::Up(0, {r.x, r.center().y}));
    // A second pointer presses near the left end, which would bring the value close to 0 if the
    // slider still took input.
    Send(UiInputEvent::Down(1, {r.x + 1, r.center().y}));
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 200) << "a display-only slider ignores presses";
}

}  // namespace
}  // namespace gpr
