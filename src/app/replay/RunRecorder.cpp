/*
 * Records a level run as it is played and keeps the best run of each level. OnLevelBuilding starts
 * a run through Begin; PollInput and EndOfFrame bracket each frame, and OpenFrame adds one
 * RunFrame for it, whichever caller comes first. EndOfFrame completes that frame, samples the
 * ghost and calls Finish once the end panel shows, which submits the run and stores it if it is
 * better. recording_ says whether frames are being taken, while ended_ marks a run that must not
 * be continued.
 */
#include "app/replay/RunRecorder.h"

#include <climits>
#include <filesystem>

#include "app/content/LevelScene.h"
#include "app/harness/LevelRun.h"
#include "app/replay/GhostRunToggle.h"
#include "app/replay/GhostTruck.h"
#include "level/GameManager.h"
#include "level/LevelViews.h"
#include "level/UiController.h"
#include "platform/assets/AssetFile.h"
#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics2d/PhysicsDemo.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/prefs/StoreFiles.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {

// Takes the bodies among the direct children of the car's parent, in child order. That order gives
// each ghost pose its place and feeds the truck hash, so changing it makes stored runs disagree
// with new ones.
std::vector<Rigidbody2D*> TruckBodies(CarController* car) {
    std::vector<Rigidbody2D*> out;
    if (car == nullptr)
        car = FindSingle<CarController>();
    if (car == nullptr)
        return out;
    Transform* root = car->transform().parent();
    if (root == nullptr) {
        if (auto* rb = car->sceneObject().GetComponent<Rigidbody2D>())
            out.push_back(rb);
        return out;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        if (auto* rb = root->GetChild(i)->sceneObject().GetComponent<Rigidbody2D>())
            out.push_back(rb);
    }
    return out;
}

// An empty prefsPath turns storage off: BestRun then returns null and Finish saves nothing.
RunRecorder::RunRecorder(std::string prefsPath, std::string carsFolder)
    : prefsPath_(std::move(prefsPath)), carsFolder_(std::move(carsFolder)) {
    if (prefsPath_.empty())
        return;
    // A kill during a save leaves its temporary file; no later save of that level may come.
    for (int level = 1; level <= kLevelCount; ++level)
        RemoveTemporariesOfDeadSaves(BestRunPath(prefsPath_, level));
}

// Runs on scaled time, so ghost sampling stands still while the time scale is zero.
double RunRecorder::elapsed() const {
    return recording_ ? Time::timeAsDouble() - startTime_ : 0.0;
}

// Can be called repeatedly within a frame; frameOpen_ lets only the first call add an entry, until
// EndOfFrame clears it.
void RunRecorder::OpenFrame() {
    if (frameOpen_ || !recording_ || startAtEndOfFrame_)
        return;
    frameOpen_ = true;
    const float dt = Time::unscaledDeltaTime();
    // Tested before the frame is added, so the run never exceeds what ParseRun accepts: at 3599.5
    // s, a frame of 0.6 s stops the recording.
    if (run_.frames.size() >= kMaxRunFrames || wallSeconds_ + dt > kMaxRunSeconds) {
        // Longer than a run file holds: this run is not kept.
        recording_ = false;
        ended_ = true;
        return;
    }
    wallSeconds_ += dt;
    run_.frames.push_back({dt, 0, 0});
}

void RunRecorder::OnRunAction(const TakenAction& taken) {
    const RunAction action = taken.action;
    if (!recording_)
        return;
    OpenFrame();
    // OpenFrame may just have stopped the recording at a limit.
    if (!recording_)
        return;
    RunFrame& f = run_.frames.back();
    if (f.actionCount >= kMaxActionsPerFrame || run_.actions.size() >= kMaxRunActions) {
        recording_ = false;
        ended_ = true;
        return;
    }
    // The count and the list grow together; ParseRun refuses a file where they disagree.
    ++f.actionCount;
    run_.actions.push_back(taken);
    // Leaving the run (or playing it again) ends it without a result.
    if (action == RunAction::Retry || action == RunAction::Exit || action == RunAction::NextLevel)
        ended_ = true;
}

// A run carries on only if it is live, of the same level and the store is flagged as reloading.
// Beginning again on the reload pass would replace the seed and clocks taken at the first one.
void RunRecorder::OnLevelBuilding(int level, int car, const std::string& folder) {
    // The reload pass of an entry: the first pass asked for it and flagged the store.
    if (!recording_ || ended_ || run_.level != level ||
        save::keys::Loaded.Get() != save::kLoadedReloading)
        Begin(level, car, folder);
    if (GhostRunToggle::GhostShown() && BestRun(level) != nullptr)
        SceneObject::Create("GhostRun")->AddComponent<GhostTruck>()->level = level;
}

void RunRecorder::Begin(int level, int car, const std::string& folder) {
    run_ = RecordedRun{};
    run_.level = level;
    // The car StartPoint will create.
    int c = car >= 0 ? car : save::keys::CarID.Get();
    // A stored car the player does not own is not driven.
    if (car < 0 && !save::IsCarOwned(c))
        c = 0;
    // Falls back to car 0 when there is no such car file. The bound of 1000 is the one ParseRun
    // holds the car to.
    if (c < 0 || c > 1000 ||
        !std::filesystem::exists(carsFolder_ + "/car" + std::to_string(c) + ".json"))
        c = 0;
    run_.car = c;
    run_.assets = HashRunAssets(folder, carsFolder_, c);
    // Compares the paths as text after normalising, so "levels/./a" equals "levels/a", but a link
    // to the same folder does not.
    fromDataFolder_ = std::filesystem::path(folder).lexically_normal() ==
                      std::filesystem::path(LevelFolder(level)).lexically_normal();
    run_.loadedFlag = save::keys::Loaded.Get();
    if (auto* render = Engine::Current().GetSystem<RenderSystem>()) {
        run_.screenWidth = render->screenWidth();
        run_.screenHeight = render->screenHeight();
    }
    // A seed of its own, drawn from the game's generator (so --seed fixes it too).
    run_.seed = static_cast<uint32_t>(Random::Range(0, INT_MAX));
    // Restarting the generator from the recorded seed is what lets a replay draw the same numbers.
    Random::InitState(run_.seed);
    run_.clocks = Time::SaveClocks();
    run_.builtInFrame = inFrame_;
    recording_ = true;
    ended_ = false;
    frameOpen_ = false;
    wallSeconds_ = 0.0;
    nextSample_ = 0;
    missedSamples_ = 0;
    startTime_ = Time::timeAsDouble();
    // Built during a frame: the run's first frame is the next one.
    startAtEndOfFrame_ = inFrame_;
}

void RunRecorder::PollInput() {
    inFrame_ = true;
    OpenFrame();
}

// Sample n is due at n times the interval. With 0.05 s and 0.12 s elapsed, samples 0, 1 and 2 are
// due; those that fall due in one frame get the same poses. Multiplying instead of summing avoids
// drift, and 1e-9 absorbs rounding.
void RunRecorder::SampleGhost() {
    if (run_.ghostInterval <= 0.0f)
        return;
    while (elapsed() + 1e-9 >= static_cast<double>(nextSample_) * run_.ghostInterval &&
           nextSample_ < kMaxGhostSamples) {
        if (!truck_)
            truck_ = FindSingle<CarController>();
        std::vector<Rigidbody2D*> bodies = TruckBodies(truck_.get());
        if (bodies.empty()) {
            // No truck yet: the first poses found fill these samples in.
            ++missedSamples_;
            ++nextSample_;
            continue;
        }
        // The first sample fixes the number of bodies for the whole run, since the poses are
        // stored flat and found by that stride.
        if (run_.ghostBodies == 0)
            run_.ghostBodies =
                static_cast<uint32_t>(std::min<size_t>(bodies.size(), kMaxGhostBodies));
        std::vector<GhostPose> sample;
        for (uint32_t i = 0; i < run_.ghostBodies; ++i) {
            const Transform* t = i < bodies.size() ? &bodies[i]->transform() : nullptr;
            // A body that has gone takes the first body's pose, which keeps the sample at its full
            // size.
            if (t == nullptr) {
                sample.push_back(sample.empty() ? GhostPose{} : sample.front());
                continue;
            }
            Vector3 p = t->position();
            sample.push_back({p.x, p.y, t->eulerAngles().z});
        }
        // Filling the gap keeps sample n at n times the interval; otherwise the ghost would run
        // early by the samples missed.
        for (; missedSamples_ > 0; --missedSamples_)
            run_.ghost.insert(run_.ghost.end(), sample.begin(), sample.end());
        run_.ghost.insert(run_.ghost.end(), sample.begin(), sample.end());
        ++nextSample_;
    }
}

void RunRecorder::EndOfFrame() {
    inFrame_ = false;
    // The frame in which the level was built is not part of the run, so it is closed without an
    // entry.
    if (startAtEndOfFrame_) {
        startAtEndOfFrame_ = false;
        frameOpen_ = false;
        return;
    }
    if (!recording_) {
        frameOpen_ = false;
        return;
    }
    // An action such as Retry ended the run. It stops here without Finish, so last_ still holds
    // the previous finished recording.
    if (ended_) {
        recording_ = false;
        frameOpen_ = false;
        return;
    }
    OpenFrame();
    if (!recording_)
        return;
    const float axis = Input::GetAxisRaw("Horizontal");
    // Only the direction is kept: 0.4 is stored as 1.
    run_.frames.back().axis = static_cast<int8_t>(axis > 0.0f ? 1 : (axis < 0.0f ? -1 : 0));
    frameOpen_ = false;
    // Sampled before Finish, which stops the recording and so makes elapsed() return zero.
    SampleGhost();
    if (UiViewManager::IsViewVisible(kLevelViewCategory, kEndView))
        Finish();
}

void RunRecorder::Finish() {
    recording_ = false;
    ended_ = true;
    run_.outcome = LevelOutcome(FindSingle<GameManager>());
    if (auto* ui = FindSingle<UiController>()) {
        run_.score = ui->totalScore();
        run_.time = ui->times();
    }
    if (auto* cc = FindSingle<CarController>()) {
        run_.backFlips = cc->backFlipTemp;
        run_.frontFlips = cc->frontFlipTemp;
    }
    // Taken in the same frame as the result, over the bodies in TruckBodies order.
    run_.truckHash = HashBodyStates(TruckBodies());
    // Set ahead of the early returns below, so the run is at hand even when it is not stored.
    last_ = run_;
    lastStored_ = false;
    // A service that proves scores by their runs gets every run of the shipped levels, without
    // the ghost's poses (a replay does not need them).
    if (fromDataFolder_) {
        RecordedRun sent = run_;
        sent.ghostBodies = 0;
        sent.ghost.clear();
        GamesServices::client().SubmitRun(
            {sent.level, sent.car, RunOutcomeName(sent.outcome), sent.score, sent.backFlips,
             sent.frontFlips, SerialiseRun(sent)},
            nullptr);
    }
    // A test drive of another folder is not the level's best.
    if (prefsPath_.empty() || !fromDataFolder_)
        return;
    BestSlot& best = Best(run_.level);
    // An unkeepable slot stands for a path whose contents must not be overwritten.
    if (!best.keepable || (best.run && !BetterRun(run_, *best.run)))
        return;
    const std::string path = BestRunPath(prefsPath_, run_.level);
    if (Status s = SaveRun(run_, path); !s) {
        Log::Warning("The best run of level " + std::to_string(run_.level) +
                     " was not kept: " + s.error());
        return;
    }
    // Updated only after the save succeeded, so the cached best does not get ahead of the one on
    // disk.
    best.run = run_;
    lastStored_ = true;
}

// The pointer leads into the cached slot, so a better run stored by Finish changes what it points
// to.
const RecordedRun* RunRecorder::BestRun(int level) {
    if (prefsPath_.empty())
        return nullptr;
    BestSlot& best = Best(level);
    return best.run ? &*best.run : nullptr;
}

// Looks at the disk once per level and caches the answer, also when there is no usable run; later
// calls return the slot as it is.
RunRecorder::BestSlot& RunRecorder::Best(int level) {
    auto it = best_.find(level);
    if (it != best_.end())
        return it->second;
    BestSlot& slot = best_[level];
    const std::string path = BestRunPath(prefsPath_, level);
    const std::string which = "Best run of level " + std::to_string(level);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A path whose status cannot be read counts as missing too, since the error-code overload does
    // not throw.
    if (!std::filesystem::exists(status))
        return slot;
    if (!std::filesystem::is_regular_file(status)) {
        // Nothing of the game's: neither read nor replaced.
        slot.keepable = false;
        Log::Warning(which + ": " + path +
                     " is not a regular file; it is left as it is and runs of this level are "
                     "not kept.");
        return slot;
    }
    // ParseRun cannot know which level was wanted, so a file of level 3 copied to level 5's name
    // is caught by the level test below.
    auto run = LoadRun(path);
    std::string why;
    if (!run)
        why = run.error();
    else if (run.value().level != level)
        why = path + ": holds a run of level " + std::to_string(run.value().level);
    if (why.empty()) {
        slot.run = std::move(run).value();
        return slot;
    }
    // Kept for a look, out of the way of the next best run.
    Result<std::string> aside = MoveStoreAside(path);
    // If the file cannot be moved, clearing keepable stops Finish from writing over it.
    if (!aside) {
        slot.keepable = false;
        Log::Warning(which + " cannot be used (" + why + ") and cannot be moved aside (" +
                     aside.error() + "); it is left as it is and runs of this level are not kept.");
        return slot;
    }
    Log::Warning(which + " cannot be used (" + why + "); moved to " + aside.value() +
                 ". The next run to reach its end panel is kept as the best.");
    return slot;
}

}  // namespace gpr
