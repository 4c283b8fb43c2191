// The level's display and score keeper: the distance slider and the timer while the run lasts
// (both freeze when the truck breaks), the stunt award at each counted flip, and at the end of
// the run the score, the end panel and the stored totals ("StuntPoint", "HighScore" + level,
// "RaceScore"), the race and stunt totals also posted to the games services. The on-screen widgets
// (Controller, PauseBtn, Distance and its slider) live in the "ControllerUi" scene and are found by
// name once it is loaded; the display starts when it has both the truck and those widgets. Numbers
// are written with "," thousands separators and
// "." decimals whatever the user's locale.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AudioSource;
class CarController;
class GameManager;
class InGameService;
class Slider;
class Text;

// Object names the display finds its on-screen widgets by.
inline constexpr const char* kControllerObject = "Controller";
inline constexpr const char* kPauseButtonObject = "PauseButton";
inline constexpr const char* kDistanceObject = "Distance";

class UiController : public Component {
  public:
    Ref<Slider> DistanceSlider;   // distance display; its value is the distance score
    Ref<Text> StuntScore;         // count shown in the stunt award
    Ref<Text> StuntType;          // flip name shown in the stunt award
    Ref<AudioSource> StuntSound;  // optional
    Ref<Text> TimerText;
    Ref<Text> CoinsText;          // optional: the run's coins so far, beside the timer
    Ref<SceneObject> StuntAward;  // the stunt award pop-up
    bool BFlip = false;           // the next award announces a back flip
    bool FFlip = false;           // the next award announces a front flip
    // End panel.
    Ref<Text> BackflipPoint;
    Ref<Text> FrontflipPoint;
    Ref<Text> StuntBonusEnd;  // "+" and the flip total
    Ref<Text> DistanceScoreEnd;
    Ref<Text> TimeBonusEnd;
    Ref<Text> TotalScoreEnd;
    Ref<Text> CoinsEnd;  // optional: "+" and the run's coins
    Ref<Text> Title;
    Ref<Text> FinishedTime;
    Ref<SceneObject> HighestScoreStamp;
    Ref<SceneObject> TimeStamp;
    Ref<SceneObject> CrashedBtn;    // after a crash
    Ref<SceneObject> FinishBtn;     // after a finish with a next level
    Ref<SceneObject> CompletedBtn;  // after the last level
    // On-screen controls.
    Ref<SceneObject> Controller;
    Ref<SceneObject> PauseBtn;
    Ref<SceneObject> Distance;

    void Start() override;
    void Update() override;

    // Shows the stunt award for 5 s of scaled time. Earlier close sequences are not cancelled.
    void ShowStuntAward();
    // Scores a crash and fills the panel as "CRASHED".
    void ShowCrashed();
    // Scores a finish and fills the panel as "LEVEL COMPLETED".
    void ShowFinished();
    // Hides the driving controls, the pause button and the distance display.
    void HideControllerUi();
    // Computes the run's score and fills the end panel. The first call of a level load also
    // stores the totals; later calls refresh the panel only.
    void CalculateScore();
    // "RaceScore" := the sum of the ten level high scores, posted to the race board.
    void RaceScore();
    // Places the driving controls 20 canvas units above the bottom edge.
    void ControlBack();

    // Read-outs for the level's report and tests.
    bool started() const { return Started; }
    float times() const { return Times; }
    int totalScore() const { return TotalScoreTemp; }
    int awardsShown() const { return awardsShown_; }
    // What the last award announced: "BACKFLIP +" or "FRONTFLIP +", and its count.
    const std::string& stuntType() const { return stuntType_; }
    int stuntScore() const { return stuntScore_; }
    bool scoreStored() const { return scoreStored_; }

    // The timer's text for t seconds: whole minutes, ":", seconds modulo 60 with two
    // decimals, not zero-padded (75.456 -> "1:15.46").
    static std::string TimerString(float t);

  private:
    enum class Ending { Unknown, Crash, Finish };
    friend class GameManager;  // scores the finish at once, before the panel shows
    Sequence StartSequence();
    Sequence CloseAward();
    bool TryStart();
    bool FindWidgets();
    void Score(Ending ending);

    Ref<CarController> CC;
    Ref<GameManager> GM;
    Ref<InGameService> IGS;  // none in a level without games services: nothing is posted
    Ref<SceneObject> player;
    bool Started = false;
    float DistanceTemp = 0.0f;
    float StartTime = 0.0f;
    double startTime_ = 0.0;  // StartTime to the clock's full precision
    float Times = 0.0f;
    int TotalScoreTemp = 0;
    bool startSequenceRan_ = false;
    bool scoreStored_ = false;
    Ending ending_ = Ending::Unknown;
    int awardsShown_ = 0;
    int coinsShown_ = -1;
    std::string stuntType_;
    int stuntScore_ = 0;
};

}  // namespace gpr
