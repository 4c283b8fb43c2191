// The level's rules: how a run ends (a crash or the finish), the progress stored on a finish,
// the coin sound, and the per-level settings the display and the pause menu read.
// A run ends once: a crash ends it unless it has finished, the finish ends it unless it has
// crashed. The score, the totals and the coins picked up are stored once per level load.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AudioSource;
class CarController;
class ParticleSystem;
class SlowMotion;
class SmoothFollow2D;
class UiController;

class GameManager : public Component {
  public:
    bool isDead = false;             // a crash has been reported
    bool isFinish = false;           // the finish has been reached
    bool isDeadFish = false;         // the truck fell into water (the camera stops)
    AudioClipRef lostSound;          // 1 s after a crash
    AudioClipRef winSound;           // at the finish
    AudioClipRef ExplodeSound;       // at the finish
    Ref<ParticleSystem> BoomFinish;  // finish explosion
    int NextLevelUnlock = 0;         // level (2 … 10) that finishing this one unlocks
    int LevelCompleted = 0;          // this level's number (1 … 10); also keys its high score
    int NextLevelScene = 0;          // build index the next-level button loads
    Ref<AudioSource> coinSound;      // optional
    Ref<AudioSource> fuelSound;      // optional; without it a fuel can sounds as a coin
    float levelLength = 3700.0f;     // world x of the finish; the distance display's maximum

    void Start() override;

    // A crash: breaks the truck, scores the run and shows the end panel 1 s later. Nothing
    // once a crash has been reported; only the flag once the run has finished.
    void StartDead();
    // The finish: explosion, shake, sounds, progress, the truck broken, the score stored; the
    // end panel 2 s later. Nothing once the run has ended.
    void Finish();
    // Unlocks the level NextLevelUnlock names (2 … 10) when it is locked.
    void CheckLevelUnlock();
    // Marks the level LevelCompleted names (1 … 10) completed.
    void SetLevelCompleted();
    // The coin pickup sound: pitch 0.2 in slow motion, else 3.
    void CoinSound();
    // The fuel can pickup sound: pitch 0.2 in slow motion, else 1 (the coin sound without one).
    void FuelSound();

    // A coin item picked up for the first time this run adds its value to the run's tally,
    // which reaches the "Coins" wallet with the end-of-run writes.
    void AddCoinToTally(int value);
    int coinTally() const { return coinTally_; }
    // What the run has put into the wallet: its tally once the run has ended, 0 before.
    int coinsCredited() const { return coinsCredited_ ? coinTally_ : 0; }
    // The run has ended by a crash or by the finish.
    bool runEnded() const { return ended_ != Ending::None; }

  private:
    enum class Ending { None, Crash, Finish };
    Sequence CrashSequence();
    Sequence WinSequence();
    UiController* LookUpUi();
    // The coins' credit; the score writes are the display's. Once per level load.
    void CreditCoins();

    Ref<SmoothFollow2D> camShake;
    Ref<SlowMotion> SM;
    Ref<CarController> carController;
    Ref<UiController> UC;
    Ref<AudioSource> audioSource;
    Ref<SceneObject> sound;
    Ending ended_ = Ending::None;
    int coinTally_ = 0;
    bool coinsCredited_ = false;
};

}  // namespace gpr
