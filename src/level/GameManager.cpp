#include "level/GameManager.h"

#include "level/LevelViews.h"
#include "level/SlowMotion.h"
#include "level/UiController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundCarrier.h"
#include "platform/games/GamesServices.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

namespace {

// What the end of a run stores (progress, the totals, the coins) goes in one durable commit of
// the store, and its posts in one of the games service's file: after a kill either all of the
// run's values are there or none. The store commits first.
struct EndOfRunWrites {
    GamesServices::ReportBatch posts;
    Prefs::Batch values;
};

}  // namespace

void GameManager::Start() {
    if (BoomFinish)
        BoomFinish->Stop();
    AudioSource* source = SoundCarrier::CreateOwned(sceneObject(), "GameManagerSound");
    audioSource = source;
    sound = &source->sceneObject();
    carController = FindSingle<CarController>();
    camShake = FindSingle<SmoothFollow2D>();
    SM = FindSingle<SlowMotion>();
    Time::SetTimeScale(1.0f);
}

UiController* GameManager::LookUpUi() {
    UC = FindSingle<UiController>();
    return UC.get();
}

void GameManager::StartDead() {
    if (isDead)
        return;
    isDead = true;
    if (isFinish)
        return;  // a finished run cannot crash
    if (ended_ == Ending::None)
        ended_ = Ending::Crash;
    const EndOfRunWrites writes;
    RunSequence(CrashSequence());
    if (carController) {
        carController->Breakeuy();
        carController->GasBrakeRelease();
    }
    // The first crash report scores the run and stores it; a later one (after an obstacle car
    // cleared isDead) refreshes the panel only.
    if (UiController* ui = LookUpUi())
        ui->ShowCrashed();
    CreditCoins();
}

Sequence GameManager::CrashSequence() {
    co_await WaitSeconds{1.0f};
    if (audioSource && lostSound) {
        audioSource->clip = lostSound;
        audioSource->PlayOnce(lostSound, save::keys::SfxVolume.Get());
    }
    UiViewManager::ShowView(kLevelViewCategory, kEndView);
    LookUpUi();
}

void GameManager::Finish() {
    // A truck without hinge joints does not break, so the truck's state alone cannot tell
    // that the run has already ended.
    if ((carController && carController->engineBroke) || ended_ != Ending::None)
        return;
    ended_ = Ending::Finish;
    const EndOfRunWrites writes;
    if (BoomFinish)
        BoomFinish->Play();
    isFinish = true;
    if (camShake)
        camShake->shakeDuration = 0.4f;
    if (audioSource) {
        float volume = save::keys::SfxVolume.Get();
        if (winSound) {
            audioSource->clip = winSound;
            audioSource->PlayOnce(winSound, volume);
        }
        if (ExplodeSound) {
            audioSource->clip = ExplodeSound;
            audioSource->PlayOnce(ExplodeSound, volume);
        }
    }
    RunSequence(WinSequence());
    CheckLevelUnlock();
    SetLevelCompleted();
    if (carController) {
        carController->Breakeuy();
        carController->GasBrakeRelease();
    }
    // The score is stored now, not when the panel shows: leaving within the next 2 s (retry,
    // menu, quitting) must not lose it. Distance and timer froze with the truck, so the panel
    // shows the same numbers.
    if (UiController* ui = LookUpUi())
        ui->Score(UiController::Ending::Finish);
    CreditCoins();
}

Sequence GameManager::WinSequence() {
    co_await WaitSeconds{2.0f};
    if (UiController* ui = LookUpUi())
        ui->ShowFinished();
    UiViewManager::ShowView(kLevelViewCategory, kEndView);
}

void GameManager::CheckLevelUnlock() {
    for (int n = 2; n <= save::kLevelCount; ++n) {
        save::IntKey key = save::keys::LevelProgress(n);
        if (NextLevelUnlock == n && key.Get() == save::kLocked)
            key.Set(save::kUnlocked);
    }
}

void GameManager::SetLevelCompleted() {
    for (int n = 1; n <= save::kLevelCount; ++n) {
        save::IntKey key = save::keys::LevelProgress(n);
        if (LevelCompleted == n && key.Get() != save::kCompleted)
            key.Set(save::kCompleted);
    }
}

void GameManager::CoinSound() {
    if (!coinSound)
        return;
    coinSound->volume = save::keys::SfxVolume.Get();
    // A level may have no slow-motion component at all.
    coinSound->pitch = (SM && SM->enter) ? 0.2f : 3.0f;
    coinSound->Play();
}

void GameManager::FuelSound() {
    if (!fuelSound) {
        CoinSound();
        return;
    }
    fuelSound->volume = save::keys::SfxVolume.Get();
    fuelSound->pitch = (SM && SM->enter) ? 0.2f : 1.0f;
    fuelSound->Play();
}

void GameManager::AddCoinToTally(int value) {
    coinTally_ = save::SaturatingAdd(coinTally_, value);
}

void GameManager::CreditCoins() {
    if (coinsCredited_)
        return;
    coinsCredited_ = true;
    save::keys::Coins.Set(save::SaturatingAdd(save::keys::Coins.Get(), coinTally_));
}

}  // namespace gpr
