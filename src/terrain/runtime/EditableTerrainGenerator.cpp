/*
 * Builds an editable terrain from three shared assets (settings, spline, clone records) and keeps
 * the live structures in step while it is edited. Load tears everything down and rebuilds in
 * dependency order: spline, chunks, clones seated on those chunks, then the renderer. An edit
 * changes the spline first, rebuilds the chunks whose curves changed and finally re-seats or
 * shifts the clones, so chunk i is expected to show curve i again when it ends. SaveToAssets
 * copies the live state into the assets in memory, and Save also writes the files.
 */
#include "terrain/runtime/EditableTerrainGenerator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include "platform/assets/AssetJson.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/SplineSegmenter.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/geometry/TerrainLimits.h"
#include "terrain/runtime/ChildrenUtils.h"
#include "terrain/runtime/SaveAssetFile.h"

namespace gpr {

namespace {

// Why the assets cannot be built into terrain, as "<file>: <field>: <problem>" (the terrain's
// name stands in for a file an asset lacks), or nothing: each asset within its ranges, and the
// ground points the spline makes at the terrain's spacing within the limits per chunk and per
// terrain.
std::optional<std::string> BuildProblem(const TerrainDataCea& terrain, const SplineData& spline,
                                        const PrefabPoolData& prefabs, const std::string& name) {
    auto message = [&](const DataAsset& asset, const char* type, const FieldProblem& p) {
        std::string where =
            !asset.assetPath.empty() ? asset.assetPath : "Terrain '" + name + "' " + type;
        return where + ": " + p.field + ": " + p.problem;
    };
    // Ranges are checked before the spline is measured, because the loop below divides by
    // segmentsLength and walks the control points.
    if (auto p = CheckTerrainAsset(terrain))
        return message(terrain, "TerrainDataCea", *p);
    if (auto p = CheckTerrainAsset(spline))
        return message(spline, "SplineData", *p);
    if (auto p = CheckTerrainAsset(prefabs))
        return message(prefabs, "PrefabPoolData", *p);
    Spline shape(spline.controlPoints, spline.controlPointModes);
    double total = 0.0;
    for (int c = 0; c < shape.GetCurveCount(); ++c) {
        // As SplineSegmenter counts them, before it caps one curve's segments.
        float length = SplineSegmenter::GetCurveLength(shape, c);
        // A curve 10 long at spacing 3 gives floor(3.33) = 3 segments and so 4 points; one shorter
        // than the spacing still gives 1 segment and 2 points. A junction counts in both curves
        // that meet there, as both chunks hold it.
        double points = std::max(1.0, std::floor(double(length) / terrain.segmentsLength)) + 1.0;
        total += points;
        const std::string at = " ground points at segmentsLength " +
                               NumberText(terrain.segmentsLength) + "; the limit is ";
        // Tested before the running total, so a single oversized curve is reported by its own
        // index and not as a problem of the whole terrain. Exactly reaching the limit is allowed.
        if (points > TerrainLimits::kMaxChunkPoints) {
            FieldProblem p{"controlPoints",
                           "curve " + std::to_string(c) + " is about " + NumberText(length) +
                               " world units long and needs " +
                               NumberText(static_cast<float>(points)) + at +
                               std::to_string(TerrainLimits::kMaxChunkPoints) + " per curve"};
            return message(spline, "SplineData", p);
        }
        if (total > TerrainLimits::kMaxTerrainPoints) {
            FieldProblem p{"controlPoints", "curves 0 to " + std::to_string(c) + " need " +
                                                NumberText(static_cast<float>(total)) + at +
                                                std::to_string(TerrainLimits::kMaxTerrainPoints) +
                                                " for the whole terrain"};
            return message(spline, "SplineData", p);
        }
    }
    return std::nullopt;
}

}  // namespace

void EditableTerrainGenerator::Configure(std::shared_ptr<TerrainDataCea> terrainData_,
                                         std::shared_ptr<SplineData> splineData_,
                                         std::shared_ptr<PrefabPoolData> prefabsData,
                                         Ref<Camera> camera, float offset_) {
    terrainData = std::move(terrainData_);
    splineData = std::move(splineData_);
    prefabPoolData = std::move(prefabsData);
    mainCamera = std::move(camera);
    offset = offset_;
    // Rebuilds at once from the new assets. Edits of the old terrain that were not saved into its
    // assets are lost.
    Load();
}

void EditableTerrainGenerator::Start() {
    // Loads again even after Configure. The assets then hold what the previous successful Load
    // wrote back, so edits made since then without a save are dropped.
    Load();
    if (terrainRenderer)
        terrainRenderer->Start();
}

void EditableTerrainGenerator::Update() {
    // The renderer is missing before set-up and after a Load that stopped early; frames then do
    // nothing.
    if (terrainRenderer)
        terrainRenderer->Update();
}

// ---- set-up and persistence ---------------------------------------------------------------

void EditableTerrainGenerator::Setup() {
    // The renderer and the prefab pool are built on the chunk pool, so they go before it is
    // replaced. The new pool starts without chunks; Reset or InsertChunk supplies the first.
    terrainRenderer.reset();
    prefabPool.reset();
    spline = std::make_unique<Spline>(nullptr, nullptr);
    chunkPool = std::make_unique<ChunkPool>(terrainData, transform());
    chunkPool->chunkTag = chunkTag;
    prefabPool = std::make_unique<PrefabPool>(terrainData, *chunkPool);
    terrainRenderer = std::make_unique<TerrainRenderer>(*chunkPool, mainCamera, offset);
}

void EditableTerrainGenerator::Reset() {
    if (!IsSetup())
        return;
    spline = std::make_unique<Spline>(nullptr, nullptr);
    // Clones go before the chunks, since they are children of the chunk objects and would
    // otherwise be destroyed along with them. InsertChunk then starts over with one standard
    // curve.
    prefabPool->DeleteAllPrefabClones();
    chunkPool->DeleteAllChunks();
    InsertChunk(0);
}

bool EditableTerrainGenerator::IsSetup() const {
    // Load and Setup create these four together, and a Load that stops early leaves none of them,
    // so the editing methods need just this one test.
    return spline && chunkPool && prefabPool && terrainRenderer;
}

bool EditableTerrainGenerator::IsData() const {
    return terrainData && splineData && prefabPoolData;
}

void EditableTerrainGenerator::Load() {
    // The prefabs are deleted while the chunks they stand on still exist.
    if (prefabPool)
        prefabPool->DeleteAllPrefabs();
    ChildrenUtils::DestroyChildren(sceneObject());
    // The old structures point at chunks that are gone now; without data nothing replaces them.
    terrainRenderer.reset();
    prefabPool.reset();
    chunkPool.reset();
    spline.reset();
    if (!IsData())
        return;
    // Like missing data, assets that cannot be built leave the terrain empty.
    if (std::optional<std::string> problem =
            BuildProblem(*terrainData, *splineData, *prefabPoolData, sceneObject().name)) {
        Log::Error(*problem);
        return;
    }

    spline = std::make_unique<Spline>(splineData->controlPoints, splineData->controlPointModes);
    // A lone start point forms no curve. Adding the standard one gives 1 + 3 = 4 control points,
    // and later curves add 3 more apiece because neighbours share a junction.
    if (spline->controlPoints->size() == 1) {
        std::array<Vector3, 3> standard = spline->StandarCurve(0);
        spline->InsertCurve(0, standard);
    }

    chunkPool = std::make_unique<ChunkPool>(terrainData, transform());
    chunkPool->chunkTag = chunkTag;
    // Seating the stored clones asks for the chunk under each: by binary search while the
    // curves run left to right, as authored terrain normally does (the pool notes it as the
    // chunks come); edits later scan.
    chunkPool->ordered = true;
    // The final count is known up front, so no chunk has to be rebuilt when the next one joins.
    const int curves = spline->GetCurveCount();
    for (int i = 0; i < curves; ++i)
        chunkPool->InsertChunk(GetCurvePoints(i), i, curves);

    // The chunks must be there by now: a clone looks for its ground while it is being constructed.
    prefabPool = std::make_unique<PrefabPool>(terrainData, *chunkPool);
    for (const PrefabData& record : prefabPoolData->prefabsData) {
        TemplateRef tmpl;
        if (!record.prefabToClone.empty())
            tmpl = Engine::Current().FindTemplate(record.prefabToClone.name);
        // Inserted even without a template, so that prefab indices keep matching the order of the
        // records.
        Prefab& prefab = prefabPool->InsertPrefab(tmpl);
        if (!tmpl) {
            // Kept for the next save, so a template that is only missing for now loses nothing.
            prefab.missingData = record;
            if (!record.prefabToClone.empty()) {
                Log::Warning("Terrain '" + sceneObject().name + "': template '" +
                             record.prefabToClone.name + "' not found; its " +
                             std::to_string(record.clonesData.size()) +
                             " clone records are kept unbuilt");
            }
            continue;
        }
        for (const CloneData& c : record.clonesData) {
            // InsertClone takes no scale, so the stored one is applied afterwards through Update,
            // using the pose the clone was just seated in.
            prefab.InsertClone(c.position, c.rotation, c.offset);
            Clone& clone = *prefab.clones.back();
            clone.Update(clone.GetLocalPosition(), clone.GetLocalRotation(), c.scale, clone.offset);
        }
    }

    // An edit may break the x order, so from here on the pool checks it again after chunks or
    // their points change, and scans when it does not hold.
    chunkPool->ordered = false;
    terrainRenderer = std::make_unique<TerrainRenderer>(*chunkPool, mainCamera, offset);
    // Puts the result back into the assets in memory, including a standard curve added above and
    // the seated clone positions. No file is written.
    SaveToAssets();
}

void EditableTerrainGenerator::SaveToAssets() {
    // Fresh vectors, so later edits of the live spline do not show in the asset until the next
    // save.
    splineData->controlPoints = std::make_shared<std::vector<Vector3>>(*spline->controlPoints);
    splineData->controlPointModes =
        std::make_shared<std::vector<ControlPointMode>>(*spline->controlPointModes);
    std::vector<PrefabData>& records = prefabPoolData->prefabsData;
    // Clearing loses no record with a missing template: Load copied it into the prefab's
    // missingData, from which it is restored below.
    records.clear();
    for (const auto& prefab : prefabPool->prefabs) {
        PrefabData record;
        record.prefabToClone = prefab->GetTemplateName();
        if (!prefab->prefabToClone) {
            record.clonesData = prefab->missingData.clonesData;
            record.extraFields = prefab->missingData.extraFields;
        }
        for (const auto& clone : prefab->clones) {
            // A clone whose object was destroyed elsewhere has no pose left to store, so it drops
            // out of the asset here.
            if (!clone->IsAlive())
                continue;
            CloneData c;
            c.position = clone->GetLocalPosition();
            c.rotation = clone->GetLocalRotation();
            c.scale = clone->GetLocalScale();
            c.offset = clone->offset;
            record.clonesData.push_back(c);
        }
        records.push_back(std::move(record));
    }
}

void EditableTerrainGenerator::Save() {
    if (!IsSetup() || !IsData())
        return;
    // The copy has to come first, as the files are written from the assets. The terrain settings
    // are not written, since editing here does not change them.
    SaveToAssets();
    SaveAssetFile(*splineData);
    SaveAssetFile(*prefabPoolData);
}

// ---- accessors ----------------------------------------------------------------------------

int EditableTerrainGenerator::GetCurveCount() const {
    return spline->GetCurveCount();
}

std::vector<Vector3> EditableTerrainGenerator::GetCurvePoints(int curveIndex) const {
    // Needs both the spline and the settings. Chunks get their points from here, so the spacing in
    // force at the time of a rebuild decides how many they have.
    return SplineSegmenter::GetCurvePoints(*spline, curveIndex, terrainData->segmentsLength);
}

int EditableTerrainGenerator::GetControlPointCount() const {
    return static_cast<int>(spline->controlPoints->size());
}

int EditableTerrainGenerator::GetControlPointModeCount() const {
    return static_cast<int>(spline->controlPointModes->size());
}

int EditableTerrainGenerator::GetMiddleControlPointIndex(int controlPointIndex) const {
    return spline->GetMiddleControlPointIndex(controlPointIndex);
}

Vector3 EditableTerrainGenerator::GetControlPoint(int controlPointIndex) const {
    return spline->GetControlPoint(controlPointIndex);
}

ControlPointMode EditableTerrainGenerator::GetControlPointMode(int controlPointIndex) const {
    return spline->GetControlPointMode(controlPointIndex);
}

int EditableTerrainGenerator::GetChunksCount() const {
    return chunkPool->GetChunksCount();
}

SceneObject* EditableTerrainGenerator::GetChunkSceneObject(int chunkIndex) const {
    // at() throws std::out_of_range for a bad index, including a negative one, which the cast
    // turns into a huge value. The two accessors below behave alike.
    return chunkPool->chunks.at(static_cast<size_t>(chunkIndex))->chunkObject.get();
}

MeshFilter* EditableTerrainGenerator::GetChunkMeshFilter(int chunkIndex) const {
    return chunkPool->chunks.at(static_cast<size_t>(chunkIndex))->meshFilter.get();
}

MeshRenderer* EditableTerrainGenerator::GetChunkMeshRenderer(int chunkIndex) const {
    return chunkPool->chunks.at(static_cast<size_t>(chunkIndex))->meshRenderer.get();
}

// ---- control point editing ----------------------------------------------------------------

Vector2 EditableTerrainGenerator::FixControlPoint(int i, const Vector2& point) const {
    // Control points run junction, handle, handle, junction, so indices divisible by 3 are
    // junctions. A side without a limiting neighbour stays infinite, and y is not limited at all.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<Vector3>& P = *spline->controlPoints;
    const int n = static_cast<int>(P.size());
    auto X = [&P](int j) { return P[static_cast<size_t>(j)].x; };
    float lo = -kInf;
    float hi = kInf;
    if (i % 3 == 0) {
        // A junction carries its handles along: neither may pass a neighbouring junction, nor
        // may the junction pass a neighbouring handle.
        if (i > 0)
            lo = X(i - 3) + std::max(X(i) - X(i - 1), X(i - 2) - X(i - 3));
        // With x values 10, 12, 16, 20 and the junction at 10, the limit is 20 - max(2, 4) = 16:
        // there the junction meets the next handle, and its own handle, carried to 18, is still
        // short of 20. The last junction has no curve behind it and stays open to the right.
        if (i < n - 1)
            hi = X(i + 3) - std::max(X(i + 1) - X(i), X(i + 3) - X(i + 2));
    } else if (i == 1 || i == n - 2) {
        // The outermost handles have no partner across their junction, so the ends of their own
        // curve suffice. With 7 points, index 5 is held between junctions 3 and 6.
        lo = X(i - i % 3);
        hi = X((i + 2) / 3 * 3);
    } else if (i % 3 == 1) {
        const int m = i - 1;
        lo = X(m);
        // m is the junction this handle belongs to and m - 1 the handle across it. Once that one
        // has reached the previous junction, the limit is the previous curve's width mirrored
        // about m: junctions at 4 and 10 give 10 + 6 = 16. Otherwise the next junction limits it.
        hi = X(m - 1) <= X(m - 3) ? X(m) + (X(m) - X(m - 3)) : X(m + 3);
    } else {
        const int m = i + 1;
        hi = X(m);
        // The mirror image of the case above: junctions at 10 and 16, with the far handle at or
        // beyond 16, give a lower limit of 10 - 6 = 4.
        lo = X(m + 1) >= X(m + 3) ? X(m) - (X(m + 3) - X(m)) : X(m - 3);
    }
    float x = point.x < lo ? lo : (point.x > hi ? hi : point.x);
    return {x, point.y};
}

void EditableTerrainGenerator::SetControlPoint(int controlPointIndex, const Vector2& point) {
    if (!IsSetup())
        return;
    // Runs before the spline and the chunks change, so it still works against the old ground.
    prefabPool->AdjustAllPrefabClonesOutside();
    // The first point is the terrain's origin and stays at local zero, so dragging it moves the
    // scene object instead. No x limits apply on this path.
    if (controlPointIndex == 0) {
        MoveSceneObject({point.x, point.y, 0.0f});
        return;
    }
    Vector2 p = FixControlPoint(controlPointIndex, point);
    spline->SetControlPoint(controlPointIndex, {p.x, p.y, 0.0f});
    UpdateChunk(spline->GetCurveIndex(controlPointIndex));
    // Outside Free mode the enforced point's curve is rebuilt too. It may be the neighbouring
    // curve, or none at the terrain's ends; UpdateChunk ignores an index without a chunk.
    if (spline->GetControlPointMode(controlPointIndex) != ControlPointMode::Free) {
        UpdateChunk(spline->GetCurveIndex(spline->GetEnforcedControlPointIndex(controlPointIndex)));
    }
    // A junction ends one curve and starts the next, so both chunks contain it: point 3 belongs to
    // curves 0 and 1.
    if (controlPointIndex % 3 == 0)
        UpdateChunk(spline->GetCurveIndex(spline->GetFixedControlPointIndex(controlPointIndex)));
}

void EditableTerrainGenerator::SetControlPointMode(int controlPointModeIndex,
                                                   ControlPointMode controlPointMode) {
    if (!IsSetup())
        return;
    spline->SetControlPointMode(controlPointModeIndex, controlPointMode);
    UpdateChunk(spline->GetCurveIndex(spline->GetEnforcedControlPointIndex(controlPointModeIndex)));
}

void EditableTerrainGenerator::MoveSceneObject(const Vector3& point) {
    if (!IsSetup())
        return;
    Transform& t = transform();
    std::vector<Vector3>& P = *spline->controlPoints;
    std::vector<Vector2> worldPoints;
    worldPoints.reserve(P.size());
    // World positions are taken before the object moves, so that the points can be put back where
    // they were.
    for (const Vector3& p : P)
        worldPoints.emplace_back(t.TransformPoint(p));
    struct Placed {
        Clone* clone;
        Vector3 world;
    };
    std::vector<Placed> placed;
    // Clones are children of the chunks and would travel with the object, so their world positions
    // are noted as well.
    for (Clone* c : prefabPool->GetAllPrefabClones()) {
        if (SceneObject* go = c->cloneObject.get())
            placed.push_back({c, go->transform().position()});
    }

    spline->SetControlPoint(0, point);
    // The point is local to the object's old pose, so it is converted before the move. Without
    // rotation or scale, an object at x 5 and a point at 2 put the object at 7; a control point at
    // world 15 then changes from local 10 to local 8.
    t.SetPosition(t.TransformPoint(point));
    spline->SetControlPoint(0, Vector3::zero());
    // Starts at 2 because point 0 is the new origin and point 1, its handle, keeps its local place
    // and so moves along with it. The points from 2 on return to their old world x and y.
    for (size_t i = 2; i < P.size(); ++i) {
        Vector3 local = t.InverseTransformPoint({worldPoints[i].x, worldPoints[i].y, 0.0f});
        P[i] = {local.x, local.y, 0.0f};
    }
    // This rebuild leaves the clones alone, unlike UpdateChunk, so their world positions can be
    // restored afterwards.
    UpdateAllChunks();

    for (const Placed& p : placed) {
        SceneObject* go = p.clone->cloneObject.get();
        if (go == nullptr)
            continue;
        go->transform().SetPosition(p.world);
        // Only the first curve changed its shape in world space, so only clones over chunk 0 need
        // new seating.
        if (chunkPool->GetChunkIndex(go->transform().localPosition().x) == 0)
            p.clone->Adjust();
    }
}

// ---- chunk operations ---------------------------------------------------------------------

void EditableTerrainGenerator::InsertChunk(int chunkIndex, std::span<const Vector3> controlPoints) {
    if (!IsSetup() || !terrainData)
        return;
    if (spline->controlPoints->empty()) {
        // The only curve was deleted: start a new terrain at the origin.
        spline->controlPoints->assign(1, Vector3::zero());
        spline->controlPointModes->assign(1, ControlPointMode::Free);
    }
    std::array<Vector3, 3> standard{};
    if (controlPoints.empty()) {
        // controlPoints becomes a view of this array, which is why the array is declared outside
        // the block: it must live until the curve has been inserted.
        standard = spline->StandarCurve(chunkIndex);
        controlPoints = standard;
    }
    // The chain behind the new curve moves right by the curve's own x extent.
    const float shift = controlPoints.back().x - spline->GetControlPoint(3 * chunkIndex).x;
    // With the junction at x 10 and the last new point at 18 the shift is 8, the distance by which
    // the clones behind are moved at the end.
    spline->InsertCurve(chunkIndex, controlPoints);
    const int curves = spline->GetCurveCount();
    // The pool appends the chunk at the end of its list whatever the index. The loop below then
    // gives the places from chunkIndex on their own curve's points, which restores the match
    // between list position and curve.
    chunkPool->InsertChunk(GetCurvePoints(chunkIndex), chunkIndex, curves);
    // From the chunk before the new one: its chunk count changed too, and with it its end face.
    for (int i = std::max(chunkIndex - 1, 0); i < curves; ++i)
        UpdateChunk(i);

    const float start = chunkPool->GetChunkStartPoint(chunkIndex).x;
    const float end = chunkPool->GetEndPoint().x;
    // Seating keeps a clone's x within the terrain, so clones behind the insertion still stand at
    // their old x and now need the shift. The list is complete before the first one moves, so none
    // is shifted twice.
    for (Clone* c : prefabPool->GetAllPrefabClonesBetween(start, end)) {
        c->Update(c->GetLocalPosition() + Vector3(shift, 0.0f, 0.0f), c->GetLocalRotation(),
                  c->GetLocalScale(), c->offset);
    }
}

std::vector<Clone*> EditableTerrainGenerator::UnparentClonesOf(int chunkIndex) {
    SceneObject* chunkObject =
        chunkPool->chunks[static_cast<size_t>(chunkIndex)]->chunkObject.get();
    if (chunkObject == nullptr)
        return {};
    // Clones are found by parent, not by x. They move up to the generator's object so that they
    // survive the chunk's destruction, and are returned because the caller has to seat them again.
    std::vector<Clone*> stray = prefabPool->GetAllPrefabClonesUnder(*chunkObject);
    for (Clone* c : stray)
        c->cloneObject->transform().SetParent(&transform(), true);
    return stray;
}

void EditableTerrainGenerator::DeleteChunk(int chunkIndex) {
    if (!IsSetup())
        return;
    prefabPool->DeleteAllPrefabClonesInChunk(chunkIndex);
    const float start = chunkPool->GetChunkStartPoint(chunkIndex).x;
    const float end = chunkPool->GetEndPoint().x;
    // Gathered after the chunk's own clones are gone and while the pool still has the old ground,
    // so these are the clones behind the curve.
    std::vector<Clone*> moved = prefabPool->GetAllPrefabClonesBetween(start, end);
    // The chain behind the curve moves left by the curve's own x extent.
    const float shift =
        spline->GetControlPoint(3 * chunkIndex + 3).x - spline->GetControlPoint(3 * chunkIndex).x;
    // The shift must be measured before this, while both junctions of the curve exist. Junctions
    // at 10 and 18 give 8, so a clone at 25 ends up at 17.
    spline->DeleteCurve(chunkIndex);
    // Clones still under the chunk but off its ground would die with its object.
    std::vector<Clone*> stray = UnparentClonesOf(chunkIndex);
    chunkPool->DeleteChunk(chunkIndex);
    const int curves = spline->GetCurveCount();
    // Later chunks moved down one place and need their new index, and the one before has a new
    // neighbour. After the last curve is deleted the loop does not run.
    for (int i = std::max(chunkIndex - 1, 0); i < curves; ++i)
        UpdateChunk(i);

    for (Clone* c : moved) {
        c->Update(c->GetLocalPosition() - Vector3(shift, 0.0f, 0.0f), c->GetLocalRotation(),
                  c->GetLocalScale(), c->offset);
    }
    // Clones found both ways were seated by the Update above, which also gave them a new parent
    // chunk. Only the remaining strays are adjusted.
    const std::unordered_set<const Clone*> movedSet(moved.begin(), moved.end());
    for (Clone* c : stray) {
        if (movedSet.count(c) == 0)
            c->Adjust();
    }
}

void EditableTerrainGenerator::UpdateChunk(int chunkIndex) {
    // An index out of range is skipped silently; SetControlPoint relies on that for neighbours
    // past the terrain's ends.
    if (!chunkPool || chunkIndex < 0 || chunkIndex >= chunkPool->GetChunksCount())
        return;
    chunkPool->chunks[static_cast<size_t>(chunkIndex)]->Update(GetCurvePoints(chunkIndex),
                                                               chunkIndex, GetCurveCount());
    // The chunk keeps its scene object through the rebuild, so its clones stay attached and only
    // need seating on the new ground.
    prefabPool->AdjustAllPrefabClonesInChunk(chunkIndex);
}

void EditableTerrainGenerator::UpdateAllChunks() {
    if (!IsSetup())
        return;
    // Chunk and curve counts must agree here, because chunk i is refilled from curve i. Clones are
    // not re-seated; a caller that needs it does so itself.
    const int curves = GetCurveCount();
    for (int i = 0; i < chunkPool->GetChunksCount(); ++i)
        chunkPool->chunks[static_cast<size_t>(i)]->Update(GetCurvePoints(i), i, curves);
}

void EditableTerrainGenerator::DeleteAllChunks() {
    if (!IsSetup())
        return;
    DeleteChunksWithTheirClones(*chunkPool);
}

// ---- clone editing ------------------------------------------------------------------------

void EditableTerrainGenerator::DeletePrefab(int prefabIndex) {
    // Before set-up, or after a Load that stopped early, there is no pool and the call does
    // nothing.
    if (prefabPool)
        prefabPool->DeletePrefab(prefabIndex);
}

void EditableTerrainGenerator::DuplicatePrefabClone(int prefabIndex, int cloneIndex) {
    PrefabAt(prefabIndex).DuplicateClone(cloneIndex);
}

void EditableTerrainGenerator::DeletePrefabClones(int prefabIndex) {
    PrefabAt(prefabIndex).DeleteAllClones();
}

void EditableTerrainGenerator::DeleteAllPrefabClones() {
    if (prefabPool)
        prefabPool->DeleteAllPrefabClones();
}

}  // namespace gpr
