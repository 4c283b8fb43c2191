/*
 * Owns the clones of one object template in an ordered list and selects, adjusts or deletes them
 * by their x. The range methods first collect plain pointers to live clones and then act on that
 * result. Such pointers hold only as long as the clone stays in the list, so deletion calls the
 * clone's Delete before erasing its record.
 */
#include "terrain/runtime/Prefab.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace gpr {

namespace {
// Clones whose object is alive and whose local x passes the test, in list order. A clone whose
// object is gone has no place on the ground and matches nothing.
template <typename Pred>
std::vector<Clone*> Select(const std::vector<std::unique_ptr<Clone>>& clones, Pred pred) {
    std::vector<Clone*> out;
    for (const auto& c : clones) {
        // The test for a live object comes first, so the position of a clone without one is not
        // read.
        if (c->IsAlive() && pred(c->GetLocalPosition().x))
            out.push_back(c.get());
    }
    return out;
}
}  // namespace

Prefab::Prefab(std::shared_ptr<TerrainDataCea> terrainData_, ChunkPool& chunkPool_,
               TemplateRef prefabToClone_)
    : terrainData(std::move(terrainData_)),
      chunkPool(&chunkPool_),
      prefabToClone(std::move(prefabToClone_)) {}

// Without a template the list does not grow, so a caller that goes on to use the last clone must
// check for one first.
void Prefab::InsertClone(const Vector3& position, const Quaternion& rotation, float offset) {
    if (!prefabToClone)
        return;
    clones.push_back(std::make_unique<Clone>(terrainData, *chunkPool, *prefabToClone, position,
                                             rotation, offset));
}

void Prefab::DeleteClone(int cloneIndex) {
    assert(cloneIndex >= 0 && cloneIndex < static_cast<int>(clones.size()));
    auto it = clones.begin() + cloneIndex;
    (*it)->Delete();
    clones.erase(it);
}

void Prefab::DeleteClone(Clone& clone) {
    // IndexOf gives -1 for a clone that belongs to another template.
    int i = IndexOf(clone);
    assert(i >= 0);
    DeleteClone(i);
}

void Prefab::DeleteClones(const std::vector<Clone*>& which) {
    if (which.empty())
        return;
    // Matching by address in a set needs one pass over the list, however many clones go, and the
    // rest keep their order.
    std::unordered_set<const Clone*> gone(which.begin(), which.end());
    for (Clone* c : which)
        c->Delete();
    clones.erase(std::remove_if(clones.begin(), clones.end(),
                                [&](const auto& c) { return gone.count(c.get()) != 0; }),
                 clones.end());
}

void Prefab::DuplicateClone(int cloneIndex) {
    assert(cloneIndex >= 0 && cloneIndex < static_cast<int>(clones.size()));
    const Clone& source = *clones[static_cast<size_t>(cloneIndex)];
    // source is the Clone itself, not its list slot, so it stays valid when the list grows. The
    // copy gets position, rotation and offset, but not the scale.
    InsertClone(source.GetLocalPosition(), source.GetLocalRotation(), source.offset);
}

std::vector<Clone*> Prefab::GetClonesInChunk(int chunkIndex) const {
    float first = chunkPool->GetChunkStartPoint(chunkIndex).x;
    float last = chunkPool->GetChunkEndPoint(chunkIndex).x;
    // Both ends count: with chunks from 0 to 3 and 3 to 6, a clone at x = 3 belongs to both.
    return Select(clones, [=](float x) { return first <= x && x <= last; });
}

std::vector<Clone*> Prefab::GetClonesBetween(float min, float max) const {
    // Both ends are excluded here, so a clone exactly at min or max is not selected.
    return Select(clones, [=](float x) { return min < x && x < max; });
}

std::vector<Clone*> Prefab::GetClonesOutside() const {
    // With no chunks there is no start or end to compare with, and no clone counts as outside.
    if (chunkPool->chunks.empty())
        return {};
    float start = chunkPool->GetStartPoint().x;
    float end = chunkPool->GetEndPoint().x;
    return Select(clones, [=](float x) { return x < start || x > end; });
}

// Unlike the selections by x, this includes clones whose object is gone.
std::vector<Clone*> Prefab::GetAllClones() const {
    std::vector<Clone*> out;
    out.reserve(clones.size());
    for (const auto& c : clones)
        out.push_back(c.get());
    return out;
}

void Prefab::AdjustClonesInChunk(int chunkIndex) {
    // The selection is complete before the first Adjust, so moving one clone cannot change which
    // others are handled.
    for (Clone* c : GetClonesInChunk(chunkIndex))
        c->Adjust();
}

void Prefab::AdjustClonesBetween(float min, float max) {
    for (Clone* c : GetClonesBetween(min, max))
        c->Adjust();
}

void Prefab::AdjustClonesOutside() {
    for (Clone* c : GetClonesOutside())
        c->Adjust();
}

void Prefab::DeleteClonesBetween(float min, float max) {
    DeleteClones(GetClonesBetween(min, max));
}

void Prefab::DeleteAllClones() {
    for (auto& c : clones)
        c->Delete();
    clones.clear();
}

int Prefab::IndexOf(const Clone& clone) const {
    auto it = std::find_if(clones.begin(), clones.end(),
                           [&clone](const auto& c) { return c.get() == &clone; });
    return it != clones.end() ? static_cast<int>(it - clones.begin()) : -1;
}

AssetRef Prefab::GetTemplateName() const {
    // Falls back to the name kept when the template was not found at load, so saving does not lose
    // it.
    return prefabToClone ? AssetRef(prefabToClone->name) : missingData.prefabToClone;
}

}  // namespace gpr
