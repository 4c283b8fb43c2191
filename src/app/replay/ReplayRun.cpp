/*
 * Loads a recorded run, checks it against the level and car files, plays it in a fresh headless
 * engine and compares the results with the recorded ones. ReplayRecordedRun works through
 * process-wide state (headless and quit flags, preference store, clocks, random generator), so it
 * sets these up in a fixed order before the level is built. For each frame it queues axis key
 * changes, points RunPlayer at that frame's actions and runs the engine for the recorded length.
 * The results are read before the engine goes away.
 */
#include "app/replay/ReplayRun.h"

#include <cstdio>
#include <filesystem>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "app/content/TerrainContent.h"
#include "app/harness/LevelRun.h"
#include "app/replay/RunRecorder.h"
#include "level/GameManager.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/physics2d/PhysicsDemo.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {

namespace {

// Takes the recorded actions of each frame at the engine's input step, where the on-screen
// controls took them.
class RunPlayer : public EngineSystem {
  public:
    explicit RunPlayer(const RecordedRun& run) : run_(run) {}
    // Must be called before each Engine::Frame: PollInput reads whatever frame was set last and
    // does not move on by itself.
    void SetFrame(size_t frame, size_t firstAction) {
        frame_ = frame;
        next_ = firstAction;
    }
    void PollInput() override {
        const RunFrame& f = run_.frames[frame_];
        for (size_t i = 0; i < f.actionCount; ++i)
            TakeRunAction(run_.actions[next_ + i]);
    }

  private:
    // Held by reference, so the run must outlive the engine that owns this player.
    const RecordedRun& run_;
    size_t frame_ = 0;
    size_t next_ = 0;
};

// Holds the arrow key of the recorded "Horizontal" direction (the axis ramps from the keys).
void HoldAxis(InputSystem& input, int8_t from, int8_t to) {
    if (from == to)
        return;
    // Queues only changes, with the release first: going from 1 to -1 lifts the right arrow and
    // then presses the left, so the two are not held together.
    if (from != 0)
        input.QueueKey(from > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow, false);
    if (to != 0)
        input.QueueKey(to > 0 ? KeyCode::RightArrow : KeyCode::LeftArrow, true);
}

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Enough digits that two different floats never print alike.
std::string Exact(float v) {
    // Nine significant digits tell neighbouring floats apart: 12.3f prints as 12.3000002 and the
    // next float as 12.3000011, where six digits would give 12.3 for both.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

Result<RecordedRun> LoadRunForReplay(const std::string& path, const std::string& dataFolder) {
    const std::string data = dataFolder.empty() ? DataFolder() : dataFolder;
    auto run = LoadRun(path);
    if (!run)
        return run;
    const RecordedRun& r = run.value();
    // Checked first, because the level number goes into the folder name that is hashed below.
    if (r.level < 1 || r.level > kLevelCount) {
        return Result<RecordedRun>::Fail(path + ": level " + std::to_string(r.level) +
                                         " is not one of this game's levels");
    }
    // A missing car file hashes as empty, which a file could name: the car must be there.
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
    // the same message.
    if (!std::filesystem::is_regular_file(data + "/cars/car" + std::to_string(r.car) + ".json",
                                          ec)) {
        return Result<RecordedRun>::Fail(path + ": car " + std::to_string(r.car) +
                                         " is not one of this game's cars");
    }
    const RunAssets assets =
        HashRunAssets(data + "/levels/level" + std::to_string(r.level), data + "/cars", r.car);
    if (std::string why = RunAssetsMismatch(r, assets); !why.empty())
        return Result<RecordedRun>::Fail(path + ": " + why);
    return run;
}

// Goes by the key registry, so a key that is not registered is not copied. Keys absent from the
// source stay absent in the copy, which keeps "never set" distinct from a stored value.
std::unique_ptr<PrefsStore> CopyOfStore(const PrefsStore& from) {
    auto to = MakeMemoryPrefsStore();
    for (const save::RegisteredKey& key : save::RegisteredKeys()) {
        if (!from.HasKey(key.name))
            continue;
        switch (key.kind) {
            case save::KeyKind::Int:
                to->SetInt(key.name, from.GetInt(key.name));
                break;
            case save::KeyKind::Float:
                to->SetFloat(key.name, from.GetFloat(key.name));
                break;
            case save::KeyKind::Text:
                to->SetString(key.name, from.GetString(key.name));
                break;
        }
    }
    return to;
}

ReplayOutcome ReplayRecordedRun(const RecordedRun& run, std::unique_ptr<PrefsStore> store,
                                const std::string& levelDir) {
    ReplayOutcome out;
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(true);
    Application::ResetQuit();
    Prefs::SetStore(store ? std::move(store) : MakeMemoryPrefsStore());
    // Written after the store is in place, so the flag recorded with the run replaces the one
    // copied from the player.
    save::keys::Loaded.Set(run.loadedFlag);
    {
        // The engine is destroyed at the end of this block, while the memory store is still
        // installed, so anything saved during teardown stays out of the player's file.
        Engine engine;
        InputSystem& input = engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(run.screenWidth, run.screenHeight);
        // The recorded actions stand for the keys and buttons; the keys held for the axis must
        // not press the buttons again.
        UiSystem::Get().readInput = false;
        auto& player = engine.AddSystem(std::make_unique<RunPlayer>(run));
        LevelSceneSettings settings;
        settings.car = run.car;
        if (!levelDir.empty()) {
            settings.levelDir = levelDir;
            settings.levelDirLevel = run.level;
        }
        RegisterLevels(engine, settings);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        const std::string name = LevelSceneName(run.level);
        if (engine.SceneLoadable(name)) {
            out.played = true;
            // Clocks and seed go in after the loadable check and before the build, so whatever the
            // level times or draws while being built starts from the recorded values.
            Time::RestoreClocks(run.clocks);
            Random::InitState(run.seed);
            engine.LoadSceneNow(name);
            // With this flag the frame count moves on by one between the build and the first
            // recorded frame; the other clock values stay as the build left them.
            if (run.builtInFrame) {
                Time::Clocks c = Time::SaveClocks();
                c.frameCount += 1;
                Time::RestoreClocks(c);
            }
            int8_t axis = 0;
            size_t action = 0;
            for (size_t i = 0; i < run.frames.size(); ++i) {
                const RunFrame& f = run.frames[i];
                HoldAxis(input, axis, f.axis);
                axis = f.axis;
                player.SetFrame(i, action);
                // The actions of all frames lie end to end in one list: frames with 2, 0 and 3
                // actions start at 0, 2 and 2.
                action += f.actionCount;
                engine.Frame(f.dt);
                ++out.frames;
            }
            auto* manager = engine.FindSingle<GameManager>();
            out.outcome = LevelOutcome(manager);
            if (manager != nullptr)
                out.coins = manager->coinsCredited();
            if (auto* ui = engine.FindSingle<UiController>()) {
                out.score = ui->totalScore();
                out.time = ui->times();
            }
            if (auto* cc = engine.FindSingle<CarController>()) {
                out.backFlips = cc->backFlipTemp;
                out.frontFlips = cc->frontFlipTemp;
            }
            out.truckHash = HashBodyStates(TruckBodies());
            out.simSeconds = Time::timeAsDouble();
        }
    }
    // Floats are compared with == on purpose, since a replay must match bit for bit. Coins, frames
    // and simSeconds are reported but take no part.
    out.exact = out.truckHash == run.truckHash && out.outcome == run.outcome &&
                out.score == run.score && out.time == run.time && out.backFlips == run.backFlips &&
                out.frontFlips == run.frontFlips;
    // The memory store is dropped and the headless flag put back, but the caller's earlier store
    // is not: a caller that needs one must set it again.
    Prefs::SetStore(nullptr);
    Application::ResetQuit();
    Application::SetHeadless(wasHeadless);
    return out;
}

std::string ReplayDifference(const ReplayOutcome& replayed, const RecordedRun& run) {
    std::string out;
    // Compares the printed texts, so two values count as different only if their texts differ;
    // Exact and Hex keep enough digits for that.
    auto field = [&out](const char* name, const std::string& got, const std::string& recorded) {
        if (got == recorded)
            return;
        out += (out.empty() ? "" : "; ") + std::string(name) + " " + got + ", recorded " + recorded;
    };
    field("outcome", RunOutcomeName(replayed.outcome), RunOutcomeName(run.outcome));
    field("score", std::to_string(replayed.score), std::to_string(run.score));
    field("time", Exact(replayed.time), Exact(run.time));
    field("back flips", std::to_string(replayed.backFlips), std::to_string(run.backFlips));
    field("front flips", std::to_string(replayed.frontFlips), std::to_string(run.frontFlips));
    field("truck hash", Hex(replayed.truckHash), Hex(run.truckHash));
    return out;
}

}  // namespace gpr
