/*
 * Builds a see-through copy of the live truck once, then moves it along the pose samples of the
 * level's best run. AfterUpdate asks the RunRecorder for that run each frame, tries Build until
 * truck bodies exist, and hands PoseAt the recorder's elapsed time. Build fills parts_ and depths_
 * in step, and PoseAt uses the same index for the run's samples, so the order of TruckBodies must
 * match the order in which the run stored its bodies.
 */
#include "app/replay/GhostTruck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/replay/GhostRunToggle.h"
#include "app/replay/RunRecorder.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace gpr {

namespace {

using MaterialCopies = std::map<const Material*, std::shared_ptr<Material>>;

// Makes one copy per source material and shares it through copies, so the truck's own materials
// keep their opacity. The alpha is multiplied in: a source at 0.8 with alpha 0.35 ends at 0.28. A
// null material stays null, which keeps the renderer's material slots in place.
std::shared_ptr<Material> Translucent(const std::shared_ptr<Material>& m, float alpha,
                                      MaterialCopies& copies) {
    if (!m)
        return nullptr;
    auto& copy = copies[m.get()];
    if (!copy) {
        copy = std::make_shared<Material>(*m);
        copy->name = m->name + " (ghost)";
        copy->color.a *= alpha;
        copy->blendMode = BlendMode::AlphaBlend;
    }
    return copy;
}

// Searches the whole subtree, so a plain grouping node above a mesh counts too and keeps its place
// in the copied hierarchy.
bool HasRenderer(SceneObject& go) {
    if (go.GetComponent<MeshRenderer>() != nullptr)
        return true;
    for (int i = 0; i < go.transform().childCount(); ++i) {
        if (HasRenderer(go.transform().GetChild(i)->sceneObject()))
            return true;
    }
    return false;
}

// Mirrors the meshes of from's subtree under to, with the same local poses.
void CopyLook(SceneObject& from, SceneObject& to, float alpha, MaterialCopies& copies) {
    auto* filter = from.GetComponent<MeshFilter>();
    auto* renderer = from.GetComponent<MeshRenderer>();
    if (filter != nullptr && renderer != nullptr) {
        to.AddComponent<MeshFilter>()->sharedMesh = filter->sharedMesh;
        auto* r = to.AddComponent<MeshRenderer>();
        for (const auto& m : renderer->sharedMaterials)
            r->sharedMaterials.push_back(Translucent(m, alpha, copies));
        r->sortingOrder = renderer->sortingOrder;
    }
    for (int i = 0; i < from.transform().childCount(); ++i) {
        SceneObject& child = from.transform().GetChild(i)->sceneObject();
        // A child with its own rigid body moves apart from this one; copied here it would stay
        // stuck to its parent's part.
        if (!HasRenderer(child) || child.GetComponent<Rigidbody2D>() != nullptr)
            continue;
        SceneObject* copy = SceneObject::Create(child.name);
        copy->transform().SetParent(&to.transform(), false);
        copy->transform().SetLocalPosition(child.transform().localPosition());
        copy->transform().SetLocalRotation(child.transform().localRotation());
        copy->transform().SetLocalScale(child.transform().localScale());
        CopyLook(child, *copy, alpha, copies);
    }
}

}  // namespace

bool GhostTruck::Build(const RecordedRun& run) {
    std::vector<Rigidbody2D*> bodies = TruckBodies();
    if (bodies.empty())
        return false;
    SceneObject* holder = SceneObject::Create("GhostParts");
    holder->transform().SetParent(&transform(), false);
    holder_ = holder;
    MaterialCopies copies;
    // Takes the smaller count, as a part needs both a body to copy and samples to follow: 3 bodies
    // and a run of 2 give 2 parts.
    const size_t n = std::min<size_t>(bodies.size(), run.ghostBodies);
    for (size_t i = 0; i < n; ++i) {
        SceneObject& body = bodies[i]->sceneObject();
        SceneObject* part = SceneObject::Create("Ghost" + body.name);
        part->transform().SetParent(&holder->transform(), false);
        // The part hangs under the holder and not under the body's own parents, so it takes the
        // body's accumulated scale. PoseAt sets position and rotation only.
        part->transform().SetLocalScale(body.transform().lossyScale());
        CopyLook(body, *part, alpha, copies);
        parts_.emplace_back(part);
        // A little behind the truck, so the two never fight over a pixel.
        depths_.push_back(body.transform().position().z + 0.1f);
    }
    return true;
}

// Blends linearly between the two samples around t. With an interval of 0.5 and t = 1.25, at is
// 2.5, so the pose lies halfway between samples 2 and 3. A negative t gives the first sample, and
// from the last sample on the ghost stands still. The interval must be positive.
void GhostTruck::PoseAt(const RecordedRun& run, double t) {
    if (run.ghostBodies == 0 || run.ghost.empty())
        return;
    const size_t samples = run.ghost.size() / run.ghostBodies;
    const double at = std::max(0.0, t) / run.ghostInterval;
    size_t i = static_cast<size_t>(at);
    float f = static_cast<float>(at - static_cast<double>(i));
    if (i + 1 >= samples) {
        i = samples - 1;
        f = 0.0f;
    }
    const size_t next = std::min(i + 1, samples - 1);
    // A run of fewer bodies than the ghost was built with poses only the parts it has.
    const size_t posed = std::min<size_t>(parts_.size(), run.ghostBodies);
    for (size_t k = 0; k < posed; ++k) {
        SceneObject* part = parts_[k].get();
        if (part == nullptr)
            continue;
        const GhostPose& a = run.ghost[i * run.ghostBodies + k];
        const GhostPose& b = run.ghost[next * run.ghostBodies + k];
        const float x = a.x + (b.x - a.x) * f;
        const float y = a.y + (b.y - a.y) * f;
        // The remainder turns the shorter way round: from 350 to 10 degrees the difference becomes
        // 20, not -340, and halfway is 360.
        const float angle = a.angle + std::remainder(b.angle - a.angle, 360.0f) * f;
        part->transform().SetPosition({x, y, depths_[k]});
        part->transform().SetRotation(Quaternion::Euler(0, 0, angle));
    }
}

void GhostTruck::AfterUpdate() {
    auto* recorder = Engine::Current().GetSystem<RunRecorder>();
    const RecordedRun* run = recorder != nullptr ? recorder->BestRun(level) : nullptr;
    if (run == nullptr)
        return;
    if (!built_)
        built_ = Build(*run);
    if (!built_)
        return;
    // The recorder may be on another level's run, whose elapsed time means nothing for this ghost.
    const bool show = GhostRunToggle::GhostShown() && recorder->level() == level;
    if (holder_ && holder_->activeSelf() != show)
        holder_->SetActive(show);
    if (show)
        PoseAt(*run, recorder->elapsed());
}

}  // namespace gpr
