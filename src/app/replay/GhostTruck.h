// The ghost of a level's best run: a translucent copy of the truck's look, posed each frame
// where the best run's truck was at the same time into its run. Visuals only: no bodies, no
// colliders, no tag and no level-trigger components, so nothing in the level can meet it or
// take it for the player. It hides while "GhostRun" is switched off.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

struct RecordedRun;

class GhostTruck : public Component {
  public:
    int level = 0;        // whose best run it shows
    float alpha = 0.35f;  // opacity of its materials

    void AfterUpdate() override;

    // Parts posed (one per truck body of the best run), for tests and benchmarks.
    int partCount() const { return static_cast<int>(parts_.size()); }
    bool shown() const { return holder_ && holder_->activeSelf(); }

    // Poses the parts at t scaled seconds into run.
    void PoseAt(const RecordedRun& run, double t);

  private:
    // Copies the truck's look once the truck exists; false until then.
    bool Build(const RecordedRun& run);

    Ref<SceneObject> holder_;
    std::vector<Ref<SceneObject>> parts_;
    std::vector<float> depths_;
    bool built_ = false;
};

}  // namespace gpr
