// Records every level run the engine plays and keeps the best run of each level beside the
// preference store. A run starts with the first build of a level entry (the reload pass that
// follows belongs to it) and ends when its end panel shows; leaving or retrying drops it.
// While a level is being played the best run of that level is drawn as its ghost.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/replay/RunFile.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Rigidbody2D;

class CarController;

// The truck's bodies in a fixed order (its body first, then the wheels and the driver), or
// none without a truck (null: the one found in the engine).
std::vector<Rigidbody2D*> TruckBodies(CarController* car = nullptr);

class RunRecorder : public RunObserver {
  public:
    // Best runs are kept beside the store at prefsPath (empty: kept nowhere); car files are
    // read from carsFolder. The temporary files that saves killed midway left there go.
    RunRecorder(std::string prefsPath, std::string carsFolder);

    void OnRunAction(const TakenAction& action) override;
    void OnLevelBuilding(int level, int car, const std::string& folder) override;
    void PollInput() override;
    void EndOfFrame() override;

    bool recording() const { return recording_; }
    // Scaled seconds since the run being recorded began.
    double elapsed() const;
    // The stored best run of a level, read once (null when none can be used). A file that
    // cannot be read as one (damaged, another format version, another level's) is moved aside
    // as "levelN.run.corrupt-<time>", never over another file, so the next run to reach its
    // end panel is kept; one that is not a regular file, or cannot be moved, is left as it is
    // and no run of that level replaces it.
    const RecordedRun* BestRun(int level);
    // The level being recorded (0: none).
    int level() const { return recording_ ? run_.level : 0; }
    // The last run that reached its end panel, and whether it was stored as the best.
    const std::optional<RecordedRun>& lastRun() const { return last_; }
    bool lastRunStored() const { return lastStored_; }

  private:
    void OpenFrame();
    void Begin(int level, int car, const std::string& folder);
    void SampleGhost();
    void Finish();

    std::string prefsPath_;
    std::string carsFolder_;
    bool recording_ = false;
    bool ended_ = true;  // the run was left (retry, menu, next level)
    bool inFrame_ = false;
    bool frameOpen_ = false;
    bool startAtEndOfFrame_ = false;
    bool fromDataFolder_ = false;
    double startTime_ = 0.0;
    double wallSeconds_ = 0.0;  // the frames' unscaled length so far
    uint32_t nextSample_ = 0;
    uint32_t missedSamples_ = 0;
    RecordedRun run_;
    std::optional<RecordedRun> last_;
    bool lastStored_ = false;
    struct BestSlot {
        std::optional<RecordedRun> run;
        bool keepable = true;  // a better run may be saved over the file
    };
    BestSlot& Best(int level);
    std::map<int, BestSlot> best_;
    Ref<CarController> truck_;  // found once per truck, not on every sample
};

}  // namespace gpr
