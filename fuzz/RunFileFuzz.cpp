// A recorded run file. The first byte chooses how the rest is taken: bit 0 mends the trailing
// checksum (so the fields behind it are reached), bit 1 also writes the shipped level's and
// car's asset hashes into it (so the replay checks are passed or refused on the level and
// car alone). A file loads or is refused with a message naming it; a loaded run saved again
// reads back the same, its frame clock cannot overflow in a replay, and the replay checks
// accept it exactly when its level and car are the game's and its asset hashes the shipped
// files'.
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "FuzzInput.h"
#include "app/content/LevelScene.h"
#include "app/replay/ReplayRun.h"
#include "app/replay/RunFile.h"

namespace {

// Where the fields sit: magic, version, then level, car, seed and the three hashes.
constexpr size_t kPayload = 12;
constexpr size_t kLevelAt = kPayload;
constexpr size_t kCarAt = kPayload + 4;
constexpr size_t kHashesAt = kPayload + 12;

bool Same(const gpr::RecordedRun& a, const gpr::RecordedRun& b) {
    auto frames = [](const gpr::RunFrame& x, const gpr::RunFrame& y) {
        return std::memcmp(&x.dt, &y.dt, sizeof x.dt) == 0 && x.axis == y.axis &&
               x.actionCount == y.actionCount;
    };
    auto actions = [](const gpr::TakenAction& x, const gpr::TakenAction& y) {
        return x.action == y.action && x.input == y.input;
    };
    auto poses = [](const gpr::GhostPose& x, const gpr::GhostPose& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    return a.level == b.level && a.car == b.car && a.seed == b.seed &&
           a.assets.level == b.assets.level && a.assets.terrain == b.assets.terrain &&
           a.assets.car == b.assets.car && a.loadedFlag == b.loadedFlag &&
           a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           std::memcmp(&a.clocks.time, &b.clocks.time, sizeof(double)) == 0 &&
           std::memcmp(&a.clocks.unscaledTime, &b.clocks.unscaledTime, sizeof(double)) == 0 &&
           std::memcmp(&a.clocks.accumulator, &b.clocks.accumulator, sizeof(double)) == 0 &&
           std::memcmp(&a.clocks.timeScale, &b.clocks.timeScale, sizeof(float)) == 0 &&
           a.clocks.frameCount == b.clocks.frameCount && a.builtInFrame == b.builtInFrame &&
           std::equal(a.frames.begin(), a.frames.end(), b.frames.begin(), b.frames.end(), frames) &&
           std::equal(a.actions.begin(), a.actions.end(), b.actions.begin(), b.actions.end(),
                      actions) &&
           std::memcmp(&a.ghostInterval, &b.ghostInterval, sizeof(float)) == 0 &&
           a.ghostBodies == b.ghostBodies &&
           std::equal(a.ghost.begin(), a.ghost.end(), b.ghost.begin(), b.ghost.end(), poses) &&
           a.outcome == b.outcome && a.score == b.score &&
           std::memcmp(&a.time, &b.time, sizeof(float)) == 0 && a.backFlips == b.backFlips &&
           a.frontFlips == b.frontFlips && a.truckHash == b.truckHash;
}

template <typename T>
void Poke(std::string& bytes, size_t at, T v) {
    if (bytes.size() >= at + sizeof v + sizeof(uint64_t))
        std::memcpy(bytes.data() + at, &v, sizeof v);
}

template <typename T>
T Peek(const std::string& bytes, size_t at) {
    T v{};
    if (bytes.size() >= at + sizeof v)
        std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string dataFolder = GPR_DATA_DIR;
    if ((mode & 2) != 0) {
        // The level's number wraps into the game's levels, the car's into the shipped three.
        const int32_t level = static_cast<int32_t>(Peek<uint32_t>(bytes, kLevelAt) % 12);
        const int32_t car = static_cast<int32_t>(Peek<uint32_t>(bytes, kCarAt) % 4);
        Poke(bytes, kLevelAt, level);
        Poke(bytes, kCarAt, car);
        const RunAssets a = HashRunAssets(dataFolder + "/levels/level" + std::to_string(level),
                                          dataFolder + "/cars", car);
        Poke(bytes, kHashesAt, a.level);
        Poke(bytes, kHashesAt + 8, a.terrain);
        Poke(bytes, kHashesAt + 16, a.car);
    }
    if ((mode & 3) != 0 && bytes.size() >= sizeof(uint64_t)) {
        const size_t body = bytes.size() - sizeof(uint64_t);
        const uint64_t sum = gpr::fuzz::RunFileChecksum(bytes, body);
        std::memcpy(bytes.data() + body, &sum, sizeof sum);
    }
    const std::string path = fuzz::WriteInput(
        "level1.run", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    auto run = LoadRun(path);
    auto forReplay = LoadRunForReplay(path, dataFolder);
    if (!run) {
        if (run.error().rfind(path + ": ", 0) != 0)
            fuzz::Broken("a refusal that does not name the file", run.error());
        if (forReplay)
            fuzz::Broken("a refused file accepted for replay", run.error());
        return 0;
    }
    const RecordedRun& r = run.value();
    // The replay counts frames on from the recorded clock.
    if (static_cast<int64_t>(r.clocks.frameCount) + 1 + static_cast<int64_t>(r.frames.size()) >
        std::numeric_limits<int>::max())
        fuzz::Broken("a run whose frame clock overflows in its replay", path);
    const std::string again = SerialiseRun(r);
    auto reread = ParseRun(again, "again");
    if (!reread)
        fuzz::Broken("a loaded run saved again is refused", reread.error());
    if (!Same(r, reread.value()))
        fuzz::Broken("a loaded run saved again reads back otherwise", path);
    if (SerialiseRun(reread.value()) != again)
        fuzz::Broken("saving a run twice gives other bytes", path);
    const std::string saved = fuzz::TempFolder() + "/saved/level.run";
    if (Status s = SaveRun(r, saved); !s)
        fuzz::Broken("a loaded run cannot be saved", s.error());
    auto loadedBack = LoadRun(saved);
    if (!loadedBack || !Same(r, loadedBack.value()))
        fuzz::Broken("a saved run loads back otherwise", loadedBack ? "" : loadedBack.error());

    const std::string carFile = dataFolder + "/cars/car" + std::to_string(r.car) + ".json";
    const bool playable =
        r.level >= 1 && r.level <= kLevelCount && std::filesystem::is_regular_file(carFile) &&
        RunAssetsMismatch(r, HashRunAssets(dataFolder + "/levels/level" + std::to_string(r.level),
                                           dataFolder + "/cars", r.car))
            .empty();
    if (playable != forReplay.ok())
        fuzz::Broken("the replay checks disagree with the level, the car and the asset hashes",
                     forReplay ? "accepted" : forReplay.error());
    if (forReplay && !std::filesystem::is_regular_file(carFile))
        fuzz::Broken("a run of a car the game does not have accepted for replay",
                     std::to_string(r.car));
    if (!forReplay && forReplay.error().rfind(path + ": ", 0) != 0)
        fuzz::Broken("a replay refusal that does not name the file", forReplay.error());
    return 0;
}
