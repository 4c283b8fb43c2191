#include "app/content/ControllerUiScene.h"

#include "app/content/UiSounds.h"
#include "app/replay/RunActions.h"
#include "level/GameManager.h"
#include "level/LevelViews.h"
#include "platform/app/Application.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiViewManager.h"
#include "vehicle/CarController.h"

namespace gpr {

namespace {

// A round button at a corner-anchored position with an icon on it.
Button* PedalButton(SceneObject& parent, const char* name, UiIcon icon, Vector2 anchor,
                    Vector2 position, float size, std::vector<KeyCode> keys, Color tint) {
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place(anchor, position, {size, size});
    auto* bg = rt->sceneObject().AddComponent<Image>();
    bg->sprite = UiSprites::Circle(128);
    bg->color = tint;
    auto* button = rt->sceneObject().AddComponent<Button>();
    button->keys = std::move(keys);
    UiRect* iconRt = CreateUiObject(std::string(name) + "Icon", rt->sceneObject());
    iconRt->Stretch(size * 0.22f, size * 0.22f, size * 0.22f, size * 0.22f);
    auto* img = iconRt->sceneObject().AddComponent<Image>();
    img->sprite = UiSprites::Icon(icon, 96);
    img->raycastTarget = false;
    return button;
}

// A running level pauses when the player leaves the game (the window loses focus or is
// minimised, the page is hidden), so coming back shows the pause view, never a running truck.
// It pauses through the pause button's action: the run records it, a replay takes it again.
class PauseWhenAway final : public Component {
  public:
    void Update() override {
        const int left = Application::backgroundings();
        // Also a leave shorter than a frame, which is over by the time this runs.
        const bool away = Application::inBackground() || left != seenLeaves_;
        seenLeaves_ = left;
        if (!away || UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView))
            return;
        if (!manager_)
            manager_ = FindSingle<GameManager>();
        if (manager_ && !manager_->runEnded())
            TakeRunAction(RunAction::Pausing);
    }

  private:
    int seenLeaves_ = Application::backgroundings();
    Ref<GameManager> manager_;
};

}  // namespace

void BuildControllerUi(Scene& /*scene*/) {
    Canvas* canvas = CreateCanvas("ControllerUi");
    canvas->sortingOrder = 10;
    // The whole 16:9 layout fits on any screen: on an upright phone the distance bar would
    // otherwise run into the level's timer.
    canvas->expand = true;
    SceneObject& root = canvas->sceneObject();

    SceneObject* inputGo = SceneObject::Create("CarInput");
    Ref<CarInput> in(inputGo->AddComponent<CarInput>());

    // The four driving buttons share one parent, which the level's display hides at the end
    // of a run and holds 20 units above the bottom edge. Positions are relative to it.
    UiRect* controllerRt = CreateUiObject(kControllerObject, root);
    controllerRt->SetAnchorMin({0, 0});
    controllerRt->SetAnchorMax({1, 0});
    controllerRt->SetPivot({0.5f, 0});
    controllerRt->SetSizeDelta({0, 220});
    controllerRt->SetAnchoredPosition({0, 20});
    SceneObject& controller = controllerRt->sceneObject();

    const Color pedalTint{1, 1, 1, 0.75f};
    // A game controller holds the same buttons: triggers, the left stick or the d-pad for the
    // pedals, the shoulders, the right stick or the d-pad for tilt.
    Button* gas = PedalButton(controller, kGasButton, UiIcon::Pedal, {1, 0}, {-110, 90}, 170,
                              {KeyCode::RightArrow, KeyCode::D, KeyCode::GamepadRightTrigger,
                               KeyCode::GamepadLeftStickRight, KeyCode::GamepadDpadRight},
                              Color{0.55f, 0.9f, 0.45f, 0.8f});
    Button* brake = PedalButton(controller, kBrakeButton, UiIcon::Pedal, {0, 0}, {110, 90}, 170,
                                {KeyCode::LeftArrow, KeyCode::A, KeyCode::GamepadLeftTrigger,
                                 KeyCode::GamepadLeftStickLeft, KeyCode::GamepadDpadLeft},
                                Color{0.95f, 0.45f, 0.4f, 0.8f});
    Button* tiltLeft =
        PedalButton(controller, kTiltLeftButton, UiIcon::RotateLeft, {0, 0}, {290, 70}, 120,
                    {KeyCode::UpArrow, KeyCode::W, KeyCode::GamepadLeftShoulder,
                     KeyCode::GamepadRightStickLeft, KeyCode::GamepadDpadUp},
                    pedalTint);
    Button* tiltRight =
        PedalButton(controller, kTiltRightButton, UiIcon::RotateRight, {1, 0}, {-290, 70}, 120,
                    {KeyCode::DownArrow, KeyCode::S, KeyCode::GamepadRightShoulder,
                     KeyCode::GamepadRightStickRight, KeyCode::GamepadDpadDown},
                    pedalTint);
    // Through TakeRunAction, so a recorder sees what the run takes; each overlay's buttons
    // drive its own input adapter.
    auto act = [in](Button* button, RunAction press, RunAction release) {
        button->onPress.AddListener([in, press] {
            if (CarInput* c = in.get())
                TakeRunAction(press, c);
        });
        button->onRelease.AddListener([in, release] {
            if (CarInput* c = in.get())
                TakeRunAction(release, c);
        });
    };
    act(gas, RunAction::Gas, RunAction::ReleaseGasBrake);
    act(brake, RunAction::Brake, RunAction::ReleaseGasBrake);
    act(tiltLeft, RunAction::FlipLeft, RunAction::FlipRelease);
    act(tiltRight, RunAction::FlipRight, RunAction::FlipRelease);

    // The pause button pauses the level it is loaded over (a sandbox has nothing to pause).
    // The pause view covers it from fingers, but its keys still reach it: while paused they
    // resume, as the view's RESUME button does, so a keyboard or controller can get back.
    // Esc (and a phone's back gesture) is one of them: inside a level it pauses rather than
    // quitting (the level's interface holds it).
    Button* pause =
        PedalButton(root, kPauseButton, UiIcon::Pause, {1, 1}, {-60, -60}, 80,
                    {KeyCode::P, KeyCode::Escape, KeyCode::GamepadStart}, Color{1, 1, 1, 0.85f});
    pause->sceneObject().AddComponent<PauseWhenAway>();
    pause->onClick.AddListener([] {
        const bool paused = UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView);
        TakeRunAction(paused ? RunAction::Resume : RunAction::Pausing);
    });
    AddClickSound(*pause);

    // The distance display: a slider from the start (0) to the level's length, which the
    // level's display advances. It only shows progress, so it takes no touches.
    UiRect* distance = CreateUiObject(kDistanceDisplay, root);
    distance->Place({0.5f, 1}, {0, -40}, {520, 28});
    auto* track = distance->sceneObject().AddComponent<Image>();
    track->sprite = UiSprites::Button(14);
    track->color = Color{0, 0, 0, 0.35f};
    track->raycastTarget = false;
    UiRect* fillArea = CreateUiObject("FillArea", distance->sceneObject());
    fillArea->Stretch(4, 4, 4, 4);
    UiRect* fill = CreateUiObject("Fill", fillArea->sceneObject());
    fill->Stretch();
    auto* fillImage = fill->sceneObject().AddComponent<Image>();
    fillImage->sprite = UiSprites::Button(10);
    fillImage->color = Color{1.0f, 0.8f, 0.2f, 0.9f};
    fillImage->raycastTarget = false;
    UiRect* handle = CreateUiObject("Handle", distance->sceneObject());
    handle->Place({0, 0.5f}, {0, 0}, {40, 40});
    auto* handleImage = handle->sceneObject().AddComponent<Image>();
    handleImage->sprite = UiSprites::Icon(UiIcon::Play, 64);
    handleImage->raycastTarget = false;
    auto* slider = distance->sceneObject().AddComponent<Slider>();
    slider->interactable = false;
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->SetMinValue(0.0f);
    slider->SetValue(0.0f);
}

}  // namespace gpr
