/*
 * Turns a recorded run into a checksummed byte string and back, fingerprints the asset files a run
 * depends on, and ranks two runs of a level. SerialiseRun writes the fields through Writer and
 * ParseRun reads them through Reader in the same order and widths; nothing in the bytes names a
 * field, so the two must change together, along with kRunFileVersion. ParseRun checks each count
 * before sizing a vector by it. SaveRun and LoadRun put the disk behind these two.
 */
#include "app/replay/RunFile.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "platform/assets/AssetFile.h"

namespace gpr {

namespace {

static_assert(std::endian::native == std::endian::little, "run files are little-endian");

// The carriage return and newline at the end make a copy whose line ends were converted fail the
// very first check.
constexpr char kMagic[8] = {'G', 'P', 'R', 'R', 'U', 'N', '\r', '\n'};
constexpr uint64_t kFnvBasis = 14695981039346656037ull;

// 64-bit FNV-1a: xor a byte in, then multiply. Passing an earlier result as h carries the hash on,
// so "ab" hashes the same as "b" started from the hash of "a". With no bytes, h comes back
// unchanged.
uint64_t Fnv(const char* data, size_t size, uint64_t h = kFnvBasis) {
    for (size_t i = 0; i < size; ++i) {
        // Without the cast, a byte of 0x80 or more could sign-extend and disturb the upper bits of
        // h as well.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

class Writer {
  public:
    // Callers spell out T because its size is the field's width on disk: Put<int32_t> of a level
    // appends four bytes.
    template <typename T>
    void Put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    std::string out;
};

// Reads fields in order; the first failure is kept and every later read yields zero.
class Reader {
  public:
    Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
    // Lets a caller read a whole group of fields and look at error once afterwards, before using
    // the values.
    template <typename T>
    T Get(const char* field) {
        T v{};
        if (!error.empty())
            return v;
        // pos_ moves only after this check passes, so it never gets beyond end_ and the
        // subtraction cannot wrap.
        if (end_ - pos_ < sizeof(T)) {
            error = std::string("truncated at ") + field;
            return v;
        }
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    // Also stops the reading, since Get looks at error first. A later reason never replaces the
    // first one.
    void Fail(const std::string& why) {
        if (error.empty())
            error = why;
    }
    size_t left() const { return end_ - pos_; }
    std::string error;

  private:
    // Held by reference, so the string must outlive the Reader.
    const std::string& bytes_;
    size_t end_;
    size_t pos_ = 0;
};

bool Finite(float v, float bound) {
    return std::isfinite(v) && std::fabs(v) <= bound;
}

// Folds one file into h and returns the result, which lets HashRunAssets chain several files into
// one value.
uint64_t HashFile(const std::string& path, uint64_t h) {
    // Only a regular file of a data file's size is read: a pipe would block the level's start.
    // One that cannot be read hashes as empty, as a missing one does.
    auto bytes = ReadTextFile(path, kMaxDataFileBytes);
    if (bytes)
        h = Fnv(bytes.value().data(), bytes.value().size(), h);
    // Separates the files of a group, so moving bytes from one to the next changes the hash.
    const char sep = '\0';
    return Fnv(&sep, 1, h);
}

}  // namespace

double RecordedRun::WallSeconds() const {
    double s = 0.0;
    for (const RunFrame& f : frames)
        s += f.dt;
    return s;
}

// A frame takes 6 bytes, an action 2 and a ghost pose 12; a run with none of them comes to 149
// bytes, checksum included. The limits are enforced in ParseRun, not here, so whoever fills a run
// has to keep to them.
std::string SerialiseRun(const RecordedRun& run) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.Put<uint32_t>(kRunFileVersion);
    w.Put<int32_t>(run.level);
    w.Put<int32_t>(run.car);
    w.Put<uint32_t>(run.seed);
    w.Put<uint64_t>(run.assets.level);
    w.Put<uint64_t>(run.assets.terrain);
    w.Put<uint64_t>(run.assets.car);
    w.Put<int32_t>(run.loadedFlag);
    w.Put<int32_t>(run.screenWidth);
    w.Put<int32_t>(run.screenHeight);
    w.Put<double>(run.clocks.time);
    w.Put<double>(run.clocks.unscaledTime);
    w.Put<double>(run.clocks.accumulator);
    w.Put<float>(run.clocks.timeScale);
    w.Put<int32_t>(run.clocks.frameCount);
    w.Put<uint8_t>(run.builtInFrame ? 1 : 0);
    w.Put<uint32_t>(static_cast<uint32_t>(run.frames.size()));
    w.Put<uint32_t>(static_cast<uint32_t>(run.actions.size()));
    for (const RunFrame& f : run.frames) {
        w.Put<float>(f.dt);
        w.Put<int8_t>(f.axis);
        w.Put<uint8_t>(f.actionCount);
    }
    for (const TakenAction& a : run.actions) {
        w.Put<uint8_t>(static_cast<uint8_t>(a.action));
        w.Put<uint8_t>(a.input);
    }
    w.Put<float>(run.ghostInterval);
    w.Put<uint32_t>(run.ghostBodies);
    // Only whole samples are written: 25 poses of 8 bodies give 3 samples, 24 poses. The test for
    // zero bodies avoids a division by zero.
    const uint32_t samples =
        run.ghostBodies == 0 ? 0 : static_cast<uint32_t>(run.ghost.size() / run.ghostBodies);
    w.Put<uint32_t>(samples);
    for (size_t i = 0; i < static_cast<size_t>(samples) * run.ghostBodies; ++i) {
        w.Put<float>(run.ghost[i].x);
        w.Put<float>(run.ghost[i].y);
        w.Put<float>(run.ghost[i].angle);
    }
    w.Put<int32_t>(static_cast<int32_t>(run.outcome));
    w.Put<int32_t>(run.score);
    w.Put<float>(run.time);
    w.Put<int32_t>(run.backFlips);
    w.Put<int32_t>(run.frontFlips);
    w.Put<uint64_t>(run.truckHash);
    // The hash is worked out before Put appends it, so it covers everything but itself.
    w.Put<uint64_t>(Fnv(w.out.data(), w.out.size()));
    // A member of a local is not moved from implicitly; without std::move the whole buffer would
    // be copied.
    return std::move(w.out);
}

Result<RecordedRun> ParseRun(const std::string& bytes, const std::string& name) {
    auto fail = [&](const std::string& why) {
        return Result<RecordedRun>::Fail(name + ": " + why);
    };
    if (bytes.size() > kMaxRunFileBytes)
        return fail("larger than a run file can be");
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a run file");
    // Magic, version and checksum take 20 bytes. Anything shorter would make the subtractions
    // below wrap.
    if (bytes.size() < sizeof kMagic + sizeof(uint32_t) + sizeof(uint64_t))
        return fail("truncated");
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + sizeof kMagic, sizeof version);
    // Tested ahead of the checksum, so a file of another format is reported as that and not as
    // damaged.
    if (version != kRunFileVersion) {
        return fail("format version " + std::to_string(version) + ", this game reads version " +
                    std::to_string(kRunFileVersion));
    }
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body, sizeof stored);
    if (stored != Fnv(bytes.data(), body))
        return fail("damaged or truncated (checksum differs)");

    // Drops the 12 bytes of magic and version and the 8 of checksum: a 149-byte file leaves 129,
    // starting at the level.
    const std::string payload =
        bytes.substr(sizeof kMagic + sizeof(uint32_t), body - sizeof kMagic - sizeof(uint32_t));
    Reader r(payload, payload.size());
    RecordedRun run;
    run.level = r.Get<int32_t>("level");
    run.car = r.Get<int32_t>("car");
    run.seed = r.Get<uint32_t>("seed");
    run.assets.level = r.Get<uint64_t>("level hash");
    run.assets.terrain = r.Get<uint64_t>("terrain hash");
    run.assets.car = r.Get<uint64_t>("car hash");
    run.loadedFlag = r.Get<int32_t>("reload flag");
    run.screenWidth = r.Get<int32_t>("screen width");
    run.screenHeight = r.Get<int32_t>("screen height");
    run.clocks.time = r.Get<double>("clock time");
    run.clocks.unscaledTime = r.Get<double>("clock unscaled time");
    run.clocks.accumulator = r.Get<double>("clock accumulator");
    run.clocks.timeScale = r.Get<float>("clock time scale");
    run.clocks.frameCount = r.Get<int32_t>("clock frame count");
    const uint8_t inFrame = r.Get<uint8_t>("built in a frame");
    run.builtInFrame = inFrame == 1;
    if (inFrame > 1)
        r.Fail("built in a frame: not 0 or 1");
    const uint32_t frames = r.Get<uint32_t>("frame count");
    const uint32_t actions = r.Get<uint32_t>("action count");
    // Must come before the range checks: a failed read gives zero, and a truncated file would be
    // reported as level 0 out of range.
    if (!r.error.empty())
        return fail(r.error);
    if (run.level < 1 || run.level > 1000)
        return fail("level " + std::to_string(run.level) + " out of range");
    if (run.car < 0 || run.car > 1000)
        return fail("car " + std::to_string(run.car) + " out of range");
    if (run.screenWidth < 64 || run.screenWidth > 16384 || run.screenHeight < 64 ||
        run.screenHeight > 16384)
        return fail("screen size out of range");
    // Finite tests the absolute value, so a negative time scale needs its own test.
    const Time::Clocks& c = run.clocks;
    if (!std::isfinite(c.time) || c.time < 0.0 || c.time > 1e9 || !std::isfinite(c.unscaledTime) ||
        c.unscaledTime < 0.0 || c.unscaledTime > 1e9 || !std::isfinite(c.accumulator) ||
        c.accumulator < 0.0 || c.accumulator > 1.0 || !Finite(c.timeScale, 100.0f) ||
        c.timeScale < 0.0f || c.frameCount < 0 || c.frameCount > kMaxRunStartFrame)
        return fail("clocks out of range");
    if (frames > kMaxRunFrames)
        return fail("frame count " + std::to_string(frames) + " over the limit");
    if (actions > kMaxRunActions)
        return fail("action count " + std::to_string(actions) + " over the limit");
    // 6 and 2 are the bytes SerialiseRun writes for a frame and an action: 100 frames with 10
    // actions need 620. Testing this before the resize keeps a short file from claiming a large
    // allocation.
    if (r.left() < static_cast<size_t>(frames) * 6 + static_cast<size_t>(actions) * 2)
        return fail("truncated in the frames");
    run.frames.resize(frames);
    uint64_t actionSum = 0;
    for (uint32_t i = 0; i < frames && r.error.empty(); ++i) {
        RunFrame& f = run.frames[i];
        f.dt = r.Get<float>("frame length");
        f.axis = r.Get<int8_t>("frame axis");
        f.actionCount = r.Get<uint8_t>("frame actions");
        if (!std::isfinite(f.dt) || f.dt < 0.0f || f.dt > kMaxRunFrameSeconds)
            r.Fail("frame " + std::to_string(i) + ": length out of range");
        if (f.axis < -1 || f.axis > 1)
            r.Fail("frame " + std::to_string(i) + ": axis out of range");
        if (f.actionCount > kMaxActionsPerFrame)
            r.Fail("frame " + std::to_string(i) + ": too many actions");
        actionSum += f.actionCount;
    }
    // The limits on frame count and frame length alone would still let 216000 frames of 10 s
    // through, 600 times the total allowed here.
    if (r.error.empty() && run.WallSeconds() > kMaxRunSeconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.0f", run.WallSeconds());
        r.Fail(std::string("the frames last ") + seconds + " s, more than the " +
               std::to_string(static_cast<int>(kMaxRunSeconds)) + " s a run may");
    }
    // Frames hold only counts, and each takes the next ones from the list: counts 2, 0, 1 give
    // actions 0 and 1 to the first frame and 2 to the third. A different total would leave actions
    // over or run out of them.
    if (r.error.empty() && actionSum != actions)
        r.Fail("frames name " + std::to_string(actionSum) + " actions, the file holds " +
               std::to_string(actions));
    run.actions.reserve(r.error.empty() ? actions : 0);
    for (uint32_t i = 0; i < actions && r.error.empty(); ++i) {
        auto code = r.Get<uint8_t>("action");
        auto input = r.Get<uint8_t>("action input");
        // Codes run from 1 to 16, so 0 and 17 are both refused.
        if (!IsRunActionCode(code))
            r.Fail("action " + std::to_string(i) + ": unknown code " + std::to_string(code));
        run.actions.push_back({static_cast<RunAction>(code), input});
    }
    run.ghostInterval = r.Get<float>("ghost interval");
    run.ghostBodies = r.Get<uint32_t>("ghost bodies");
    const uint32_t samples = r.Get<uint32_t>("ghost samples");
    if (!r.error.empty())
        return fail(r.error);
    if (!std::isfinite(run.ghostInterval) || run.ghostInterval < 0.005f ||
        run.ghostInterval > 10.0f)
        return fail("ghost interval out of range");
    if (run.ghostBodies > kMaxGhostBodies || samples > kMaxGhostSamples)
        return fail("ghost sizes over the limit");
    // At the limits this is 72000 samples of 16 bodies, 1152000 poses. Zero bodies is valid and
    // means a run without a ghost.
    const size_t poses = static_cast<size_t>(samples) * run.ghostBodies;
    if (r.left() < poses * 12)
        return fail("truncated in the ghost");
    run.ghost.resize(poses);
    for (size_t i = 0; i < poses && r.error.empty(); ++i) {
        GhostPose& p = run.ghost[i];
        p.x = r.Get<float>("ghost x");
        p.y = r.Get<float>("ghost y");
        p.angle = r.Get<float>("ghost angle");
        if (!Finite(p.x, kMaxRunCoordinate) || !Finite(p.y, kMaxRunCoordinate) ||
            !Finite(p.angle, 1.0e7f))
            r.Fail("ghost pose " + std::to_string(i) + " out of range");
    }
    // Kept as a plain number until RunOutcomeFromCode has accepted it, so no unknown value is ever
    // stored in the enum.
    const int outcome = r.Get<int32_t>("outcome");
    run.score = r.Get<int32_t>("score");
    run.time = r.Get<float>("time");
    run.backFlips = r.Get<int32_t>("back flips");
    run.frontFlips = r.Get<int32_t>("front flips");
    run.truckHash = r.Get<uint64_t>("truck hash");
    if (!r.error.empty())
        return fail(r.error);
    const std::optional<RunOutcome> known = RunOutcomeFromCode(outcome);
    if (!known)
        return fail("outcome out of range");
    run.outcome = *known;
    // A run's clock never runs backwards: a negative time would win every best-run tie.
    if (!Finite(run.time, 1.0e7f) || run.time < 0.0f || run.backFlips < 0 || run.frontFlips < 0)
        return fail("result out of range");
    // With every field read, the payload must be used up exactly; a matching checksum does not
    // rule out extra bytes.
    if (r.left() != 0)
        return fail("bytes after the result");
    return run;
}

// The Status is that of the write alone. The error code keeps create_directories from throwing,
// also when path has no folder part, and is not looked at.
Status SaveRun(const RecordedRun& run, const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteFileAtomic(path, SerialiseRun(run));
}

// The path doubles as the label in ParseRun's messages.
Result<RecordedRun> LoadRun(const std::string& path) {
    // A folder, a pipe or a device is refused before anything is read.
    auto bytes = ReadTextFile(path, kMaxRunFileBytes);
    if (!bytes)
        return Result<RecordedRun>::Fail(bytes.error());
    return ParseRun(bytes.value(), path);
}

RunAssets HashRunAssets(const std::string& levelFolder, const std::string& carsFolder, int car) {
    RunAssets a;
    a.level = HashFile(levelFolder + "/level.json", kFnvBasis);
    uint64_t t = kFnvBasis;
    // The order is part of the hash: reordering this list or adding a name changes the terrain
    // hash of every level, and runs already stored would be refused.
    for (const char* f : {"/terrain.json", "/spline.json", "/prefabs.json"})
        t = HashFile(levelFolder + f, t);
    a.terrain = t;
    a.car = HashFile(carsFolder + "/car" + std::to_string(car) + ".json", kFnvBasis);
    return a;
}

// Names only the first difference found, in the order level, terrain, car.
std::string RunAssetsMismatch(const RecordedRun& run, const RunAssets& assets) {
    if (run.assets.level != assets.level)
        return "the level file differs from the one the run was recorded on";
    if (run.assets.terrain != assets.terrain)
        return "the level's terrain assets differ from the ones the run was recorded on";
    if (run.assets.car != assets.car)
        return "the car file differs from the one the run was recorded with";
    return {};
}

// For a store at "save/prefs" and level 7 this gives "save/best-runs/level7.run".
std::string BestRunPath(const std::string& prefsPath, int level) {
    std::filesystem::path dir = std::filesystem::path(prefsPath).parent_path();
    return (dir / "best-runs" / ("level" + std::to_string(level) + ".run")).string();
}

// A finished run with 100 points beats an unfinished one with 900; two unfinished runs still
// compare by score, then time. Equal runs give false, so the run already held stays.
bool BetterRun(const RecordedRun& a, const RecordedRun& b) {
    const bool af = a.outcome == RunOutcome::Finished;
    const bool bf = b.outcome == RunOutcome::Finished;
    if (af != bf)
        return af;
    if (a.score != b.score)
        return a.score > b.score;
    return a.time < b.time;
}

}  // namespace gpr
