/*
 * Opens a terrain folder, builds its generator in the scene and carries every edit from check to
 * undo step to file. Loading fills assets_ and hands the same objects to the generator; Capture
 * then turns the live state into one text per edited asset, at the same index as in assets_. An
 * editing method checks its arguments first and passes the edit to Change, which runs it, captures
 * again and keeps the old state for Undo. Drags run inside a gesture, which captures only when it
 * ends. Save compares the captured texts with baseText and writes those that differ.
 */
#include "TerrainDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>
#include <type_traits>

#include "EditorLimits.h"
#include "app/content/TerrainContent.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/PrefabRuleFields.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {

namespace fs = std::filesystem;
namespace lim = editor_limits;

namespace {

// Six significant digits, which hides float noise: 0.1f widened to double prints as 0.1. Large
// values turn to exponents, so 1234567 prints as 1.23457e+06.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Ends a message about a bad index: a count of 3 gives "0 to 2", and a count of 0 has no valid
// index to offer.
std::string Range(int count) {
    return count == 0 ? "there are none" : "0 to " + std::to_string(count - 1);
}

// A finite value within [lo, hi], or the reason it is not.
Status InRange(const std::string& what, double v, double lo, double hi) {
    // NaN compares false with both bounds and would pass them, hence the separate finite test.
    // Both bounds themselves are allowed.
    if (!std::isfinite(v) || v < lo || v > hi) {
        return Status::Fail(what + " " + Number(v) + " is out of range (" + Number(lo) + " to " +
                            Number(hi) + ")");
    }
    return Status::Ok();
}

Status Coordinate(const std::string& what, float v) {
    return InRange(what, v, -lim::kMaxCoordinate, lim::kMaxCoordinate);
}

template <typename T>
std::shared_ptr<T> Held(const AnyTerrainAsset& asset) {
    // Gives null both when the variant holds another asset type and when the held pointer is null.
    // Otherwise the caller shares ownership of the very object the document and the generator use.
    if (const auto* p = std::get_if<std::shared_ptr<T>>(&asset))
        return *p;
    return nullptr;
}

Result<std::string> SerialiseAny(const DocumentAsset& a) {
    return std::visit(
        [&](const auto& p) -> Result<std::string> {
            // Terrain settings that did not load are held as a null pointer, so the pointer is
            // tested before it is dereferenced.
            if (!p)
                return Result<std::string>::Fail(a.label + ": nothing to write");
            return TerrainAssetFiles::Serialise(*p, a.path);
        },
        a.asset);
}

// Replaces the asset's fields with those read from text; the object stays the one the
// generator holds, and so does its file path (empty for the generator-facing assets).
Status AssignFromText(const DocumentAsset& a, const std::string& text) {
    return std::visit(
        [&](const auto& p) -> Status {
            using T = typename std::decay_t<decltype(p)>::element_type;
            if (!p)
                return Status::Fail(a.label + ": nothing to restore into");
            Result<std::shared_ptr<T>> parsed = TerrainAssetFiles::Parse<T>(a.path, text);
            if (!parsed)
                return Status::Fail(parsed.error());
            // The assignment on the next line copies every field, the path included, so the path
            // is set aside and put back. The text was parsed into a separate object before this,
            // so a text that does not parse leaves the asset as it was.
            std::string keep = p->assetPath;
            *p = *parsed.value();
            p->assetPath = keep;
            return Status::Ok();
        },
        a.asset);
}

}  // namespace

// An estimate for the undo limit: the struct plus the characters of its texts, without the
// vector's own storage. PushUndo adds and subtracts this same figure, so its running sum stays
// consistent.
long long DocumentState::Bytes() const {
    long long n = static_cast<long long>(sizeof(DocumentState));
    for (const std::string& t : texts)
        n += static_cast<long long>(t.size());
    return n;
}

const char* ControlPointModeName(ControlPointMode mode) {
    switch (mode) {
        case ControlPointMode::Free:
            return "free";
        case ControlPointMode::Aligned:
            return "aligned";
        case ControlPointMode::Mirrored:
            return "mirrored";
    }
    return "free";
}

// Compares with ControlPointModeName instead of keeping a second list, so the two directions
// cannot disagree. The match is exact: "free" is found, "Free" is not.
std::optional<ControlPointMode> ControlPointModeNamed(std::string_view name) {
    for (ControlPointMode m :
         {ControlPointMode::Free, ControlPointMode::Aligned, ControlPointMode::Mirrored}) {
        if (name == ControlPointModeName(m))
            return m;
    }
    return std::nullopt;
}

// ---- opening --------------------------------------------------------------------------------

Result<std::unique_ptr<TerrainDocument>> TerrainDocument::Open(const std::string& folder) {
    using R = Result<std::unique_ptr<TerrainDocument>>;
    // Passing an error code makes the file system queries report failure as false instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return R::Fail(folder + ": not a folder");
    const bool hasSpline = fs::exists(fs::path(folder) / "spline.json", ec);
    const bool hasNoise = fs::exists(fs::path(folder) / "noise.json", ec);
    // Equal flags cover both bad cases at once, both files present or both missing; the message
    // then tells them apart.
    if (hasSpline == hasNoise) {
        return R::Fail(folder + (hasSpline ? ": holds both spline.json and noise.json; open a "
                                             "folder of one terrain"
                                           : ": holds neither spline.json (editable terrain) nor "
                                             "noise.json (endless terrain)"));
    }
    std::unique_ptr<TerrainDocument> doc(new TerrainDocument());
    doc->folder_ = fs::path(folder).lexically_normal().generic_string();
    // "levels/a/../b/" normalises to "levels/b/". The last slash has to go, because parent_path
    // would otherwise give "levels/b" instead of "levels". A lone "/" is kept.
    if (doc->folder_.size() > 1 && doc->folder_.back() == '/')
        doc->folder_.pop_back();
    doc->writeRoot_ = fs::path(doc->folder_).parent_path().generic_string();
    // A bare folder name such as "b" has no parent part, so the current folder stands for it.
    if (doc->writeRoot_.empty())
        doc->writeRoot_ = ".";
    doc->kind_ = hasSpline ? TerrainKind::Editable : TerrainKind::Endless;
    // The templates the shipped terrains clone, and the materials their faces name.
    RegisterTerrainContent(Engine::Current());
    if (doc->kind_ == TerrainKind::Editable)
        doc->LoadEditable();
    else
        doc->LoadEndless();
    // The baseline is the editor's own text of the freshly loaded assets, not the bytes of the
    // files. A file that is merely laid out differently therefore does not count as modified.
    doc->current_ = doc->Capture();
    for (size_t i = 0; i < doc->assets_.size(); ++i) {
        if (doc->assets_[i].edited)
            doc->assets_[i].baseText = doc->current_.texts[i];
    }
    return doc;
}

// The terrain object lives in the scene, not in the document, so it has to be taken down here. It
// also exists for a terrain that was not built, since the loaders create it before they test
// built_.
TerrainDocument::~TerrainDocument() {
    if (SceneObject* go = object_.get())
        DestroyNow(go);
}

// Later code finds some assets by position, so the order of the calls matters. The flags differ:
// edited puts an asset into undo states, writable lets Save write it.
void TerrainDocument::AddAsset(DocumentAsset::Role role, std::string path, AnyTerrainAsset asset,
                               bool loaded, std::string error, bool edited) {
    DocumentAsset a;
    a.role = role;
    // With the folder "levels/b", "levels/b/spline.json" is shown as "spline.json" and
    // "levels/rules/x.json" as "../rules/x.json". The result is empty when no relative path
    // exists, for instance between an absolute and a relative path.
    a.label = fs::path(path).lexically_relative(folder_).generic_string();
    if (a.label.empty())
        a.label = path;
    // Moved only now, because the label above is worked out from path.
    a.path = std::move(path);
    a.asset = std::move(asset);
    a.loaded = loaded;
    a.error = std::move(error);
    a.edited = edited;
    if (edited && !loaded)
        a.note = "it did not load, so it is never written";
    a.writable = edited && loaded;
    assets_.push_back(std::move(a));
}

// References from the folder's files (rule files) may reach anywhere under writeRoot_: what
// the editor may write is what it may read.
template <typename T>
Result<std::shared_ptr<T>> TerrainDocument::ReadAsset(const std::string& path) {
    return TerrainAssetFiles::Load<T>(path, writeRoot_, &leftOut_);
}

// Adds the settings at index 0, the spline at 1 and the clone pool at 2. The terrain is built only
// if the settings and the spline loaded; a failed clone pool does not prevent it. The settings are
// not marked as edited, so they take no part in undo or saving.
void TerrainDocument::LoadEditable() {
    const std::string base = folder_ + "/";
    auto terrain = ReadAsset<TerrainDataCea>(base + "terrain.json");
    auto spline = ReadAsset<SplineData>(base + "spline.json");
    auto prefabs = ReadAsset<PrefabPoolData>(base + "prefabs.json");
    using Role = DocumentAsset::Role;
    AddAsset(Role::TerrainSettings, base + "terrain.json",
             terrain ? terrain.value() : std::shared_ptr<TerrainDataCea>(), terrain.ok(),
             terrain ? "" : terrain.error(), false);
    AddAsset(Role::Spline, base + "spline.json",
             spline ? spline.value() : std::make_shared<SplineData>(), spline.ok(),
             spline ? "" : spline.error(), true);
    // Without its clone pool a terrain can still be shaped; an empty pool stands in.
    AddAsset(Role::ClonePool, base + "prefabs.json",
             prefabs ? prefabs.value() : std::make_shared<PrefabPoolData>(), prefabs.ok(),
             prefabs ? "" : prefabs.error(), true);

    SceneObject* go = SceneObject::Create("Terrain");
    object_ = go;
    built_ = terrain.ok() && spline.ok();
    if (!built_)
        return;
    // Taken from the asset list by position, so the generator works on the same objects that
    // Capture serialises and Restore overwrites.
    auto splineData = Held<SplineData>(assets_[1].asset);
    auto poolData = Held<PrefabPoolData>(assets_[2].asset);
    // Without a path the generator's Save fills these objects and writes no file. The real path
    // stays in DocumentAsset::path, which Save here uses.
    splineData->assetPath.clear();
    poolData->assetPath.clear();
    auto* gen = go->AddComponent<EditableTerrainGenerator>();
    // The editor drives it: no engine start (which would load again) and no visible-chunk
    // window (no camera), so every chunk stays shown.
    gen->SetEnabled(false);
    gen->Configure(terrain.value(), splineData, poolData, Ref<Camera>(), 0.0f);
    editable_ = gen;
}

// Adds the settings at index 0, the noise at 1 and the placement pool at 2, then the rule files
// from 3 on. Only the noise and the rules are edited; the pool is read to find the rules and to
// place prefabs.
void TerrainDocument::LoadEndless() {
    const std::string base = folder_ + "/";
    auto terrain = ReadAsset<TerrainDataCea>(base + "terrain.json");
    auto noise = ReadAsset<NoiseData>(base + "noise.json");
    auto pool = ReadAsset<EndlessPrefabPoolData>(base + "prefabs.json");
    using Role = DocumentAsset::Role;
    AddAsset(Role::TerrainSettings, base + "terrain.json",
             terrain ? terrain.value() : std::shared_ptr<TerrainDataCea>(), terrain.ok(),
             terrain ? "" : terrain.error(), false);
    AddAsset(Role::Noise, base + "noise.json",
             noise ? noise.value() : std::make_shared<NoiseData>(), noise.ok(),
             noise ? "" : noise.error(), true);
    std::shared_ptr<EndlessPrefabPoolData> poolData;
    if (pool) {
        poolData = pool.value();
    } else {
        poolData = std::make_shared<EndlessPrefabPoolData>();
        poolData->endlessPrefabsData = std::make_shared<std::vector<EndlessPrefabData>>();
    }
    AddAsset(Role::PlacementPool, base + "prefabs.json", poolData, pool.ok(),
             pool ? "" : pool.error(), false);
    // Each rule file once, however many entries share it.
    std::set<const PrefabRule*> seen;
    if (poolData->endlessPrefabsData) {
        for (const EndlessPrefabData& e : *poolData->endlessPrefabsData) {
            // Sharing is judged by object, not by path: entries using rules A, B, A add two
            // assets. A second asset for A would carry its own baseText and be saved separately.
            if (!e.prefabRule || !seen.insert(e.prefabRule.get()).second)
                continue;
            AddAsset(Role::Rule, e.prefabRule->assetPath, e.prefabRule, true, "", true);
            DocumentAsset& a = assets_.back();
            // Such a rule still takes part in undo states, but SetRuleField refuses to change it
            // and Save skips it.
            if (!IsInsideFolder(writeRoot_, a.path)) {
                a.writable = false;
                a.note = "it lies outside " + writeRoot_ + ", so the editor does not write it";
            }
        }
    }

    SceneObject* go = SceneObject::Create("Terrain");
    object_ = go;
    built_ = terrain.ok() && noise.ok();
    if (!built_)
        return;
    // The same arrangement as for an editable terrain: shared objects with their paths emptied, so
    // the generator's Save reaches no file.
    auto noiseData = Held<NoiseData>(assets_[1].asset);
    noiseData->assetPath.clear();
    poolData->assetPath.clear();
    auto* gen = go->AddComponent<EndlessTerrainGenerator>();
    gen->SetEnabled(false);
    // The generator's own default chunk length is passed back in, since none of the assets read
    // here sets it.
    gen->Configure(terrain.value(), noiseData, poolData, gen->chunkLength, Ref<Camera>(), 0.0f);
    endless_ = gen;
}

// ---- queries --------------------------------------------------------------------------------

std::vector<std::string> TerrainDocument::LoadErrors() const {
    // An unbuilt terrain has at least one message here, because built_ stays false only when the
    // settings, the spline or the noise failed to load. Save relies on that when it quotes the
    // first message.
    std::vector<std::string> out;
    for (const DocumentAsset& a : assets_) {
        if (!a.loaded)
            out.push_back(a.error);
    }
    return out;
}

std::vector<std::string> TerrainDocument::ModifiedAssets() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < assets_.size(); ++i) {
        // current_ is not refreshed during a gesture, so a drag in progress shows up here only
        // after it ends.
        if (assets_[i].writable && current_.texts[i] != assets_[i].baseText)
            out.push_back(assets_[i].label);
    }
    return out;
}

// Tells whether there is a file the editor may write, not whether anything has changed;
// ModifiedAssets answers that.
bool TerrainDocument::CanSave() const {
    if (!built_)
        return false;
    return std::any_of(assets_.begin(), assets_.end(),
                       [](const DocumentAsset& a) { return a.writable; });
}

SceneObject* TerrainDocument::terrainObject() const {
    return object_.get();
}

EditableTerrainGenerator* TerrainDocument::editable() const {
    return editable_.get();
}

EndlessTerrainGenerator* TerrainDocument::endless() const {
    return endless_.get();
}

// Gives 0 for an endless or unbuilt terrain, so index checks against it refuse every index without
// a special case.
int TerrainDocument::ControlPointCount() const {
    EditableTerrainGenerator* g = editable();
    return g != nullptr && g->IsSetup() ? g->GetControlPointCount() : 0;
}

int TerrainDocument::CurveCount() const {
    EditableTerrainGenerator* g = editable();
    return g != nullptr && g->IsSetup() ? g->GetCurveCount() : 0;
}

int TerrainDocument::TemplateCount() const {
    if (EditableTerrainGenerator* g = editable())
        return g->GetPrefabsCount();
    if (EndlessTerrainGenerator* g = endless())
        return g->GetPrefabsCount();
    return 0;
}

// A bad template index gives 0 clones instead of an error, so ValidSelection and the limits can
// call this freely.
int TerrainDocument::CloneCount(int prefab) const {
    EditableTerrainGenerator* g = editable();
    if (g == nullptr || prefab < 0 || prefab >= g->GetPrefabsCount())
        return 0;
    return g->GetPrefabClonesCount(prefab);
}

int TerrainDocument::PlacementCount() const {
    EndlessTerrainGenerator* g = endless();
    return g != nullptr ? g->GetEndlessPrefabsCount() : 0;
}

bool TerrainDocument::ValidSelection(const EditorSelection& s) const {
    switch (s.kind) {
        case EditorSelection::Kind::None:
            return true;
        case EditorSelection::Kind::ControlPoint:
            return s.point >= 0 && s.point < ControlPointCount();
        case EditorSelection::Kind::Clone: {
            // An endless terrain can have templates, but CloneCount is 0 there, so this test also
            // turns away clone selections on it. Past this point the editable generator exists and
            // both indices fit, which the dereferences below need.
            if (s.prefab < 0 || s.prefab >= TemplateCount() || s.clone < 0 ||
                s.clone >= CloneCount(s.prefab))
                return false;
            const Prefab& p = *editable()->GetPrefabPool()->prefabs[static_cast<size_t>(s.prefab)];
            // A clone's entry can remain in the list after its scene object is gone, so being in
            // range is not enough.
            return p.clones[static_cast<size_t>(s.clone)]->IsAlive();
        }
    }
    return false;
}

// Goes from the entry to its rule object and looks for the asset that holds the same object, so
// entries that share a rule get the same asset. An entry without a rule finds nothing, because
// rule assets are added only for non-null rules.
const DocumentAsset* TerrainDocument::RuleAsset(int entry) const {
    EndlessTerrainGenerator* g = endless();
    if (g == nullptr || entry < 0 || entry >= g->GetEndlessPrefabsCount())
        return nullptr;
    std::shared_ptr<PrefabRule> rule = g->GetrefabRule(entry);
    for (const DocumentAsset& a : assets_) {
        if (a.role == DocumentAsset::Role::Rule && Held<PrefabRule>(a.asset) == rule)
            return &a;
    }
    return nullptr;
}

// ---- checks ---------------------------------------------------------------------------------

Status TerrainDocument::NeedEditable() const {
    if (kind_ != TerrainKind::Editable)
        return Status::Fail("this is an endless terrain; the operation edits an editable one");
    if (!built_ || editable() == nullptr)
        return Status::Fail("no terrain was built: " + LoadErrors().front());
    return Status::Ok();
}

Status TerrainDocument::NeedEndless() const {
    if (kind_ != TerrainKind::Endless)
        return Status::Fail("this is an editable terrain; the operation edits an endless one");
    if (!built_ || endless() == nullptr)
        return Status::Fail("no terrain was built: " + LoadErrors().front());
    return Status::Ok();
}

Status TerrainDocument::CheckPoint(int index) const {
    if (Status s = NeedEditable(); !s)
        return s;
    const int n = ControlPointCount();
    if (index < 0 || index >= n) {
        return Status::Fail("control point " + std::to_string(index) + " is out of range (" +
                            Range(n) + ")");
    }
    return Status::Ok();
}

// Insertion may also name the place after the last curve. With 3 curves, deletion accepts 0 to 2
// and insertion 0 to 3.
Status TerrainDocument::CheckCurve(int curveIndex, bool allowEnd) const {
    if (Status s = NeedEditable(); !s)
        return s;
    const int n = CurveCount();
    const int limit = allowEnd ? n + 1 : n;
    if (curveIndex < 0 || curveIndex >= limit) {
        return Status::Fail("curve " + std::to_string(curveIndex) + " is out of range (" +
                            Range(limit) + ")");
    }
    return Status::Ok();
}

Status TerrainDocument::CheckTemplate(int prefab) const {
    if (Status s = NeedEditable(); !s)
        return s;
    const int n = TemplateCount();
    if (prefab < 0 || prefab >= n) {
        return Status::Fail("template " + std::to_string(prefab) + " is out of range (" + Range(n) +
                            ")");
    }
    return Status::Ok();
}

// Stricter than CheckTemplate: a template the engine could not resolve stays in the list and can
// be deleted, but it cannot receive clones.
Status TerrainDocument::CheckLiveTemplate(int prefab) const {
    if (Status s = CheckTemplate(prefab); !s)
        return s;
    const Prefab& p = *editable()->GetPrefabPool()->prefabs[static_cast<size_t>(prefab)];
    if (!p.prefabToClone) {
        return Status::Fail("template " + std::to_string(prefab) + " ('" +
                            p.GetTemplateName().name +
                            "') is not known to the game, so it has no clones to edit");
    }
    return Status::Ok();
}

Status TerrainDocument::CheckClone(int prefab, int clone) const {
    if (Status s = CheckTemplate(prefab); !s)
        return s;
    const int n = CloneCount(prefab);
    if (clone < 0 || clone >= n) {
        return Status::Fail("clone " + std::to_string(clone) + " of template " +
                            std::to_string(prefab) + " is out of range (" + Range(n) + ")");
    }
    // The indices are known to be good here, so the one thing left that can fail is the clone's
    // object being gone, as the message says.
    if (!ValidSelection(EditorSelection::Clone(prefab, clone)))
        return Status::Fail("clone " + std::to_string(clone) + " has no object any more");
    return Status::Ok();
}

// ---- undo machinery -------------------------------------------------------------------------

DocumentState TerrainDocument::Capture() const {
    DocumentState s;
    // One slot per asset, edited or not, so that index i means the same asset here, in assets_ and
    // in Restore. Unedited assets leave theirs empty.
    s.texts.resize(assets_.size());
    // The generators' Save fills the assets from the live state (no files: they have no path).
    if (EditableTerrainGenerator* g = editable()) {
        g->Save();
        // The object's position is kept beside the texts, as are the chunk length and preview
        // count below, so that undo can bring them back too.
        s.origin = g->transform().position();
    }
    if (EndlessTerrainGenerator* g = endless()) {
        g->Save();
        s.chunkLength = g->chunkLength;
        s.previewChunks = g->previewChunks;
    }
    for (size_t i = 0; i < assets_.size(); ++i) {
        if (!assets_[i].edited)
            continue;
        Result<std::string> text = SerialiseAny(assets_[i]);
        // A text that cannot be written keeps its message, which no file can equal; Save
        // reports it.
        s.texts[i] = text ? text.value() : std::string(1, '\0') + text.error();
    }
    return s;
}

// Puts the texts back into the existing asset objects first, then the position or chunk numbers,
// and calls Load last, so the generator rebuilds once from a complete state. A text that does not
// parse ends it before any Load.
Status TerrainDocument::Restore(const DocumentState& state) {
    for (size_t i = 0; i < assets_.size(); ++i) {
        if (!assets_[i].edited)
            continue;
        if (Status s = AssignFromText(assets_[i], state.texts[i]); !s)
            return s;
    }
    if (EditableTerrainGenerator* g = editable()) {
        g->transform().SetPosition(state.origin);
        g->Load();
    }
    if (EndlessTerrainGenerator* g = endless()) {
        g->chunkLength = state.chunkLength;
        g->previewChunks = state.previewChunks;
        g->Load();
    }
    return Status::Ok();
}

void TerrainDocument::PushUndo(DocumentState state) {
    undo_.push_back(std::move(state));
    long long bytes = 0;
    for (const DocumentState& s : undo_)
        bytes += s.Bytes();
    size_t drop = 0;
    // Counts how many of the oldest states must go and erases them in one step. With sizes 40, 30
    // and 50 against a byte limit of 64, the sum of 120 drops to 80 and then 50, so two go. The
    // newest state is kept even when it alone exceeds the limit, so the last edit can still be
    // undone.
    while (undo_.size() - drop > 1 && (static_cast<int>(undo_.size() - drop) > lim::kMaxUndoSteps ||
                                       bytes > lim::kMaxUndoBytes)) {
        bytes -= undo_[drop].Bytes();
        ++drop;
    }
    undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(drop));
}

// The one way in for edits that form an undo step. Callers finish their checks first, since edit
// has no way to report failure and a refused operation must leave no trace in the history.
template <typename Edit>
Status TerrainDocument::Change(Edit edit) {
    // Inside a gesture (a slider held down) every change shows at once; the gesture's end
    // makes the one undo step.
    if (gesture_) {
        edit();
        ClampSelection();
        return Status::Ok();
    }
    // current_ already describes the live terrain outside a gesture, so copying it saves
    // serialising everything before the edit.
    DocumentState before = current_;
    edit();
    current_ = Capture();
    // An edit that changes nothing, such as setting the seed it already has, adds no step and
    // leaves the redo steps usable.
    if (!(current_ == before)) {
        PushUndo(std::move(before));
        redo_.clear();
    }
    // The edit may have removed what was selected, so the selection is tested against the new
    // terrain.
    ClampSelection();
    return Status::Ok();
}

void TerrainDocument::ClampSelection() {
    if (!ValidSelection(selection_))
        selection_ = EditorSelection();
}

Status TerrainDocument::Undo() {
    // An open drag becomes a step of its own first, and that is the step this call then takes
    // back.
    EndGesture();
    if (undo_.empty())
        return Status::Fail("nothing to undo");
    DocumentState target = std::move(undo_.back());
    undo_.pop_back();
    // A failure is kept and returned at the end, so that the stacks, current_ and the selection
    // are brought up to date either way.
    Status s = Restore(target);
    redo_.push_back(std::move(current_));
    // Captured from the live terrain rather than copied from target, so current_ is what the
    // generator really holds.
    current_ = Capture();
    ClampSelection();
    return s;
}

// The mirror of Undo. It pushes onto undo_ directly and leaves the remaining redo steps alone,
// where Change would clear them, so several steps can be redone in a row.
Status TerrainDocument::Redo() {
    EndGesture();
    if (redo_.empty())
        return Status::Fail("nothing to redo");
    DocumentState target = std::move(redo_.back());
    redo_.pop_back();
    Status s = Restore(target);
    undo_.push_back(std::move(current_));
    current_ = Capture();
    ClampSelection();
    return s;
}

void TerrainDocument::BeginGesture() {
    // The drag methods call this on every pointer move. Only the first call stores the state, so
    // the undo step leads back to where the drag began.
    if (gesture_)
        return;
    gesture_ = true;
    gestureBefore_ = current_;
}

// Makes the edits up to EndGroup one undo step: five edits are taken back by one Undo. grouped_
// stops EndGesture from closing the step halfway. Groups do not nest, as the flag holds one level,
// and saving belongs after EndGroup, since current_ is captured again only there.
void TerrainDocument::BeginGroup() {
    BeginGesture();
    grouped_ = true;
}

void TerrainDocument::EndGroup() {
    // Cleared first, or EndGesture would return without closing anything.
    grouped_ = false;
    EndGesture();
}

void TerrainDocument::EndGesture() {
    // Does nothing without an open gesture, so it can be called at any time, as Undo, Redo and
    // Save do.
    if (!gesture_ || grouped_)
        return;
    gesture_ = false;
    current_ = Capture();
    // A drag that ends where it began leaves no undo step.
    if (!(current_ == gestureBefore_)) {
        PushUndo(std::move(gestureBefore_));
        redo_.clear();
    }
    // Releases the texts of the old state, which are of no use once the gesture is over.
    gestureBefore_ = DocumentState();
    ClampSelection();
}

// A refused selection leaves the old one in place. The Check methods are used instead of
// ValidSelection because they say what is wrong; selecting nothing needs no check.
Status TerrainDocument::Select(const EditorSelection& selection) {
    if (selection.kind == EditorSelection::Kind::ControlPoint) {
        if (Status s = CheckPoint(selection.point); !s)
            return s;
    } else if (selection.kind == EditorSelection::Kind::Clone) {
        if (Status s = CheckClone(selection.prefab, selection.clone); !s)
            return s;
    }
    selection_ = selection;
    return Status::Ok();
}

// ---- editable terrain -----------------------------------------------------------------------

Status TerrainDocument::SetControlPoint(int index, Vector2 point) {
    if (Status s = CheckPointMove(index, point); !s)
        return s;
    // The clones are reseated inside the same edit, so moving the start and settling the clones
    // are undone together.
    return Change([&] {
        editable()->SetControlPoint(index, point);
        if (index == 0)
            ReseatClonesAfterStartMove();
    });
}

// The point is given in the terrain's own space. For point 0 its world place is tested as well:
// with an unrotated, unscaled object at x 900, a local x of 200 means a world x of 1100, and both
// must be within bounds.
Status TerrainDocument::CheckPointMove(int index, Vector2 point) const {
    if (Status s = CheckPoint(index); !s)
        return s;
    if (Status s = Coordinate("x", point.x); !s)
        return s;
    if (Status s = Coordinate("y", point.y); !s)
        return s;
    if (index == 0) {
        // Point 0 moves the terrain's object, whose place must stay within bounds too.
        Vector3 world = editable()->transform().TransformPoint({point.x, point.y, 0.0f});
        if (Status s = Coordinate("the start's x", world.x); !s)
            return s;
        if (Status s = Coordinate("the start's y", world.y); !s)
            return s;
    }
    return Status::Ok();
}

Status TerrainDocument::DragControlPoint(int index, Vector2 point) {
    if (Status s = CheckPointMove(index, point); !s)
        return s;
    // Comes after the check, so a refused drag opens no gesture, and before the edit, so the
    // stored state is the one from before the move. The caller has to call EndGesture when the
    // drag is over; until then nothing is captured.
    BeginGesture();
    editable()->SetControlPoint(index, point);
    if (index == 0)
        ReseatClonesAfterStartMove();
    return Status::Ok();
}

void TerrainDocument::ReseatClonesAfterStartMove() {
    // A start move keeps the clones beyond the first chunk at their world places, which under
    // the moved object are their seated heights only up to float rounding; a load seats them
    // exactly. Seated now, the live terrain is what its saved files give, so undo, redo and a
    // reload reproduce it bit for bit.
    EditableTerrainGenerator& g = *editable();
    for (int t = 0; t < g.GetPrefabsCount(); ++t) {
        for (int c = 0; c < g.GetPrefabClonesCount(t); ++c) {
            // Writing a clone's position back to itself is not idle: the setter seats the clone on
            // the ground again. Clones without a live object are passed over.
            if (ValidSelection(EditorSelection::Clone(t, c)))
                g.SetPrefabCloneLocalPosition(t, c, g.GetPrefabCloneLocalPosition(t, c));
        }
    }
}

Status TerrainDocument::SetControlPointMode(int index, ControlPointMode mode) {
    if (Status s = CheckPoint(index); !s)
        return s;
    return Change([&] { editable()->SetControlPointMode(index, mode); });
}

Status TerrainDocument::InsertCurve(int curveIndex) {
    if (Status s = CheckCurve(curveIndex, true); !s)
        return s;
    if (CurveCount() >= lim::kMaxCurves)
        return Status::Fail("the terrain has " + std::to_string(CurveCount()) +
                            " curves, the most the editor builds");
    // The new end is estimated at 3 units beyond the present last point, so an end at x 97 is
    // tested as 100. The test comes before the edit, so a terrain at its limit is left untouched.
    const float end = editable()->GetControlPoint(ControlPointCount() - 1).x;
    if (Status s = Coordinate("the terrain's end x after the insertion", end + 3.0f); !s)
        return s;
    return Change([&] { editable()->InsertChunk(curveIndex); });
}

Status TerrainDocument::DeleteCurve(int curveIndex) {
    if (Status s = CheckCurve(curveIndex, false); !s)
        return s;
    // An editable terrain keeps at least one curve, so the last one is refused rather than
    // removed.
    if (CurveCount() == 1)
        return Status::Fail("curve 0 is the terrain's only curve; insert another first");
    return Change([&] { editable()->DeleteChunk(curveIndex); });
}

Status TerrainDocument::MoveStart(Vector2 point) {
    if (Status s = NeedEditable(); !s)
        return s;
    // Checked as a move of point 0, which bounds both the local and the world place of the start.
    if (Status s = CheckPointMove(0, point); !s)
        return s;
    return Change([&] {
        editable()->MoveSceneObject({point.x, point.y, 0.0f});
        ReseatClonesAfterStartMove();
    });
}

Status TerrainDocument::AddTemplate(const std::string& name) {
    if (Status s = NeedEditable(); !s)
        return s;
    if (name.empty() || name.size() > 100)
        return Status::Fail("a template name has 1 to 100 characters");
    // Looked up before the edit, so an unknown name never reaches the generator. Open has
    // registered the terrain content with this engine by then.
    TemplateRef t = Engine::Current().FindTemplate(name);
    if (!t)
        return Status::Fail("the game has no template named '" + name + "'");
    if (TemplateCount() >= lim::kMaxTemplates)
        return Status::Fail("the terrain has " + std::to_string(TemplateCount()) +
                            " templates, the most the editor keeps");
    return Change([&] { editable()->InsertPrefab(t); });
}

Status TerrainDocument::DeleteTemplate(int prefab) {
    // CheckTemplate and not CheckLiveTemplate, so that a template the game does not know can still
    // be removed.
    if (Status s = CheckTemplate(prefab); !s)
        return s;
    return Change([&] { editable()->DeletePrefab(prefab); });
}

Status TerrainDocument::AddClone(int prefab, float x, float z, float offset) {
    if (Status s = CheckLiveTemplate(prefab); !s)
        return s;
    if (Status s = Coordinate("x", x); !s)
        return s;
    if (Status s = Coordinate("z", z); !s)
        return s;
    if (Status s = InRange("offset", offset, -lim::kMaxOffset, lim::kMaxOffset); !s)
        return s;
    if (CloneCount(prefab) >= lim::kMaxClonesPerTemplate)
        return Status::Fail("template " + std::to_string(prefab) + " has " +
                            std::to_string(CloneCount(prefab)) +
                            " clones, the most the editor places");
    return Change([&] {
        // There is no height argument: clones are seated on the ground, so y goes in as 0 and
        // offset is the caller's control over height.
        editable()->InsertPrefabClone(prefab, {x, 0.0f, z}, Quaternion::identity(), offset);
    });
}

Status TerrainDocument::MoveClone(int prefab, int clone, float x, float z) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    if (Status s = Coordinate("x", x); !s)
        return s;
    if (Status s = Coordinate("z", z); !s)
        return s;
    return Change([&] {
        EditableTerrainGenerator& g = *editable();
        // The present position is read so that y can be passed on as it is, since the caller gives
        // only x and z.
        Vector3 p = g.GetPrefabCloneLocalPosition(prefab, clone);
        g.SetPrefabCloneLocalPosition(prefab, clone, {x, p.y, z});
    });
}

Status TerrainDocument::DragClone(int prefab, int clone, float x) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    if (Status s = Coordinate("x", x); !s)
        return s;
    // Opens the gesture on the first move of a drag, and later moves join it. Only x follows the
    // pointer; y and z are passed on as they were.
    BeginGesture();
    EditableTerrainGenerator& g = *editable();
    Vector3 p = g.GetPrefabCloneLocalPosition(prefab, clone);
    g.SetPrefabCloneLocalPosition(prefab, clone, {x, p.y, p.z});
    return Status::Ok();
}

Status TerrainDocument::SetCloneOffset(int prefab, int clone, float offset) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    if (Status s = InRange("offset", offset, -lim::kMaxOffset, lim::kMaxOffset); !s)
        return s;
    return Change([&] { editable()->SetPrefabCloneOffset(prefab, clone, offset); });
}

Status TerrainDocument::SetCloneScale(int prefab, int clone, Vector3 scale) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    for (float v : {scale.x, scale.y, scale.z}) {
        if (Status s = InRange("scale", v, lim::kMinScale, lim::kMaxScale); !s)
            return s;
    }
    return Change([&] { editable()->SetPrefabCloneLocalScale(prefab, clone, scale); });
}

Status TerrainDocument::DuplicateClone(int prefab, int clone) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    // A duplicate goes into the same template's list, so it counts against the same limit as a
    // clone placed by hand.
    if (CloneCount(prefab) >= lim::kMaxClonesPerTemplate)
        return Status::Fail("template " + std::to_string(prefab) + " has " +
                            std::to_string(CloneCount(prefab)) +
                            " clones, the most the editor places");
    return Change([&] { editable()->DuplicatePrefabClone(prefab, clone); });
}

Status TerrainDocument::DeleteClone(int prefab, int clone) {
    if (Status s = CheckClone(prefab, clone); !s)
        return s;
    // Keeps the selection on the same object as the list closes up: with clone 4 selected,
    // deleting 2 makes the selection 3, deleting 4 clears it and deleting 5 leaves it.
    // ClampSelection could not do this, as it only tests whether the index is still valid.
    if (selection_ == EditorSelection::Clone(prefab, clone))
        selection_ = EditorSelection();
    else if (selection_.kind == EditorSelection::Kind::Clone && selection_.prefab == prefab &&
             selection_.clone > clone)
        --selection_.clone;
    return Change([&] { editable()->DeletePrefabClone(prefab, clone); });
}

// ---- endless terrain ------------------------------------------------------------------------

Status TerrainDocument::SetSeed(int64_t seed) {
    if (Status s = NeedEndless(); !s)
        return s;
    // The parameter is wider than the stored seed so that a value such as 3000000000 is refused
    // here instead of being changed by the cast below.
    if (seed < std::numeric_limits<int32_t>::min() || seed > std::numeric_limits<int32_t>::max())
        return Status::Fail("seed " + std::to_string(seed) + " is not a 32-bit integer");
    return Change([&] {
        // This is the object held in the asset list, so the capture after the edit picks up the
        // new seed. Load then generates the terrain again from it, as the other endless settings
        // do.
        endless()->noiseData->seed = static_cast<int32_t>(seed);
        endless()->Load();
    });
}

Status TerrainDocument::SetFrequency(float frequency) {
    if (Status s = NeedEndless(); !s)
        return s;
    if (Status s = InRange("frequency", frequency, -lim::kMaxFrequency, lim::kMaxFrequency); !s)
        return s;
    return Change([&] {
        endless()->noiseData->frequency = frequency;
        endless()->Load();
    });
}

Status TerrainDocument::SetAmplitude(float amplitude) {
    if (Status s = NeedEndless(); !s)
        return s;
    if (Status s = InRange("amplitude", amplitude, -lim::kMaxAmplitude, lim::kMaxAmplitude); !s)
        return s;
    return Change([&] {
        endless()->noiseData->amplitude = amplitude;
        endless()->Load();
    });
}

Status TerrainDocument::SetChunkLength(float chunkLength) {
    if (Status s = NeedEndless(); !s)
        return s;
    // A chunk needs at least two ground points.
    const float shortest = 2.0f * endless()->terrainData->segmentsLength;
    if (Status s = InRange("chunkLength", chunkLength, shortest, lim::kMaxChunkLength); !s)
        return s;
    // SetPreviewChunks tests the same product, so the limit holds whichever value is set first.
    // With 4 chunks of length 50 the preview is 200 long; to raise one value near the limit, the
    // other may have to be lowered beforehand.
    if (chunkLength * static_cast<float>(endless()->previewChunks) > lim::kMaxPreviewLength) {
        return Status::Fail("chunkLength " + Number(chunkLength) + " times previewChunks " +
                            std::to_string(endless()->previewChunks) + " is longer than " +
                            Number(lim::kMaxPreviewLength) + ", the longest preview");
    }
    return Change([&] {
        endless()->chunkLength = chunkLength;
        endless()->Load();
    });
}

Status TerrainDocument::SetPreviewChunks(int previewChunks) {
    if (Status s = NeedEndless(); !s)
        return s;
    if (Status s = InRange("previewChunks", previewChunks, 1, lim::kMaxPreviewChunks); !s)
        return s;
    if (endless()->chunkLength * static_cast<float>(previewChunks) > lim::kMaxPreviewLength) {
        return Status::Fail("previewChunks " + std::to_string(previewChunks) +
                            " times chunkLength " + Number(endless()->chunkLength) +
                            " is longer than " + Number(lim::kMaxPreviewLength) +
                            ", the longest preview");
    }
    return Change([&] {
        endless()->previewChunks = previewChunks;
        endless()->Load();
    });
}

Status TerrainDocument::GenerateWithRandomSeed() {
    if (Status s = NeedEndless(); !s)
        return s;
    // Redo restores the captured texts and does not call Reset again, so it brings back this same
    // terrain and not another random one.
    return Change([&] { endless()->Reset(); });
}

// The list is built on the first call from the field table and keeps its order; the reference
// stays valid afterwards.
const std::vector<std::string>& TerrainDocument::RuleFieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const PrefabRuleField& f : kPrefabRuleFields)
            out.emplace_back(f.name);
        return out;
    }();
    return names;
}

// Takes a double for every field type and visits the field twice, first to check the value and
// then to store it. The rule object may be shared, so the change applies to every placement entry
// that uses it.
Status TerrainDocument::SetRuleField(int entry, std::string_view field, double value) {
    if (Status s = NeedEndless(); !s)
        return s;
    const int n = PlacementCount();
    if (entry < 0 || entry >= n)
        return Status::Fail("placement entry " + std::to_string(entry) + " is out of range (" +
                            Range(n) + ")");
    const DocumentAsset* asset = RuleAsset(entry);
    if (asset == nullptr)
        return Status::Fail("placement entry " + std::to_string(entry) + " has no rule");
    // The note set while loading explains why, for instance that the rule lies outside the folder
    // the editor may write to.
    if (!asset->writable)
        return Status::Fail("rule " + asset->label + " cannot be edited: " + asset->note);
    std::shared_ptr<PrefabRule> rule = Held<PrefabRule>(asset->asset);
    const std::string name(field);
    const PrefabRuleField* f = FindPrefabRuleField(field);
    if (f == nullptr)
        return Status::Fail("a rule has no field '" + name + "'");
    // Checked against the editor's bound of the field, then set through its member.
    Status ok = VisitPrefabRuleField(*f, *rule, [&](const auto& member) {
        using V = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<V, bool>) {
            // Only exactly 0 and 1 pass, so 0.5 is an error and does not quietly become true.
            if (value != 0.0 && value != 1.0)
                return Status::Fail(name + " is 0 or 1, not " + Number(value));
            return Status::Ok();
        } else {
            if (Status s = InRange(name, value, f->editor.lo, f->editor.hi); !s)
                return s;
            // Reached after the range test, so value is finite. For an integer field 2 passes and
            // 2.5 is refused, where the cast further down would cut it to 2.
            if (std::is_same_v<V, int32_t> && std::floor(value) != value)
                return Status::Fail(name + " is a whole number, not " + Number(value));
            return Status::Ok();
        }
    });
    if (!ok)
        return ok;
    return Change([&] {
        VisitPrefabRuleField(*f, *rule, [&](auto& member) {
            using V = std::decay_t<decltype(member)>;
            if constexpr (std::is_same_v<V, bool>)
                member = value != 0.0;
            else
                member = static_cast<V>(value);
        });
        // The generator has to place its prefabs again for the new rule value to show.
        endless()->Load();
    });
}

// ---- saving ---------------------------------------------------------------------------------

Status TerrainDocument::Save() {
    // Closes an open drag first, so that current_ includes it and the files get what is on the
    // screen.
    EndGesture();
    if (!built_)
        return Status::Fail("nothing to save: " + LoadErrors().front());
    std::string failures;
    for (size_t i = 0; i < assets_.size(); ++i) {
        DocumentAsset& a = assets_[i];
        const std::string& text = current_.texts[i];
        if (!a.writable || text == a.baseText)
            continue;
        // A text starting with a zero byte is Capture's marker for an asset that could not be
        // serialised; the rest is the message. It is reported as a failure and the file is not
        // touched.
        Status written = text.empty() || text[0] != '\0' ? WriteFileAtomic(a.path, text)
                                                         : Status::Fail(text.substr(1));
        if (written) {
            // Updated per file, so after a partial failure the next Save tries only the files that
            // are still different. The undo history is kept, and undoing past this point makes the
            // file count as modified again.
            a.baseText = text;
        } else {
            failures += failures.empty() ? "" : "; ";
            failures += written.error();
        }
    }
    if (!failures.empty())
        return Status::Fail(failures + " (the edits are kept; the old file is unchanged)");
    return Status::Ok();
}

// Copies the folder's files to target and then writes the edited assets over the copies. The texts
// come from the last capture, so a drag still in progress is not included. baseText is left alone:
// after an export the document still counts as modified against its own folder.
Status TerrainDocument::ExportTo(const std::string& target) const {
    if (kind_ != TerrainKind::Editable || !built_)
        return Status::Fail("only a built editable terrain can be exported");
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        return Status::Fail(target + ": cannot create the folder: " + ec.message());
    // The level's other files (its level file above all) come along as they are; a level
    // folder is small, so a folder that is not gets refused rather than copied.
    constexpr int kMaxFiles = 64;
    constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        // Subfolders and other special entries are passed over; the copy does not descend.
        if (!entry.is_regular_file(ec))
            continue;
        if (++files > kMaxFiles)
            return Status::Fail(folder_ + ": holds more than " + std::to_string(kMaxFiles) +
                                " files; not a level folder");
        // A size that cannot be read comes back as the largest possible value, so that file is
        // refused as well. The limit is 16 * 1048576 = 16777216 bytes.
        if (entry.file_size(ec) > kMaxFileBytes)
            return Status::Fail(entry.path().generic_string() + ": larger than 16 MiB");
        fs::copy_file(entry.path(), fs::path(target) / entry.path().filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec)
            return Status::Fail(entry.path().generic_string() + ": cannot copy: " + ec.message());
    }
    // If the folder could not be opened, the loop ran zero times and the reason is still in ec.
    if (ec)
        return Status::Fail(folder_ + ": cannot list the folder: " + ec.message());
    for (size_t i = 0; i < assets_.size(); ++i) {
        const DocumentAsset& a = assets_[i];
        // An asset that did not load is skipped, so the copy of its original file stays in target
        // as it is.
        if (!a.writable)
            continue;
        const std::string& text = current_.texts[i];
        if (!text.empty() && text[0] == '\0')
            return Status::Fail(text.substr(1));
        // Only the file name is kept, so the text lands directly in target and replaces the copy
        // made above.
        const std::string path = (fs::path(target) / fs::path(a.path).filename()).string();
        if (Status s = WriteFileAtomic(path, text); !s)
            return s;
    }
    return Status::Ok();
}

}  // namespace gpr
