// One opened folder of terrain assets in the terrain editor: the assets as read, the terrain the
// generator builds from them under a scene object of the current engine, the edits (each one
// through a generator operation, with every index and value checked first), undo and redo over
// the assets' serialised form, the selection, and saving.
//
// The generator-facing assets are held without their file paths, so the generators' own Save
// only fills them in memory; the document writes the files itself, so that a failure reaches
// the person who asked for the save.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "terrain/geometry/ControlPointMode.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {

class EditableTerrainGenerator;
class EndlessTerrainGenerator;
class SceneObject;

enum class TerrainKind { Editable, Endless };

// What the selection points at; indices are checked against the terrain after every edit.
struct EditorSelection {
    enum class Kind { None, ControlPoint, Clone };
    Kind kind = Kind::None;
    int point = -1;   // control point index
    int prefab = -1;  // template index
    int clone = -1;   // clone index within the template

    static EditorSelection ControlPoint(int index) { return {Kind::ControlPoint, index, -1, -1}; }
    static EditorSelection Clone(int prefab, int clone) { return {Kind::Clone, -1, prefab, clone}; }
    bool operator==(const EditorSelection&) const = default;
};

// One data-asset file of the opened folder.
struct DocumentAsset {
    enum class Role { TerrainSettings, Spline, ClonePool, Noise, PlacementPool, Rule };
    Role role = Role::TerrainSettings;
    std::string path;       // the file
    std::string label;      // how panels and messages name it (file name, or path from the folder)
    AnyTerrainAsset asset;  // what the generator uses; a stand-in when the file did not load
    bool loaded = false;
    std::string error;      // the reader's message when it did not load
    bool edited = false;    // the tool changes it (its text is part of every undo snapshot)
    bool writable = false;  // edited, loaded and inside the tree the tool may write
    std::string note;       // why an edited asset is not writable
    std::string baseText;   // serialised form of what the file gives once loaded (or last saved)
};

// The editable part of a document at one moment: the serialised text of every edited asset (in
// the order of assets(), empty for the others) and the generator fields no asset holds.
struct DocumentState {
    std::vector<std::string> texts;
    Vector3 origin;         // editable: world position of the generator's object
    float chunkLength = 0;  // endless
    int previewChunks = 0;  // endless
    bool operator==(const DocumentState&) const = default;
    long long Bytes() const;
};

class TerrainDocument {
  public:
    // Reads the folder's assets and builds its terrain. Fails only when the folder holds no
    // terrain (neither spline.json nor noise.json); an asset that does not load is recorded in
    // assets() and the document opens without it (see built()).
    static Result<std::unique_ptr<TerrainDocument>> Open(const std::string& folder);
    ~TerrainDocument();
    TerrainDocument(const TerrainDocument&) = delete;
    TerrainDocument& operator=(const TerrainDocument&) = delete;

    TerrainKind kind() const { return kind_; }
    const std::string& folder() const { return folder_; }
    const std::vector<DocumentAsset>& assets() const { return assets_; }
    // Whether a terrain was built: its settings and its shape (spline or noise) loaded.
    bool built() const { return built_; }
    // One message per asset that did not load, each naming the file and the field.
    std::vector<std::string> LoadErrors() const;
    // What the loaded assets left out, each naming the file and the field: a rule reference
    // that leaves the folder's parent or names a file that does not load (its entry places
    // nothing, and no rule file is written for it).
    const std::vector<std::string>& LeftOut() const { return leftOut_; }
    // Labels of the writable assets whose current text differs from their file's (as of the
    // last finished edit: a drag counts once it ends).
    std::vector<std::string> ModifiedAssets() const;
    bool modified() const { return !ModifiedAssets().empty(); }
    // Built, and some asset may be written.
    bool CanSave() const;

    EditableTerrainGenerator* editable() const;
    EndlessTerrainGenerator* endless() const;
    SceneObject* terrainObject() const;

    // Editable terrain ------------------------------------------------------------------------
    // Each edit is one undo step; a refused edit (wrong kind, index or value out of range)
    // returns the reason and changes nothing.
    Status SetControlPoint(int index, Vector2 point);  // point 0 moves the start
    Status SetControlPointMode(int index, ControlPointMode mode);
    Status InsertCurve(int curveIndex);  // the standard curve; curve count appends
    Status DeleteCurve(int curveIndex);  // never the only curve
    Status MoveStart(Vector2 point);     // generator-local position of the new start
    Status AddTemplate(const std::string& name);
    Status DeleteTemplate(int prefab);
    Status AddClone(int prefab, float x, float z, float offset);
    Status MoveClone(int prefab, int clone, float x, float z);
    Status SetCloneOffset(int prefab, int clone, float offset);
    Status SetCloneScale(int prefab, int clone, Vector3 scale);
    Status DuplicateClone(int prefab, int clone);
    Status DeleteClone(int prefab, int clone);

    // A drag: every step goes to the generator at once, the whole drag is one undo step. Edits
    // made between BeginGesture and EndGesture (a slider held down) join that step too.
    void BeginGesture();
    Status DragControlPoint(int index, Vector2 point);
    Status DragClone(int prefab, int clone, float x);
    void EndGesture();
    bool inGesture() const { return gesture_; }
    // Everything from BeginGroup to EndGroup is one undo step, gestures included (a script's
    // lines that no undo of its own reaches): the terrain is snapshot once, at the end.
    void BeginGroup();
    void EndGroup();

    // Endless terrain: each change rebuilds the preview --------------------------------------
    Status SetSeed(int64_t seed);
    Status SetFrequency(float frequency);
    Status SetAmplitude(float amplitude);
    Status SetChunkLength(float chunkLength);
    Status SetPreviewChunks(int previewChunks);
    Status GenerateWithRandomSeed();
    // Field of the rule of placement entry `entry`, by its asset name ("minRepeatDistance").
    Status SetRuleField(int entry, std::string_view field, double value);
    static const std::vector<std::string>& RuleFieldNames();
    // The rule asset of a placement entry (null when it has none).
    const DocumentAsset* RuleAsset(int entry) const;

    // Undo and redo ---------------------------------------------------------------------------
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    Status Undo();
    Status Redo();

    // Writes every modified writable asset, each atomically. A file that cannot be written is
    // named in the message and stays modified; the edits stay in memory.
    Status Save();

    // The state as it is now (after a gesture ends); its texts are what Save would write.
    const DocumentState& state() const { return current_; }
    // Writes the current form of the editable assets (as of the last finished edit) into
    // another folder beside copies of the opened folder's other files (the test drive's level
    // folder).
    Status ExportTo(const std::string& folder) const;

    // Selection -------------------------------------------------------------------------------
    const EditorSelection& selection() const { return selection_; }
    Status Select(const EditorSelection& selection);

    // Index checks, for callers that offer choices.
    int ControlPointCount() const;
    int CurveCount() const;
    int TemplateCount() const;
    int CloneCount(int prefab) const;
    int PlacementCount() const;
    bool ValidSelection(const EditorSelection& s) const;

  private:
    TerrainDocument() = default;
    template <typename T>
    Result<std::shared_ptr<T>> ReadAsset(const std::string& path);
    void LoadEditable();
    void LoadEndless();
    void AddAsset(DocumentAsset::Role role, std::string path, AnyTerrainAsset asset, bool loaded,
                  std::string error, bool edited);

    Status NeedEditable() const;
    Status NeedEndless() const;
    Status CheckPoint(int index) const;
    Status CheckPointMove(int index, Vector2 point) const;
    Status CheckCurve(int curveIndex, bool allowEnd) const;
    Status CheckTemplate(int prefab) const;
    Status CheckLiveTemplate(int prefab) const;
    Status CheckClone(int prefab, int clone) const;

    void ReseatClonesAfterStartMove();
    // Runs an edit as one undo step.
    template <typename Edit>
    Status Change(Edit edit);
    DocumentState Capture() const;
    Status Restore(const DocumentState& state);
    void PushUndo(DocumentState state);
    void ClampSelection();

    TerrainKind kind_ = TerrainKind::Editable;
    std::string folder_;
    std::string writeRoot_;  // rule files are read and written only inside it (the folder's parent)
    std::vector<std::string> leftOut_;
    std::vector<DocumentAsset> assets_;
    bool built_ = false;
    Ref<SceneObject> object_;
    Ref<EditableTerrainGenerator> editable_;
    Ref<EndlessTerrainGenerator> endless_;

    DocumentState current_;
    std::vector<DocumentState> undo_;
    std::vector<DocumentState> redo_;
    bool gesture_ = false;
    bool grouped_ = false;  // a group holds the gesture open
    DocumentState gestureBefore_;
    EditorSelection selection_;
};

const char* ControlPointModeName(ControlPointMode mode);
std::optional<ControlPointMode> ControlPointModeNamed(std::string_view name);

}  // namespace gpr
