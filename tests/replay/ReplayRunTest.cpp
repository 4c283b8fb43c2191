#include "app/replay/ReplayRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/content/LevelScene.h"
#include "app/content/MenuScene.h"
#include "platform/app/Application.h"
#include "platform/assets/TempFolder.h"
#include "platform/games/GamesServices.h"
#include "platform/games/ScriptedGamesClient.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "replay/ReplayTestRun.h"
#include "save/PrefKeys.h"

namespace gpr {
namespace {

void ExpectSameReport(const ReplayOutcome& r, const LevelRunResult& original) {
    EXPECT_EQ(r.outcome, original.outcome);
    EXPECT_EQ(r.score, original.score);
    EXPECT_EQ(r.time, original.time);
    EXPECT_EQ(r.backFlips, original.backFlips);
    EXPECT_EQ(r.frontFlips, original.frontFlips);
    EXPECT_EQ(r.frames, original.frames);
}

// The autopilot's run of level 1, stored as the level's best, replays from its file to the
// same truck (bit for bit) and the same report; without one of its actions it does not.
TEST(ReplayRunTest, AutopilotRunOfLevel1ReplaysToTheSameHashAndReport) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("prefs.sqlite");
    auto rec = test::RecordLevel(1, 7, prefs);
    ASSERT_TRUE(rec.run) << "the run did not reach its end panel";
    EXPECT_EQ(rec.result.outcome, RunOutcome::Finished);
    EXPECT_TRUE(rec.stored);
    const RecordedRun& run = *rec.run;
    EXPECT_EQ(run.frames.size(), static_cast<size_t>(rec.result.frames));
    EXPECT_GT(run.actions.size(), 10u);
    EXPECT_EQ(run.ghostBodies, 5u);
    EXPECT_EQ(run.score, rec.result.score);

    auto file = LoadRunForReplay(BestRunPath(prefs, 1));
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(SerialiseRun(file.value()), SerialiseRun(run));
    ReplayOutcome r = ReplayRecordedRun(file.value(), nullptr);
    ASSERT_TRUE(r.played);
    EXPECT_EQ(r.truckHash, run.truckHash);
    EXPECT_TRUE(r.exact);
    ExpectSameReport(r, rec.result);

    // The actions matter: dropping the first throttle press changes the run.
    RecordedRun changed = run;
    auto gas = std::find_if(changed.actions.begin(), changed.actions.end(),
                            [](const TakenAction& a) { return a.action == RunAction::Gas; });
    ASSERT_NE(gas, changed.actions.end());
    size_t index = static_cast<size_t>(gas - changed.actions.begin());
    size_t seen = 0;
    for (RunFrame& f : changed.frames) {
        if (index < seen + f.actionCount) {
            --f.actionCount;
            break;
        }
        seen += f.actionCount;
    }
    changed.actions.erase(gas);
    ReplayOutcome other = ReplayRecordedRun(changed, nullptr);
    EXPECT_NE(other.truckHash, run.truckHash);
    EXPECT_FALSE(other.exact);
}

// A run that reaches its end panel goes to the games client with what it claims, as a file
// that replays (without the ghost's poses, which no replay needs); a test drive of another
// folder does not.
TEST(ReplayRunTest, AFinishedRunIsHandedToTheGamesClient) {
    auto owned = std::make_unique<ScriptedGamesClient>();
    ScriptedGamesClient& client = *owned;
    client.SetSignedIn(true);
    GamesServices::SetClient(std::move(owned));
    auto rec = test::RecordLevel(1, 9, "");
    ASSERT_TRUE(rec.run);
    ASSERT_EQ(client.runs.size(), 1u);
    const RunSubmission& sent = client.runs[0];
    EXPECT_EQ(sent.level, 1);
    EXPECT_EQ(sent.outcome, RunOutcomeName(rec.run->outcome));
    EXPECT_EQ(sent.score, rec.run->score);
    EXPECT_EQ(sent.backFlips, rec.run->backFlips);
    auto parsed = ParseRun(sent.runFile, "sent");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed.value().ghostBodies, 0u);
    EXPECT_EQ(parsed.value().frames.size(), rec.run->frames.size());
    EXPECT_LT(sent.runFile.size(), SerialiseRun(*rec.run).size() / 2);
    EXPECT_TRUE(ReplayRecordedRun(parsed.value(), nullptr).exact);

    test::TempFolder tmp;
    std::filesystem::copy(LevelFolder(1), tmp.File("level1"));
    LevelRunOptions o;
    o.levelDir = tmp.File("level1");
    o.setUp = [](Engine& engine) {
        engine.AddSystem(std::make_unique<RunRecorder>("", DataFolder() + "/cars"));
    };
    EXPECT_EQ(RunLevelHeadless(o).outcome, RunOutcome::Finished);
    EXPECT_EQ(client.runs.size(), 1u);
    GamesServices::SetClient(nullptr);
}

// Frames of uneven length, as a window gives them (from 1/144 s to 1/15 s), and the
// "Horizontal" keys held on some of them: the replay steps the same physics.
TEST(ReplayRunTest, RunWithVaryingFrameTimesReplaysTheSameWay) {
    SeededRandom rng(99);
    std::vector<float> lengths(20000);
    for (float& dt : lengths)
        dt = 1.0f / static_cast<float>(rng.Next(15, 145));
    auto rec = test::RecordLevel(
        2, 3, "", [&](long n) { return lengths[static_cast<size_t>(n) % lengths.size()]; });
    ASSERT_TRUE(rec.run);
    const RecordedRun& run = *rec.run;
    auto [lo, hi] =
        std::minmax_element(run.frames.begin(), run.frames.end(),
                            [](const RunFrame& a, const RunFrame& b) { return a.dt < b.dt; });
    EXPECT_LT(lo->dt, 1.0f / 100.0f);
    EXPECT_GT(hi->dt, 1.0f / 20.0f);
    ReplayOutcome r = ReplayRecordedRun(run, nullptr);
    EXPECT_EQ(r.truckHash, run.truckHash);
    EXPECT_TRUE(r.exact);
    ExpectSameReport(r, rec.result);

    // The same input on even frames gives another run: the frame lengths are part of it.
    RecordedRun even = run;
    for (RunFrame& f : even.frames)
        f.dt = 1.0f / 60.0f;
    EXPECT_NE(ReplayRecordedRun(even, nullptr).truckHash, run.truckHash);
}

// Keyboard driving: the arrow keys both ramp the "Horizontal" axis and press the pedals;
// the direction held is recorded per frame and held again in the replay.
TEST(ReplayRunTest, HeldArrowKeysReplay) {
    auto keys = [](Engine& engine, long frame) {
        auto& input = *engine.GetSystem<InputSystem>();
        if (frame == 100)
            input.QueueKey(KeyCode::RightArrow, true);
        if (frame == 400)
            input.QueueKey(KeyCode::RightArrow, false);
        if (frame == 420)
            input.QueueKey(KeyCode::LeftArrow, true);
        if (frame == 470)
            input.QueueKey(KeyCode::LeftArrow, false);
    };
    auto rec = test::RecordLevel(1, 4, "", {}, keys);
    ASSERT_TRUE(rec.run);
    const RecordedRun& run = *rec.run;
    long right = 0;
    long left = 0;
    for (const RunFrame& f : run.frames) {
        right += f.axis > 0 ? 1 : 0;
        left += f.axis < 0 ? 1 : 0;
    }
    EXPECT_EQ(right, 300);
    EXPECT_EQ(left, 50);
    ReplayOutcome r = ReplayRecordedRun(run, nullptr);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.truckHash, run.truckHash);
    // The level's truck reads the buttons the keys hold, not the axis: without the recorded
    // button actions it ends elsewhere, without the axis it ends in the same place.
    RecordedRun idle = run;
    for (RunFrame& f : idle.frames)
        f.actionCount = 0;
    idle.actions.clear();
    EXPECT_NE(ReplayRecordedRun(idle, nullptr).truckHash, run.truckHash);
    RecordedRun noAxis = run;
    for (RunFrame& f : noAxis.frames)
        f.axis = 0;
    EXPECT_EQ(ReplayRecordedRun(noAxis, nullptr).truckHash, run.truckHash);
}

// A run whose level, terrain or car files have changed since it was recorded is refused with
// a message, and so is a level this game does not have.
TEST(ReplayRunTest, ChangedAssetsAreRefused) {
    test::TempFolder tmp;
    const std::string data = tmp.File("data");
    std::error_code ec;
    std::filesystem::create_directories(data + "/levels", ec);
    std::filesystem::copy(DataFolder() + "/levels/level1", data + "/levels/level1",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::copy(DataFolder() + "/cars", data + "/cars",
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    RecordedRun run;
    run.level = 1;
    run.car = 0;
    run.assets = HashRunAssets(data + "/levels/level1", data + "/cars", 0);
    ASSERT_TRUE(SaveRun(run, tmp.File("run.run")).ok());
    ASSERT_TRUE(LoadRunForReplay(tmp.File("run.run"), data).ok());
    // The same run against the game's own files also holds (the copies are equal).
    EXPECT_TRUE(LoadRunForReplay(tmp.File("run.run")).ok());

    struct Case {
        const char* file;
        const char* names;
    };
    for (const Case& c :
         {Case{"levels/level1/terrain.json", "terrain assets"},
          Case{"levels/level1/spline.json", "terrain assets"},
          Case{"levels/level1/level.json", "level file"}, Case{"cars/car0.json", "car file"}}) {
        const std::string path = data + "/" + c.file;
        const std::string before = tmp.Read("data/" + std::string(c.file));
        tmp.Write("data/" + std::string(c.file), before + "\n");
        auto r = LoadRunForReplay(tmp.File("run.run"), data);
        ASSERT_FALSE(r.ok()) << c.file;
        EXPECT_NE(r.error().find(tmp.File("run.run")), std::string::npos);
        EXPECT_NE(r.error().find(c.names), std::string::npos) << r.error();
        tmp.Write("data/" + std::string(c.file), before);
    }
    run.level = 11;
    ASSERT_TRUE(SaveRun(run, tmp.File("eleven.run")).ok());
    auto r = LoadRunForReplay(tmp.File("eleven.run"), data);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("level 11 is not one of this game's levels"), std::string::npos);
}

// The replay reads a copy of the player's store: the file is not changed by a byte, and the
// copy holds the player's values.
TEST(ReplayRunTest, ReplayLeavesThePlayersStoreFileUnchanged) {
    test::TempFolder tmp;
    const auto& rec = test::SharedLevel1Run();
    ASSERT_TRUE(rec.run);
    const std::string path = tmp.File("prefs.sqlite");
    {
        auto store = OpenSqlitePrefsStore(path);
        ASSERT_TRUE(store.ok()) << store.error();
        PrefsStore& s = *store.value();
        s.SetInt("Coins", 1234);
        s.SetInt("HighScore1", 5);
        s.SetInt("Level_2", save::kCompleted);
        s.SetInt("Loaded", save::kLoadedPlaying);
        s.SetFloat("MusicVolume", 0.0f);
        s.SetString("FirstRun", "True");
        // Ownership of the last car number and of the last level's shop item.
        s.SetInt(save::keys::CarOwned(save::kRegisteredCars - 1).name(), save::kOwned);
        s.SetInt(save::keys::LevelOwned(save::kLevelCount).name(), save::kOwned);
    }
    // What the store holds: the file and its WAL (the index beside them holds nothing).
    auto held = [&tmp] { return tmp.Read("prefs.sqlite") + tmp.Read("prefs.sqlite-wal"); };
    const std::string before = held();
    {
        auto store = OpenSqlitePrefsStore(path);
        ASSERT_TRUE(store.ok());
        auto copy = CopyOfStore(*store.value());
        EXPECT_EQ(copy->GetInt("Coins"), 1234);
        EXPECT_EQ(copy->GetInt("Level_2"), save::kCompleted);
        EXPECT_TRUE(copy->HasKey("MusicVolume"));
        EXPECT_EQ(copy->GetString("FirstRun"), "True");
        EXPECT_EQ(copy->GetInt(save::keys::CarOwned(save::kRegisteredCars - 1).name()),
                  save::kOwned);
        EXPECT_EQ(copy->GetInt(save::keys::LevelOwned(save::kLevelCount).name()), save::kOwned);
        EXPECT_TRUE(ReplayRecordedRun(*rec.run, std::move(copy)).exact);
    }
    EXPECT_EQ(held(), before);
    EXPECT_EQ(tmp.Entries(),
              (std::vector<std::string>{"prefs.sqlite", "prefs.sqlite-shm", "prefs.sqlite-wal"}));
    // The run does write the store it plays on: given the file itself, the store changes.
    {
        auto store = OpenSqlitePrefsStore(path);
        ASSERT_TRUE(store.ok());
        EXPECT_TRUE(ReplayRecordedRun(*rec.run, std::move(store).value()).exact);
    }
    EXPECT_NE(held(), before);
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// A run played after others in the same engine (retried from its end panel) replays exactly
// in an engine of its own.
TEST(ReplayRunTest, RetriedRunReplaysExactly) {
    std::vector<RecordedRun> runs;
    LevelRunOptions o;
    o.level = 1;
    o.seed = 5;
    o.maxFrames = 60L * 60 * 4;
    o.stopAtEndPanel = false;
    bool retried = false;
    o.setUp = [](Engine& engine) {
        engine.AddSystem(std::make_unique<RunRecorder>("", DataFolder() + "/cars"));
    };
    o.onFrame = [&](Engine& engine, long) {
        auto* recorder = engine.GetSystem<RunRecorder>();
        if (recorder->lastRun() && (runs.empty() || recorder->lastRun()->seed != runs.back().seed))
            runs.push_back(*recorder->lastRun());
        // A headless level asks to stop at its end panel; this player goes on.
        Application::ResetQuit();
        if (runs.size() == 1 && !retried) {
            retried = true;
            TakeRunAction(RunAction::Retry);
        }
        if (runs.size() == 2)
            engine.Quit();
    };
    RunLevelHeadless(o);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[1].clocks.time, runs[0].clocks.time + 30.0);
    for (const RecordedRun& run : runs) {
        ReplayOutcome r = ReplayRecordedRun(run, nullptr);
        EXPECT_EQ(r.truckHash, run.truckHash);
        EXPECT_TRUE(r.exact);
        EXPECT_EQ(r.score, run.score);
    }
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// Recording is invisible to the run: the same level plays to the same end with the recorder
// as without it (the on-screen controls reach the same input adapters either way).
TEST(ReplayRunTest, RecordingChangesNothing) {
    LevelRunOptions o;
    o.level = 1;
    o.seed = 7;
    LevelRunResult plain = RunLevelHeadless(o);
    const auto& rec = test::SharedLevel1Run();
    ASSERT_TRUE(rec.run);
    EXPECT_EQ(rec.result.frames, plain.frames);
    EXPECT_EQ(rec.result.score, plain.score);
    EXPECT_EQ(rec.result.time, plain.time);
    EXPECT_EQ(rec.result.truckX, plain.truckX);
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// A run entered from the main menu (whose truck drove in the same physics world first)
// replays exactly in an engine of its own.
TEST(ReplayRunTest, RunEnteredFromTheMenuReplaysExactly) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(21);
    std::optional<RecordedRun> run;
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        auto& recorder =
            engine.AddSystem(std::make_unique<RunRecorder>("", DataFolder() + "/cars"));
        CommandLine options;
        options.autopilot = true;
        RegisterScenes(engine, options);
        engine.LoadSceneNow(kMainMenuScene);
        for (long frame = 0; frame < 60L * 60 * 4 && !run; ++frame) {
            // The player looks at the menu for two seconds, then starts level 1.
            if (frame == 120)
                SceneManager::LoadScene(LevelSceneName(1));
            engine.Frame(1.0f / 60.0f);
            Application::ResetQuit();
            if (recorder.lastRun())
                run = recorder.lastRun();
        }
    }
    Prefs::SetStore(nullptr);
    ASSERT_TRUE(run) << "the level run did not end";
    EXPECT_GT(run->clocks.time, 1.9);
    EXPECT_TRUE(run->builtInFrame);
    ReplayOutcome r = ReplayRecordedRun(*run, nullptr);
    EXPECT_EQ(r.truckHash, run->truckHash);
    EXPECT_TRUE(r.exact) << r.score << " " << run->score << " " << r.time << " " << run->time << " "
                         << r.frames << " " << run->frames.size() << " "
                         << RunOutcomeName(r.outcome);
}

}  // namespace
}  // namespace gpr
