/*
 * Runs the level's read-outs during play and turns them into stored scores at the end. A start
 * sequence looks for the truck; Update then retries until truck and on-screen widgets are both
 * found, and from there feeds the slider, timer and coin text. ShowCrashed and ShowFinished record
 * the ending, and CalculateScore takes the distance from the slider and the time from the last
 * timer update. Storing goes in order: stunt total, level high score, then the race sum built from
 * the high scores.
 */
#include "level/UiController.h"

#include <cmath>

#include "level/GameManager.h"
#include "level/Tags.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "save/PrefKeys.h"
#include "services/InGameService.h"
#include "vehicle/CarController.h"

namespace gpr {

namespace {

// The scene the on-screen controls come in.
constexpr const char* kControllerUiScene = "ControllerUi";

// The active object of that name in the on-screen controls scene, or null.
SceneObject* FindInControllerUi(const char* name) {
    // Objects switched off, directly or through a parent, are skipped, so a hidden widget counts
    // as not found; with duplicate names the first active one wins.
    for (Scene* scene : Engine::Current().loadedScenes()) {
        if (scene->name() != kControllerUiScene)
            continue;
        for (SceneObject* go : scene->objects()) {
            if (go->name == name && go->activeInHierarchy())
                return go;
        }
    }
    return nullptr;
}

void SetText(const Ref<Text>& text, std::string value) {
    if (text)
        text->text = std::move(value);
}

void SetActive(const Ref<SceneObject>& go, bool active) {
    if (go)
        go->SetActive(active);
}

// Nearest integer, halves to even, held within the 32-bit range.
long long Nearest(double v) {
    // Tested first because NaN fails both range comparisons below and casting it to an integer is
    // undefined.
    if (std::isnan(v))
        return 0;
    double r = std::nearbyint(v);
    if (r >= 2147483647.0)
        return 2147483647LL;
    if (r <= -2147483648.0)
        return -2147483648LL;
    return static_cast<long long>(r);
}

int ToInt(long long v) {
    return v > 2147483647LL ? 2147483647
                            : (v < -2147483648LL ? -2147483647 - 1 : static_cast<int>(v));
}

std::string N0(long long v) {
    return Math::FormatN0(static_cast<double>(v));
}

}  // namespace

std::string UiController::TimerString(float t) {
    long long minutes = static_cast<long long>(t) / 60;
    return std::to_string(minutes) + ":" + Math::FormatF2(std::fmod(t, 60.0f));
}

void UiController::Start() {
    StartTime = Time::time();
    startTime_ = Time::timeAsDouble();
    RunSequence(StartSequence());
    CC = FindSingle<CarController>();
    GM = FindSingle<GameManager>();
    IGS = FindSingle<InGameService>();
}

Sequence UiController::StartSequence() {
    co_await WaitEndOfFrame{};
    player = SceneObject::FindFirstWithTag(kPlayerTag);
    startSequenceRan_ = true;
    TryStart();
}

bool UiController::FindWidgets() {
    // Each reference is searched for only while empty, so a retry looks up just what is still
    // missing. The slider sits on the Distance object and has to wait for it.
    if (!Controller)
        Controller = FindInControllerUi(kControllerObject);
    if (!PauseBtn)
        PauseBtn = FindInControllerUi(kPauseButtonObject);
    if (!Distance)
        Distance = FindInControllerUi(kDistanceObject);
    if (!DistanceSlider && Distance)
        DistanceSlider = Distance->GetComponent<Slider>();
    return Controller && PauseBtn && Distance && DistanceSlider;
}

// Does its setup once: after success later calls return at once, after a failure Started stays
// false and the next Update tries again.
bool UiController::TryStart() {
    if (Started)
        return true;
    if (!player)
        player = SceneObject::FindFirstWithTag(kPlayerTag);
    if (!player || !FindWidgets())
        return false;
    Started = true;
    // The distance shows progress; a touch must not be able to set the score.
    DistanceSlider->interactable = false;
    if (GM)
        DistanceSlider->SetMaxValue(GM->levelLength);
    return true;
}

void UiController::Update() {
    // Nothing before the start sequence has run (end of the first frame); then it waits for
    // the on-screen controls, which arrive a frame later.
    if (!Started && !(startSequenceRan_ && TryStart()))
        return;
    bool broken = CC && CC->engineBroke;
    if (!broken) {
        if (player) {
            float x = player->transform().position().x;
            // Keeps the furthest x, starting from 0: driving to 120 and rolling back to 90 leaves
            // 120 as the distance.
            if (x >= DistanceTemp) {
                DistanceTemp = x;
                if (DistanceSlider)
                    DistanceSlider->SetValue(x);
            }
        }
        // From the clock's double: the difference of two floats a few minutes into the game
        // keeps only part of a frame's digits, and would differ with the frame the level began.
        Times = static_cast<float>(Time::timeAsDouble() - startTime_);
        SetText(TimerText, TimerString(Times));
    }
    // The text is rewritten only when the tally changes; coinsShown_ starts at -1, so a first
    // tally of 0 is written too.
    if (const int coins = GM ? GM->coinTally() : 0; CoinsText && coins != coinsShown_) {
        coinsShown_ = coins;
        SetText(CoinsText, N0(coins));
    }
    ControlBack();
}

void UiController::ControlBack() {
    SceneObject* c = Controller.get();
    if (c == nullptr)
        return;
    // A UI rectangle is moved by its anchored position and only when y is off 20; an object
    // without one gets its local position set instead.
    if (auto* rt = c->GetComponent<UiRect>()) {
        Vector2 p = rt->anchoredPosition();
        if (p.y != 20.0f)
            rt->SetAnchoredPosition({p.x, 20.0f});
        return;
    }
    Vector3 p = c->transform().localPosition();
    c->transform().SetLocalPosition({p.x, 20.0f, p.z});
}

void UiController::ShowStuntAward() {
    SetActive(StuntAward, true);
    if (StuntSound) {
        StuntSound->volume = save::keys::SfxVolume.Get();
        StuntSound->Play();
    }
    if (!CC)
        CC = FindSingle<CarController>();
    if (BFlip) {
        stuntScore_ = CC ? CC->backFlipTemp : 0;
        stuntType_ = "BACKFLIP +";
    }
    // Tested second, so with both flags set the front flip replaces the back flip. The flags are
    // left as they are; with neither set the texts keep their previous content.
    if (FFlip) {
        stuntScore_ = CC ? CC->frontFlipTemp : 0;
        stuntType_ = "FRONTFLIP +";
    }
    if (BFlip || FFlip) {
        SetText(StuntScore, std::to_string(stuntScore_));
        SetText(StuntType, stuntType_);
    }
    ++awardsShown_;
    RunSequence(CloseAward());
}

Sequence UiController::CloseAward() {
    co_await WaitSeconds{5.0f};
    SetActive(StuntAward, false);
}

void UiController::ShowCrashed() {
    Score(Ending::Crash);
    SetText(Title, "CRASHED");
    SetActive(CrashedBtn, true);
    HideControllerUi();
}

void UiController::ShowFinished() {
    Score(Ending::Finish);
    SetText(Title, "LEVEL COMPLETED");
    bool lastLevel = SceneManager::GetActiveScene().buildIndex == save::kLevelCount &&
                     save::keys::LevelProgress(save::kLevelCount).Get() == save::kCompleted;
    SetActive(lastLevel ? CompletedBtn : FinishBtn, true);
    HideControllerUi();
}

void UiController::HideControllerUi() {
    SetActive(Controller, false);
    SetActive(PauseBtn, false);
    SetActive(Distance, false);
}

void UiController::Score(Ending ending) {
    ending_ = ending;
    CalculateScore();
}

void UiController::CalculateScore() {
    if (!CC)
        CC = FindSingle<CarController>();
    if (!GM)
        GM = FindSingle<GameManager>();
    if (!IGS)
        IGS = FindSingle<InGameService>();
    int f = CC ? CC->frontFlipTemp : 0;
    int b = CC ? CC->backFlipTemp : 0;
    int p = save::keys::StuntPoint.Get();
    long long s = static_cast<long long>(b) + f;

    long long D = Nearest(DistanceSlider ? DistanceSlider->value() : 0.0f);
    // For a distance of 1000 and 75.4 s this is 500 - 2 * 75 = 350; at 300 s it is -100, which the
    // clamp below raises to 0 for a finished run.
    long long T = D / 2 - 2 * Nearest(Times);
    // With no ending recorded, the run counts as finished unless the engine broke, and even then
    // if the game manager reports a finish.
    bool finished =
        ending_ == Ending::Finish ||
        (ending_ == Ending::Unknown && (!(CC && CC->engineBroke) || (GM && GM->isFinish)));
    if (finished) {
        SetActive(TimeStamp, true);
        if (TimerText)
            SetText(FinishedTime, TimerText->text);
        T = T < 0 ? 0 : (T > D ? D : T);
    } else {
        SetActive(TimeStamp, false);
        T = 0;
    }
    TotalScoreTemp = ToInt(D + T);

    SetText(DistanceScoreEnd, N0(D));
    SetText(TimeBonusEnd, N0(T));
    SetText(TotalScoreEnd, N0(TotalScoreTemp));
    SetText(BackflipPoint, N0(b));
    SetText(FrontflipPoint, N0(f));
    SetText(StuntBonusEnd, "+" + N0(s));
    SetText(CoinsEnd, "+" + N0(GM ? GM->coinTally() : 0));

    // The totals are stored once per level load: a later crash report refreshes the panel.
    if (scoreStored_)
        return;
    // Set before the writes, since adding the flips again on a second call would inflate the stunt
    // total.
    scoreStored_ = true;
    const int stunts = save::SaturatingAdd(p, s);
    save::keys::StuntPoint.Set(stunts);
    int level = GM ? GM->LevelCompleted : 0;
    if (level >= 0) {
        save::IntKey K = save::keys::HighScore(level);
        // A level with no stored score takes any result, even 0; an equal score neither rewrites
        // the key nor shows the stamp.
        if (!(K.Exists() && K.Get() >= TotalScoreTemp)) {
            SetActive(HighestScoreStamp, true);
            K.Set(TotalScoreTemp);
        }
    }
    // Has to follow the high-score write, because it sums the stored keys.
    RaceScore();
    if (InGameService* igs = IGS.get())
        igs->saveStuntScore(stunts);
}

void UiController::RaceScore() {
    // Summed in 64 bits, since ten int scores could exceed 32 bits before the total is narrowed.
    long long R = 0;
    for (int n = 1; n <= save::kLevelCount; ++n)
        R += save::keys::HighScore(n).Get();
    const int race = save::SaturatingAdd(0, R);
    save::keys::RaceScore.Set(race);
    if (InGameService* igs = IGS.get())
        igs->saveRaceScore(race);
}

}  // namespace gpr
