// The UI view manager: views are UI subtrees addressed by category and name ("General" /
// "CrashedUi"), shown and hidden with a short animation that runs in unscaled time, so it also
// plays while the game is paused. A hidden view's object is inactive. AnimatedButton is a
// button with an idle loop animation (a pulse that invites a tap) that can be stopped.
#pragma once

#include <string>
#include <string_view>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace gpr {

class CanvasGroup;

class UiView : public Component {
  public:
    UiView();
    ~UiView() override;

    enum class Transition {
        Fade,
        Pop,
        SlideFromTop,
        SlideFromBottom,
        SlideFromLeft,
        SlideFromRight,
        None
    };

    // Named when built: the manager remembers its look-ups until views come or go.
    std::string category = "General";
    std::string viewName;
    Transition transition = Transition::Pop;
    float duration = 0.25f;  // seconds of unscaled time
    UiEvent<> onShown;       // the show animation has finished
    UiEvent<> onHidden;      // the hide animation has finished (the object is now inactive)

    // Activates the object and animates it in; a hide in progress turns round.
    void Show();
    // Animates out, then deactivates the object.
    void Hide();
    // Shown or showing.
    bool visible() const { return target_ > 0.5f; }
    bool animating() const { return animating_; }
    // 0 hidden … 1 shown.
    float progress() const { return progress_; }

    void Update() override;

  private:
    void CaptureRest();
    void Apply();
    CanvasGroup& Group();

    void OnCreate() override;
    void OnDestroy() override;

    float progress_ = 0.0f;
    float target_ = 0.0f;
    bool touched_ = false;  // Show or Hide has been called
    bool animating_ = false;
    bool haveRest_ = false;
    Vector2 restPosition_;
    Vector3 restScale_ = Vector3::one();
};

class UiViewManager {
  public:
    UiViewManager() = delete;
    // False when no view of that category and name is loaded.
    static bool ShowView(std::string_view category, std::string_view name);
    static bool HideView(std::string_view category, std::string_view name);
    static bool IsViewVisible(std::string_view category, std::string_view name);
    // The view, shown or hidden, in any loaded scene; null when there is none.
    static UiView* FindView(std::string_view category, std::string_view name);
    // Stops a button's idle loop animation (the level buttons stop theirs once played).
    static void StopLoopAnimation(class AnimatedButton& button);
};

class AnimatedButton : public Button {
  public:
    enum class Loop { Pulse, Wiggle, Bounce };
    Loop loop = Loop::Pulse;
    float loopPeriod = 1.2f;   // seconds of unscaled time per cycle
    float loopAmount = 0.06f;  // share of the size (pulse); x100 degrees (wiggle), units (bounce)
    bool loopOnStart = true;
    float pressScale = 0.94f;  // size while held

    void StartLoopAnimation();
    void StopLoopAnimation();
    bool loopAnimating() const { return looping_; }

    void Start() override;
    void AfterUpdate() override;

  private:
    void CaptureRest();
    bool looping_ = false;
    bool haveRest_ = false;
    float phase_ = 0.0f;
    Vector3 restScale_ = Vector3::one();
    Vector2 restPosition_;
};

}  // namespace gpr
