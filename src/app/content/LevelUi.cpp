/*
 * Assembles a level's rule objects and its whole interface in one pass, and hands back the
 * components that the level builder goes on to set. The helpers make buttons, views and rows;
 * BuildLevelUi creates GameManager, Pause and UiController first, then stores each label, panel
 * and sound in their fields as it is made. Buttons made by ActionButton reach the rules through
 * TakeRunAction, so they need no pointer to them. Views, button rows, stamps, the award and the
 * settings panel are filled while active and then switched off until something shows them.
 */
#include "app/content/LevelUi.h"

#include <string>
#include <vector>

#include "app/content/ContentSounds.h"
#include "app/content/UiParts.h"
#include "app/content/UiSounds.h"
#include "app/replay/GhostRunToggle.h"
#include "app/replay/RunActions.h"
#include "level/ControlsHint.h"
#include "level/GameManager.h"
#include "level/LevelEffects.h"
#include "level/LevelViews.h"
#include "level/Pause.h"
#include "level/SettingsLoader.h"
#include "level/UiController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EscapeClaim.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiViewManager.h"
#include "services/InGameService.h"

namespace gpr {

namespace {

const Color kPanelColor{0.12f, 0.14f, 0.2f, 0.94f};
const Color kBackdropColor{0, 0, 0, 0.55f};
const Color kAccent{1.0f, 0.8f, 0.2f, 1.0f};
const Color kButtonColor{0.25f, 0.55f, 0.95f, 1.0f};

// A labelled button with an icon.
Button* LabelButton(SceneObject& parent, const std::string& name, const std::string& label,
                    Vector2 position, Vector2 size, UiIcon icon, Color color = kButtonColor) {
    // The background, icon and label make up one button. Icon and label refuse touches, so a press
    // anywhere on it lands on the background that carries the Button.
    UiRect* rt = CreateUiObject(name, parent);
    rt->Place({0.5f, 0.5f}, position, size);
    auto* bg = rt->sceneObject().AddComponent<Image>();
    bg->sprite = UiSprites::Button();
    bg->type = Image::Type::Sliced;
    bg->color = color;
    auto* button = rt->sceneObject().AddComponent<Button>();
    UiRect* iconRt = CreateUiObject(name + "Icon", rt->sceneObject());
    // Everything scales with the button's height: at 64 the icon is 38.4 square, centred 36 from
    // the left edge, and the label moves 19.2 to the right and gives up 64 of its width.
    iconRt->Place({0, 0.5f}, {size.y * 0.5f + 4, 0}, {size.y * 0.6f, size.y * 0.6f});
    auto* iconImage = iconRt->sceneObject().AddComponent<Image>();
    iconImage->sprite = UiSprites::Icon(icon, 64);
    iconImage->raycastTarget = false;
    Text* text = Label(rt->sceneObject(), name + "Label", label, {0.5f, 0.5f}, {size.y * 0.3f, 0},
                       {size.x - size.y, size.y}, 24);
    text->raycastTarget = false;
    return button;
}

// A labelled button that takes a run action (a pause or end-panel action).
Button* ActionButton(SceneObject& parent, const std::string& name, const std::string& label,
                     Vector2 position, Vector2 size, RunAction action, UiIcon icon,
                     Color color = kButtonColor) {
    Button* button = LabelButton(parent, name, label, position, size, icon, color);
    // The action is captured by value, so the listener does not depend on anything that ends with
    // this call.
    button->onClick.AddListener([action] { TakeRunAction(action); });
    return button;
}

// A full-screen view of the "General" category: a dimmed backdrop that takes the touches
// meant for the level below, hidden until shown.
SceneObject* View(SceneObject& canvas, const char* viewName) {
    UiRect* rt = CreateUiObject(viewName, canvas);
    rt->Stretch();
    auto* backdrop = rt->sceneObject().AddComponent<Image>();
    backdrop->color = kBackdropColor;
    // Category and name together identify the view. It is still active when returned; BuildLevelUi
    // fills it and then deactivates it.
    auto* view = rt->sceneObject().AddComponent<UiView>();
    view->category = kLevelViewCategory;
    view->viewName = viewName;
    view->transition = UiView::Transition::Pop;
    return &rt->sceneObject();
}

// One row of the end panel: a caption on the left and its value on the right.
Text* ScoreRow(SceneObject& panel, const std::string& name, const std::string& caption, float y) {
    // The caption spans -240 to 20 and the value 20 to 240 about the panel's middle, so they meet
    // without overlapping. Only the value is returned, since the caption never changes.
    Label(panel, name + "Caption", caption, {0.5f, 1}, {-110, y}, {260, 36}, 24,
          TextAnchor::MiddleLeft, Color{0.8f, 0.85f, 0.95f, 1});
    return Label(panel, name, "0", {0.5f, 1}, {130, y}, {220, 36}, 26, TextAnchor::MiddleRight);
}

// A stamp laid over the end panel, hidden until the score shows it.
SceneObject* Stamp(SceneObject& panel, const std::string& name, const std::string& text,
                   Vector2 position, Color color) {
    Text* t = Label(panel, name, text, {0.5f, 0.5f}, position, {260, 50}, 30,
                    TextAnchor::MiddleCenter, color);
    // The tilt makes it look stamped on, apart from the straight rows around it.
    t->sceneObject().transform().SetLocalEulerAngles({0, 0, 12});
    t->sceneObject().SetActive(false);
    // Returns the object and not the text, because a stamp is shown and hidden as a whole and its
    // wording stays fixed.
    return &t->sceneObject();
}

// A row of buttons shown together, hidden until the end of the run picks it.
struct ButtonSpec {
    const char* name;
    const char* label;
    RunAction action;
    UiIcon icon;
};
// Places the buttons side by side, centred on the panel near its bottom edge. The list must hold
// at least one button, because size() - 1 is unsigned.
SceneObject* ButtonRow(SceneObject& panel, const char* name,
                       const std::vector<ButtonSpec>& buttons) {
    UiRect* rt = CreateUiObject(name, panel);
    rt->Place({0.5f, 0}, {0, 60}, {600, 70});
    const float width = 180;
    const float gap = 16;
    float total =
        static_cast<float>(buttons.size()) * width + static_cast<float>(buttons.size() - 1) * gap;
    // Centre of the first button. Three buttons take 3 * 180 + 2 * 16 = 572 of the row's 600, so
    // their centres are -196, 0 and 196; two buttons take 376 and sit at -98 and 98.
    float x = -total / 2 + width / 2;
    for (const ButtonSpec& s : buttons) {
        ActionButton(rt->sceneObject(), s.name, s.label, {x, 0}, {width, 60}, s.action, s.icon);
        x += width + gap;
    }
    rt->sceneObject().SetActive(false);
    return &rt->sceneObject();
}

}  // namespace

// Must run while the level's scene is being built, since SceneObject::Create is told no scene. The
// returned pointers refer to components owned by their scene objects, not by the caller.
LevelUi BuildLevelUi(Scene& /*scene*/) {
    Engine& engine = Engine::Current();
    LevelUi out;

    // The rules, with their sounds and the finish explosion.
    SceneObject* rules = SceneObject::Create("GameManager");
    auto* gm = rules->AddComponent<GameManager>();
    gm->lostSound = LoadContentSound("sounds/lost.wav");
    gm->winSound = LoadContentSound("sounds/win.wav");
    gm->ExplodeSound = LoadContentSound("sounds/explosion.wav");
    // Coin and fuel each get a source of their own, so that one sound need not cut off the other.
    // Without playOnCreate off, both would sound as the level loads.
    auto* coin = rules->AddComponent<AudioSource>();
    coin->playOnCreate = false;
    coin->clip = LoadContentSound("sounds/coin.wav");
    gm->coinSound = coin;
    auto* fuel = rules->AddComponent<AudioSource>();
    fuel->playOnCreate = false;
    fuel->clip = LoadContentSound("sounds/fuel.wav");
    gm->fuelSound = fuel;
    SceneObject* boom = SceneObject::Create("BoomFinish");
    // Keeps its local placement under the manager's object, so it starts at that object's
    // position.
    boom->transform().SetParent(&rules->transform(), false);
    auto* ps = boom->AddComponent<ParticleSystem>();
    // A single burst: 250 particles a second for 0.4 seconds gives about 100, and with lifetimes
    // up to 1.2 seconds the last is gone about 1.6 seconds after the start.
    ps->main.loop = false;
    ps->main.duration = 0.4f;
    ps->main.startLifetime = {0.5f, 1.2f};
    ps->main.startSpeed = {4.0f, 10.0f};
    ps->main.startSize = {0.4f, 1.2f};
    ps->main.startColor = Color{1.0f, 0.6f, 0.15f, 1.0f};
    ps->main.gravityModifier = 0.3f;
    ps->main.drag = 1.0f;
    // It has to wait for the finish instead of going off when the level loads.
    ps->main.playOnCreate = false;
    ps->emission.rateOverTime = 250.0f;
    ps->shape.angle = 180.0f;
    // The particles fade from orange to a fully transparent grey, so they do not vanish abruptly.
    ps->overLifetime.endColor = {0.3f, 0.3f, 0.3f, 0};
    ps->overLifetime.endSize = 2.5f;
    gm->BoomFinish = ps;
    out.gameManager = gm;

    auto* settings = rules->AddComponent<SettingsLoader>();
    // The same source that GameManager holds, so whatever the settings change on it applies to the
    // coins picked up in the run.
    settings->coinAudio = coin;
    // Looked up by name, so the template has to be registered before the level is built.
    settings->musicPrefab = engine.FindTemplate("LevelMusic");
    out.settingsLoader = settings;

    Canvas* canvas = CreateCanvas("LevelUi");
    canvas->sortingOrder = 20;  // above the on-screen controls
    canvas->expand = true;      // scaled as the on-screen controls are
    // Parent of the timer, coin counter, hint, award and both views, so they share this canvas's
    // order and scaling.
    SceneObject& root = canvas->sceneObject();
    // Esc and the back gesture belong to the level while it is loaded: they pause it (through
    // the pause button's keys), and over the end panel they do nothing, never quit the game.
    root.AddComponent<EscapeClaim>();

    // Created early but completed last: its toggles, state labels and settings panel do not exist
    // until the pause view is built below.
    SceneObject* pauseObject = SceneObject::Create("Pause");
    auto* pause = pauseObject->AddComponent<Pause>();
    out.pause = pause;

    // The games services the display posts the run's totals through.
    SceneObject::Create("InGameService")->AddComponent<InGameService>();

    // The fields of this controller are filled piece by piece down to the end panel. A label added
    // to the display has to be stored here as well, or the controller cannot reach it.
    SceneObject* uiObject = SceneObject::Create("UiController");
    auto* ui = uiObject->AddComponent<UiController>();
    out.uiController = ui;

    // The running timer, and beside it the coins picked up in this run (left of the distance
    // display).
    ui->TimerText =
        Label(root, "Timer", "0:0.00", {0, 1}, {95, -40}, {150, 44}, 30, TextAnchor::MiddleLeft);
    UiRect* coinIcon = CreateUiObject("RunCoinsIcon", root);
    // Sits between its neighbours: the timer's box ends at x 170, the icon covers 173 to 207 and
    // the count begins at 210. Widening one means moving the others.
    coinIcon->Place({0, 1}, {190, -40}, {34, 34});
    auto* coinImage = coinIcon->sceneObject().AddComponent<Image>();
    coinImage->sprite = UiSprites::Icon(UiIcon::Coin, 64);
    // The icon is display only and must not swallow a touch meant for the controls.
    coinImage->raycastTarget = false;
    ui->CoinsText = Label(root, kRunCoinsText, "0", {0, 1}, {285, -40}, {150, 44}, 30,
                          TextAnchor::MiddleLeft, kAccent);

    // How to drive: a caption above each of the four buttons of "ControllerUi" (laid out on the
    // same canvas size), taking no touches.
    {
        UiRect* rt = CreateUiObject(kControlsHintObject, root);
        rt->Stretch();
        SceneObject& hint = rt->sceneObject();
        struct Caption {
            const char* name;
            const char* text;
            Vector2 anchor;
            Vector2 at;
        };
        // Boxes are 40 high and centred on these points. The pedal captions' lower edge is at 202,
        // 7 above the pedals, and the tilt captions' at 157, 7 above their buttons. On each side
        // the two boxes overlap in x (15 to 215 and 210 to 410), but the lower one ends at 197, 5
        // below the upper. Right-hand entries are anchored to the right edge, hence their negative
        // offsets.
        const Caption captions[] = {
            // Each clear of every button (their row stands 20 above the bottom): the pedals
            // reach y 195, the tilt buttons y 150 and 350 from the sides.
            {"HintGas", "GAS", {1, 0}, {-115, 222}},
            {"HintBrake", "BRAKE / REVERSE", {0, 0}, {115, 222}},
            {"HintTiltBack", "TILT BACK", {0, 0}, {310, 177}},
            {"HintTiltForward", "TILT FORWARD", {1, 0}, {-310, 177}},
        };
        Image* title =
            Panel(hint, "HintTitle", {0.5f, 0.78f}, {0, 0}, {620, 120}, Color{0, 0, 0, 0.5f});
        title->raycastTarget = false;
        Label(title->sceneObject(), "HintTitleText", "HOW TO DRIVE", {0.5f, 0.5f}, {0, 22},
              {580, 50}, 38, TextAnchor::MiddleCenter, kAccent)
            ->raycastTarget = false;
        Label(title->sceneObject(), "HintTitleMore",
              "TILT IN THE AIR FOR FLIPS, LAND ON YOUR WHEELS", {0.5f, 0.5f}, {0, -28}, {600, 34},
              20)
            ->raycastTarget = false;
        for (const Caption& c : captions) {
            Image* box = Panel(hint, c.name, c.anchor, c.at, {200, 40}, Color{0, 0, 0, 0.55f});
            // Box and text both let touches through, so the player can already drive while the
            // hint is showing.
            box->raycastTarget = false;
            Label(box->sceneObject(), std::string(c.name) + "Text", c.text, {0.5f, 0.5f}, {0, 0},
                  {196, 36}, 21, TextAnchor::MiddleCenter, kAccent)
                ->raycastTarget = false;
        }
        hint.SetActive(false);
        // The component sits on an object of its own, which stays active while the view it
        // controls is switched off.
        SceneObject* hintRules = SceneObject::Create("ControlsHint");
        auto* component = hintRules->AddComponent<ControlsHint>();
        component->hint = &hint;
        out.controlsHint = component;
    }

    // The stunt award pop-up: a bright badge that pops in, with an arrow turning the way the
    // flip went, the flip's name and the count, big and bold.
    Image* award = Panel(root, "StuntAward", {0.5f, 0.72f}, {0, 0}, {560, 110},
                         Color{0.98f, 0.5f, 0.1f, 0.95f});
    // Each nested panel is 12 smaller in both directions (560 x 110, 548 x 98, 536 x 86), which
    // leaves two borders 6 wide around the face.
    Image* ring = Panel(award->sceneObject(), "StuntAwardRim", {0.5f, 0.5f}, {0, 0}, {548, 98},
                        Color{1.0f, 0.78f, 0.2f, 1.0f});
    ring->raycastTarget = false;
    Image* inner = Panel(award->sceneObject(), "StuntAwardFace", {0.5f, 0.5f}, {0, 0}, {536, 86},
                         Color{0.9f, 0.3f, 0.08f, 1.0f});
    inner->raycastTarget = false;
    Image* turn =
        IconImage(award->sceneObject(), "StuntIcon", UiSprites::Icon(UiIcon::RotateLeft, 96),
                  {0.5f, 0.5f}, {-222, 0}, {72, 72});
    // Right-aligned up to x 188, while the count starts left-aligned at 187, so the two read as
    // one phrase such as "BACKFLIP +1" whatever the length of the name.
    ui->StuntType = Label(award->sceneObject(), "StuntType", "BACKFLIP +", {0.5f, 0.5f}, {18, 0},
                          {340, 70}, 42, TextAnchor::MiddleRight, Color::white());
    ui->StuntType->font = kBoldFont;
    ui->StuntScore = Label(award->sceneObject(), "StuntScore", "1", {0.5f, 0.5f}, {232, 0},
                           {90, 70}, 50, TextAnchor::MiddleLeft, Color{1.0f, 0.95f, 0.4f, 1});
    ui->StuntScore->font = kBoldFont;
    auto* pop = award->sceneObject().AddComponent<Animator>();
    // A state without tracks, so the badge has one in which nothing moves.
    AnimationClip still;
    still.name = "Still";
    AnimationClip popIn;
    popIn.name = "Pop";
    popIn.length = 0.32f;
    // Grows from 0.4 past full size to 1.18 at 0.14 seconds and settles at 1, while the tilt
    // swings from -8 through 3 to 0. Both end at the resting values, so the badge stays upright
    // and full size after the clip.
    popIn.Track(AnimatedProperty::ScaleX, {{0, 0.4f}, {0.14f, 1.18f}, {0.32f, 1.0f}})
        .Track(AnimatedProperty::ScaleY, {{0, 0.4f}, {0.14f, 1.18f}, {0.32f, 1.0f}})
        .Track(AnimatedProperty::Rotation, {{0, -8.0f}, {0.14f, 3.0f}, {0.32f, 0.0f}});
    pop->AddState("Still", still);
    pop->AddState("Pop", popIn);
    // Gets the label that the controller also holds, the image, and one arrow for each direction
    // of turn; the image starts with the left one.
    auto* badge = award->sceneObject().AddComponent<FlipBadge>();
    badge->type = ui->StuntType;
    badge->icon = turn;
    badge->backIcon = UiSprites::Icon(UiIcon::RotateLeft, 96);
    badge->frontIcon = UiSprites::Icon(UiIcon::RotateRight, 96);
    auto* stuntSound = award->sceneObject().AddComponent<AudioSource>();
    stuntSound->playOnCreate = false;
    stuntSound->clip = LoadContentSound("sounds/stunt.wav");
    ui->StuntSound = stuntSound;
    // Switched off once its parts are wired. The controller gets the badge's outermost object, so
    // showing that one shows everything in it.
    award->sceneObject().SetActive(false);
    ui->StuntAward = &award->sceneObject();

    // The end panel.
    SceneObject* endView = View(root, kEndView);
    Image* endPanel = Panel(*endView, "EndPanel", {0.5f, 0.5f}, {0, 0}, {640, 600}, kPanelColor);
    SceneObject& ep = endPanel->sceneObject();
    // The wording is a starting text; the field lets the controller set it for the way the run
    // ended.
    ui->Title = Label(ep, "Title", "CRASHED", {0.5f, 1}, {0, -50}, {600, 60}, 44,
                      TextAnchor::MiddleCenter, kAccent);
    // The rows are 36 high and 40 apart, from -115 to -355. TOTAL follows after a larger step of
    // 55, to stand apart as the sum. A further row would need that step, the stamps and the
    // panel's height worked out again.
    ui->DistanceScoreEnd = ScoreRow(ep, "DistanceScore", "DISTANCE", -115);
    ui->TimeBonusEnd = ScoreRow(ep, "TimeBonus", "TIME BONUS", -155);
    ui->FinishedTime = ScoreRow(ep, "FinishedTime", "TIME", -195);
    // Only a finish has a time to show; a crash leaves the dash rather than a bare label.
    ui->FinishedTime->text = "-";
    ui->BackflipPoint = ScoreRow(ep, "BackflipPoint", "BACKFLIPS", -235);
    ui->FrontflipPoint = ScoreRow(ep, "FrontflipPoint", "FRONTFLIPS", -275);
    ui->StuntBonusEnd = ScoreRow(ep, "StuntBonus", "STUNTS", -315);
    // Replaces the row's plain "0", so that a bonus nobody has written yet still reads as
    // something added.
    ui->StuntBonusEnd->text = "+0";
    ui->CoinsEnd = ScoreRow(ep, "CoinsEnd", "COINS", -355);
    ui->CoinsEnd->text = "+0";
    ui->CoinsEnd->color = kAccent;
    ui->TotalScoreEnd = ScoreRow(ep, "TotalScore", "TOTAL", -410);
    ui->TotalScoreEnd->fontSize = 34;
    ui->TotalScoreEnd->color = kAccent;
    // Both stamps fit the gap between TOTAL, which ends 428 below the panel's top, and the button
    // row, which begins at 505: before the tilt they cover 437 to 487. At x 150 and -150 they
    // stand side by side and can show together.
    ui->HighestScoreStamp =
        Stamp(ep, "HighestScoreStamp", "NEW RECORD!", {150, -162}, Color{1.0f, 0.35f, 0.3f, 1});
    ui->TimeStamp =
        Stamp(ep, "TimeStamp", "TIME BONUS!", {-150, -162}, Color{0.45f, 0.95f, 0.5f, 1});
    // The three rows occupy the same place and all start hidden, so no more than one should be
    // shown at a time. Only FinishBtn offers the next level. RetryButton and MenuButton occur in
    // each row and again in the pause panel, so a search by name has to start from the right
    // parent.
    ui->CrashedBtn = ButtonRow(ep, "CrashedBtn",
                               {{"RetryButton", "RETRY", RunAction::Retry, UiIcon::Retry},
                                {"MenuButton", "MENU", RunAction::Exit, UiIcon::Home}});
    ui->FinishBtn = ButtonRow(ep, "FinishBtn",
                              {{"RetryButton", "RETRY", RunAction::Retry, UiIcon::Retry},
                               {"MenuButton", "MENU", RunAction::Exit, UiIcon::Home},
                               {"NextLevelButton", "NEXT", RunAction::NextLevel, UiIcon::Play}});
    ui->CompletedBtn = ButtonRow(ep, "CompletedBtn",
                                 {{"RetryButton", "RETRY", RunAction::Retry, UiIcon::Retry},
                                  {"MenuButton", "MENU", RunAction::Exit, UiIcon::Home}});
    // Hidden only now, after the panel has been filled.
    endView->SetActive(false);

    // The pause view with its settings panel.
    SceneObject* pauseView = View(root, kPauseView);
    Image* pausePanel =
        Panel(*pauseView, "PausePanel", {0.5f, 0.5f}, {0, 0}, {480, 520}, kPanelColor);
    SceneObject& pp = pausePanel->sceneObject();
    Label(pp, "PauseTitle", "PAUSED", {0.5f, 1}, {0, -50}, {400, 60}, 44, TextAnchor::MiddleCenter,
          kAccent);
    // The five buttons are 64 high and 80 apart, from 130 down to -190. That leaves 18 below the
    // title's box and 38 above the panel's lower edge, so a sixth button needs a taller panel.
    ActionButton(pp, "ResumeButton", "RESUME", {0, 130}, {300, 64}, RunAction::Resume, UiIcon::Play,
                 Color{0.3f, 0.75f, 0.4f, 1});
    ActionButton(pp, "RetryButton", "RETRY", {0, 50}, {300, 64}, RunAction::Retry, UiIcon::Retry);
    ActionButton(pp, "MenuButton", "MENU", {0, -30}, {300, 64}, RunAction::Exit, UiIcon::Home);
    ActionButton(pp, "GiveUpButton", "GIVE UP", {0, -110}, {300, 64}, RunAction::EndGame,
                 UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    ActionButton(pp, "SettingsButton", "SETTINGS", {0, -190}, {300, 64}, RunAction::SettingMenu,
                 UiIcon::Settings, Color{0.45f, 0.45f, 0.55f, 1});

    // Opaque and as large as the pause panel it opens over, so no title or button of that
    // panel shows through.
    Image* settingsPanel = Panel(*pauseView, "SettingMen", {0.5f, 0.5f}, {0, 0}, {480, 520},
                                 Color{kPanelColor.r, kPanelColor.g, kPanelColor.b, 1.0f});
    // A child of the pause view and not of the pause panel, so hiding the view hides the settings
    // too, while the two panels can be switched separately.
    SceneObject& sp = settingsPanel->sceneObject();
    Label(sp, "SettingsTitle", "SETTINGS", {0.5f, 1}, {0, -50}, {400, 60}, 40,
          TextAnchor::MiddleCenter, kAccent);
    Button* music = ActionButton(sp, "MusicToggle", "MUSIC", {-40, 110}, {260, 70},
                                 RunAction::SetMusicOn, UiIcon::Music);
    // The button ends at x 90 and its state text begins at 100; the two toggles below use the same
    // columns.
    pause->MusicState = Label(sp, "MusicState", "On", {0.5f, 0.5f}, {150, 110}, {100, 60}, 30);
    Button* sfx = ActionButton(sp, "SfxToggle", "SOUND", {-40, 25}, {260, 70}, RunAction::SetSfxOn,
                               UiIcon::Sound);
    pause->SoundState = Label(sp, "SoundState", "On", {0.5f, 0.5f}, {150, 25}, {100, 60}, 30);
    // Made with LabelButton because no run action stands behind it: MakeGhostRunToggle takes over
    // the button and its state label. Pause is given neither.
    Button* ghost = LabelButton(sp, "GhostToggle", "GHOST", {-40, -60}, {260, 70}, UiIcon::Play);
    MakeGhostRunToggle(*ghost,
                       *Label(sp, "GhostState", "On", {0.5f, 0.5f}, {150, -60}, {100, 60}, 30));
    ActionButton(sp, "DoneButton", "DONE", {0, -170}, {260, 64}, RunAction::SettingDone,
                 UiIcon::Check, Color{0.3f, 0.75f, 0.4f, 1});
    // The toggles' icons show on or off.
    auto iconOf = [](Button* b, const char* name) {
        // LabelButton names the icon after its button plus "Icon", so the names passed below must
        // follow a renamed toggle. With a wrong name the result is null and the button has no
        // target graphic.
        Transform* t = b->transform().Find(name);
        return t != nullptr ? t->sceneObject().GetComponent<Image>() : nullptr;
    };
    // Points the button's graphic at the icon instead of the coloured background, so that a sprite
    // change shows in the icon and leaves the background alone.
    music->targetGraphic = iconOf(music, "MusicToggleIcon");
    sfx->targetGraphic = iconOf(sfx, "SfxToggleIcon");
    pause->btnMusic = music;
    pause->btnSfx = sfx;
    // Made at 64, the size LabelButton uses for its icons, so on and off look equally sharp.
    pause->btnMusicOn = UiSprites::Icon(UiIcon::Music, 64);
    pause->btnMusicOff = UiSprites::Icon(UiIcon::MusicOff, 64);
    pause->btnSfxOn = UiSprites::Icon(UiIcon::Sound, 64);
    pause->btnSfxOff = UiSprites::Icon(UiIcon::SoundOff, 64);
    // Hidden separately from the view, so that opening the pause view for the first time shows the
    // pause panel and not the settings.
    sp.SetActive(false);
    pause->SettingMen = &sp;
    pauseView->SetActive(false);
    // Comes after the last button under root has been made; add new buttons above this call.
    AddClickSounds(root);

    return out;
}

}  // namespace gpr
