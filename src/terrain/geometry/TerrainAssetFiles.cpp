/*
 * Converts terrain assets to and from JSON text, with one ReadFields and one WriteFields overload
 * per asset type. Loading goes from LoadFile to FromJson, which checks the type, runs ReadFields
 * and then CheckTerrainAsset, and hands out the asset only if no error was recorded. A LoadContext
 * travels through one load so that rule references share a root folder, a cache and a list of
 * messages. Saving goes through Serialise, which runs the same range check, and touches the disk
 * only once the whole text exists.
 */
#include "terrain/geometry/TerrainAssetFiles.h"

#include <filesystem>
#include <map>

#include "platform/app/Log.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/DataPath.h"
#include "terrain/geometry/TerrainLimits.h"

namespace gpr {

namespace {

// These counts bound the integers cast to enums, both on reading and on writing. kColliderCount
// has to follow TerrainDataCea::Collider: an enumerator added there with the value 2 would be
// refused until the count is 3.
constexpr int kColliderCount = 2;
constexpr int kModeCount = 3;

// PrefabRule files read during one load, by resolved path, so that references share a rule
// (and a file that fails is read once).
using RuleCache = std::map<std::string, Result<std::shared_ptr<PrefabRule>>>;

// One load: the folder references must stay in, the rules read so far, and the messages of
// referenced files that were left out.
struct LoadContext {
    std::string root;
    RuleCache rules;
    std::vector<std::string> leftOut;
};

// Holds references only, so it must not outlive the FromJson call that builds it. file is the
// asset being read, which is the starting folder for its relative references, while load is shared
// with the rules read on its behalf.
struct ReadContext {
    const std::string& file;
    LoadContext& load;
};

// Largest file of each asset type: the lists of a spline or a clone pool may be long, the
// other assets are a few lines.
template <TerrainAsset T>
constexpr size_t MaxFileBytes() {
    // The smaller limit is 256 * 1024 = 262144 bytes. LoadFile, LoadAny and Parse all take their
    // limit from here, so a type accepts the same size whichever way it is read.
    if constexpr (std::same_as<T, SplineData> || std::same_as<T, PrefabPoolData>)
        return kMaxDataFileBytes;
    else
        return size_t{256} << 10;
}

// The element as a JSON object, or nullptr after recording the problem.
const AssetJson* ElementObject(AssetErrors& errors, const AssetJson& element,
                               const std::string& path) {
    if (!element.is_object()) {
        errors.Fail(path, "expected an object, found " + Found(element));
        return nullptr;
    }
    return &element;
}

// Runs read(reader, index) for every element of the array member name (which must be an array
// of objects); returns false when the member is null and allowNull.
template <typename ReadElement>
bool ReadRecords(FieldReader& parent, std::string_view name, bool allowNull,
                 ReadElement readElement) {
    // isNull separates an allowed JSON null from the other cases without an array. Only the null
    // returns false, which lets a caller leave its list pointer null instead of storing an empty
    // list.
    bool isNull = false;
    const AssetJson* array = parent.Array(name, allowNull, isNull);
    if (array == nullptr)
        return !isNull;
    std::string path = parent.Path(name);
    // The errors object is shared by the whole file, so a problem inside one element, however
    // deeply nested, ends the loop. The elements read so far are dropped with the asset in
    // FromJson.
    for (size_t i = 0; i < array->size() && !parent.errors().failed(); ++i) {
        std::string elementPath = ElementPath(path, i);
        const AssetJson* object = ElementObject(parent.errors(), (*array)[i], elementPath);
        if (object == nullptr)
            break;
        FieldReader reader(parent.errors(), *object, elementPath);
        readElement(reader);
    }
    return true;
}

// If there is no object to read, side keeps its default values.
void ReadSide(FieldReader& parent, std::string_view name, TerrainSide& side) {
    const AssetJson* object = parent.Object(name);
    if (object == nullptr)
        return;
    FieldReader r(parent.errors(), *object, parent.Path(name));
    r.Bool("enabled", side.enabled);
    r.Ref("material", side.material);
    // Has to follow the reads above: it collects the members that no read has asked for, so a
    // field read after it would also be kept as an extra and written twice.
    side.extraFields = r.Unread();
}

// Works like ReadSide, with the two sizes added; the extras are again collected last.
void ReadCap(FieldReader& parent, std::string_view name, Cap& cap) {
    const AssetJson* object = parent.Object(name);
    if (object == nullptr)
        return;
    FieldReader r(parent.errors(), *object, parent.Path(name));
    r.Bool("enabled", cap.enabled);
    r.Float("width", cap.width);
    r.Float("height", cap.height);
    r.Ref("material", cap.material);
    cap.extraFields = r.Unread();
}

// FromJson picks among the ReadFields overloads by the asset's type. The context parameter is
// unnamed in those that follow no references. Range checks on the numbers are left to
// CheckTerrainAsset, which runs afterwards.
void ReadFields(FieldReader& r, TerrainDataCea& t, ReadContext&) {
    r.Float("segmentsLength", t.segmentsLength);
    r.Float("width", t.width);
    r.Float("height", t.height);
    r.Bool("flatBotttom", t.flatBotttom);
    ReadSide(r, "front", t.front);
    ReadSide(r, "back", t.back);
    ReadSide(r, "left", t.left);
    ReadSide(r, "right", t.right);
    ReadSide(r, "top", t.top);
    ReadSide(r, "bottom", t.bottom);
    // Read into a plain integer first, so t.collider changes only when EnumIndex accepts the
    // value.
    int32_t collider = 0;
    if (r.EnumIndex("collider", kColliderCount, collider))
        t.collider = static_cast<TerrainDataCea::Collider>(collider);
    r.Ref("physicMaterial", t.physicMaterial);
    r.Ref("physicMaterial2D", t.physicMaterial2D);
    ReadCap(r, "cap", t.cap);
}

// Both lists may be null in the file, in which case the pointer in s stays null. That is a
// different state from an empty list, and WriteFields keeps the two apart.
void ReadFields(FieldReader& r, SplineData& s, ReadContext&) {
    bool isNull = false;
    if (const AssetJson* points = r.Array("controlPoints", true, isNull)) {
        // The list is created at its full size and filled by index. A rejected point ends the loop
        // and leaves the rest at their defaults.
        auto list = std::make_shared<std::vector<Vector3>>(points->size());
        std::string path = r.Path("controlPoints");
        for (size_t i = 0; i < points->size(); ++i) {
            if (!ReadVector3(r.errors(), (*points)[i], ElementPath(path, i), (*list)[i]))
                break;
        }
        s.controlPoints = std::move(list);
    }
    if (const AssetJson* modes = r.Array("controlPointModes", true, isNull)) {
        auto list = std::make_shared<std::vector<ControlPointMode>>(modes->size());
        std::string path = r.Path("controlPointModes");
        for (size_t i = 0; i < modes->size(); ++i) {
            int32_t v = 0;
            std::string elementPath = ElementPath(path, i);
            if (!ReadInt(r.errors(), (*modes)[i], elementPath, v))
                break;
            // Checked before the cast so that no mode outside the known values gets into the list.
            // With kModeCount at 3, the value 2 passes and 3 fails the load, with the element's
            // path in the message.
            if (v < 0 || v >= kModeCount) {
                r.errors().Fail(elementPath, "value " + std::to_string(v) + " is not one of 0 to " +
                                                 std::to_string(kModeCount - 1));
                break;
            }
            (*list)[i] = static_cast<ControlPointMode>(v);
        }
        s.controlPointModes = std::move(list);
    }
}

void ReadFields(FieldReader& r, NoiseData& n, ReadContext&) {
    r.Int("seed", n.seed);
    r.Float("frequency", n.frequency);
    r.Float("amplitude", n.amplitude);
}

// A rule refers to no other asset, so loading one from inside a pool's load goes no deeper and
// never touches the rule cache itself.
void ReadFields(FieldReader& r, PrefabRule& p, ReadContext&) {
    r.Float("minRepeatDistance", p.minRepeatDistance);
    r.Float("maxRepeatDistance", p.maxRepeatDistance);
    r.Float("minOffset", p.minOffset);
    r.Float("maxOffset", p.maxOffset);
    r.Float("minPositionZ", p.minPositionZ);
    r.Float("maxPositionZ", p.maxPositionZ);
    r.Bool("groupEnabled", p.groupEnabled);
    r.Int("minGroupSize", p.minGroupSize);
    r.Int("maxGroupSize", p.maxGroupSize);
    r.Float("groupSpacing", p.groupSpacing);
}

// Two nested ReadRecords calls build the pool in place: the outer one adds a prefab, the inner one
// adds clones to that prefab. Neither list may be null, unlike the list of an endless pool.
void ReadFields(FieldReader& r, PrefabPoolData& pool, ReadContext&) {
    ReadRecords(r, "prefabsData", false, [&](FieldReader& er) {
        // The reference stays valid while this element is read, because the inner loop grows
        // prefab.clonesData and not pool.prefabsData. Adding to prefabsData in here could move the
        // prefab and leave the reference dangling.
        PrefabData& prefab = pool.prefabsData.emplace_back();
        er.Ref("prefabToClone", prefab.prefabToClone);
        ReadRecords(er, "clonesData", false, [&](FieldReader& cr) {
            CloneData& clone = prefab.clonesData.emplace_back();
            cr.Vector("position", clone.position);
            cr.Rotation("rotation", clone.rotation);
            cr.Vector("scale", clone.scale);
            cr.Float("offset", clone.offset);
            clone.extraFields = cr.Unread();
        });
        prefab.extraFields = er.Unread();
    });
}

// Declared ahead of its body because the two depend on each other: the overload below calls it,
// and it calls LoadFile, which reaches the ReadFields overloads through FromJson.
std::shared_ptr<PrefabRule> ReadRuleReference(FieldReader& r, std::string_view name,
                                              ReadContext& ctx);

void ReadFields(FieldReader& r, EndlessPrefabPoolData& pool, ReadContext& ctx) {
    // Filled separately and attached only if the member is not null, so a null in the file leaves
    // endlessPrefabsData as the new asset had it, while an empty array gives an empty list.
    auto list = std::make_shared<std::vector<EndlessPrefabData>>();
    if (ReadRecords(r, "endlessPrefabsData", true, [&](FieldReader& er) {
            EndlessPrefabData& entry = list->emplace_back();
            er.Ref("prefabToClone", entry.prefabToClone);
            // May be null, either because the entry names no rule or because the rule was left
            // out. Neither case fails the pool.
            entry.prefabRule = ReadRuleReference(er, "prefabRule", ctx);
            entry.extraFields = er.Unread();
        }))
        pool.endlessPrefabsData = std::move(list);
}

template <TerrainAsset T>
Result<std::shared_ptr<T>> FromJson(const std::string& path, const AssetJson& json,
                                    LoadContext& load) {
    // Collects the problems of this file alone. A rule read along the way gets its own AssetErrors
    // in its own FromJson call, which is why a bad rule does not fail the pool that refers to it.
    AssetErrors errors(path);
    FieldReader top(errors, json, "");
    std::string type;
    // A wrong type stops the load before ReadFields, so the message is about the type and not
    // about fields that another type would not have.
    if (top.String("type", type) && type != TerrainAssetFiles::TypeName<T>()) {
        errors.Fail("type", "expected \"" + std::string(TerrainAssetFiles::TypeName<T>()) +
                                "\", found \"" + type + "\"");
    }
    auto asset = std::make_shared<T>();
    ReadContext ctx{path, load};
    if (!errors.failed())
        ReadFields(top, *asset, ctx);
    // The range check runs only on an asset whose fields were all read, so it does not judge
    // defaults left behind by a failed read.
    if (!errors.failed()) {
        if (std::optional<FieldProblem> problem = CheckTerrainAsset(*asset))
            errors.Fail(problem->field, problem->problem);
    }
    if (errors.failed())
        return Result<std::shared_ptr<T>>::Fail(errors.message());
    // Taken after "type" and the asset's own fields have been read, so what remains is the unknown
    // members that Serialise writes back.
    asset->extraFields = top.Unread();
    // For a rule reached through a reference this is the resolved path. WriteFields for the
    // endless pool later needs it to write the reference again.
    asset->assetPath = path;
    return asset;
}

// Reads and parses under the size limit of T, then lets FromJson do the rest. Load uses it for the
// main asset and ReadRuleReference for each rule, both with the same LoadContext.
template <TerrainAsset T>
Result<std::shared_ptr<T>> LoadFile(const std::string& path, LoadContext& load) {
    Result<AssetJson> json = ReadAssetJson(path, MaxFileBytes<T>());
    if (!json)
        return Result<std::shared_ptr<T>>::Fail(json.error());
    return FromJson<T>(path, json.value(), load);
}

// A reference that cannot be used leaves its entry without a rule; the rest of the pool loads.
std::shared_ptr<PrefabRule> ReadRuleReference(FieldReader& r, std::string_view name,
                                              ReadContext& ctx) {
    AssetRef reference;
    // An entry without a usable reference value simply has no rule, so nothing is added to leftOut
    // here.
    if (!r.Ref(name, reference) || reference.empty())
        return nullptr;
    // Adds to the load's message list and not to the reader's errors, since an entry in errors
    // would fail the whole pool.
    auto leaveOut = [&](const std::string& why) {
        ctx.load.leftOut.push_back(ctx.file + ": " + r.Path(name) + ": " + why +
                                   "; this entry places nothing");
    };
    // References are relative to the folder of the referring file, while root sets how far they
    // may reach. For a pool in levels/a with root levels, the folder is levels/a and the limit is
    // levels.
    std::string folder = std::filesystem::path(ctx.file).parent_path().string();
    Result<std::string> resolved = ResolveDataPath(ctx.load.root, folder, reference.name);
    if (!resolved) {
        leaveOut(resolved.error());
        return nullptr;
    }
    // The key is the resolved path, not the name as written, so two spellings that resolve to the
    // same path find the same entry.
    auto cached = ctx.load.rules.find(resolved.value());
    if (cached == ctx.load.rules.end()) {
        // Failures are stored as well as rules. Ten entries naming one broken file cause one read,
        // yet each still gets its own message below.
        cached = ctx.load.rules
                     .emplace(resolved.value(), LoadFile<PrefabRule>(resolved.value(), ctx.load))
                     .first;
    }
    if (!cached->second) {
        leaveOut("cannot load rule \"" + reference.name + "\": " + cached->second.error());
        return nullptr;
    }
    // Entries naming the same file receive the same object, so an edit to the rule through one
    // entry shows in the others.
    return cached->second.value();
}

// The folder references of path may reach: root, or path's own folder when root is empty.
std::string RootFor(const std::string& path, const std::string& root) {
    if (!root.empty())
        return root;
    // For levels/pool.json this gives levels; for a bare pool.json the parent is empty and the
    // current folder is used.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Hands the messages of what was left out to the caller, or logs them.
void Report(const LoadContext& load, std::vector<std::string>* leftOut) {
    // Called only after a load has succeeded. When the asset itself fails, the messages about its
    // rules are dropped and the caller gets just the error. Messages are appended, so a list
    // passed to several loads gathers them all.
    for (const std::string& message : load.leftOut) {
        if (leftOut != nullptr)
            leftOut->push_back(message);
        else
            Log::Error(message);
    }
}

// ---- writing ----

void WriteSide(FieldWriter& parent, std::string_view name, const TerrainSide& side) {
    // Uses the parent's errors, so a problem in the nested object makes Serialise refuse the whole
    // asset.
    FieldWriter w(parent.errors(), parent.Path(name));
    w.Bool("enabled", side.enabled);
    w.Ref("material", side.material);
    // Extras go in last, after the known fields, which keeps the declared order in the file.
    w.Extra(side.extraFields);
    parent.Set(name, w.Take());
}

// Applies on writing the same range that reading applies. An invalid value is still passed on to
// w.Int, but the recorded error makes Serialise return a failure, so that text is never handed
// out.
void WriteEnum(FieldWriter& w, std::string_view name, int32_t value, int count) {
    if (value < 0 || value >= count) {
        w.errors().Fail(w.Path(name), "value " + std::to_string(value) + " is not one of 0 to " +
                                          std::to_string(count - 1));
    }
    w.Int(name, value);
}

// The names and their order make up the file format. They must match the ReadFields overload for
// the same type, including the spelling flatBotttom, or saved files stop loading.
void WriteFields(FieldWriter& w, const TerrainDataCea& t, const std::string&) {
    w.Float("segmentsLength", t.segmentsLength);
    w.Float("width", t.width);
    w.Float("height", t.height);
    w.Bool("flatBotttom", t.flatBotttom);
    WriteSide(w, "front", t.front);
    WriteSide(w, "back", t.back);
    WriteSide(w, "left", t.left);
    WriteSide(w, "right", t.right);
    WriteSide(w, "top", t.top);
    WriteSide(w, "bottom", t.bottom);
    WriteEnum(w, "collider", static_cast<int32_t>(t.collider), kColliderCount);
    w.Ref("physicMaterial", t.physicMaterial);
    w.Ref("physicMaterial2D", t.physicMaterial2D);
    // The cap is written inline because it is the only object of its kind; the steps are those of
    // WriteSide plus width and height.
    FieldWriter cap(w.errors(), w.Path("cap"));
    cap.Bool("enabled", t.cap.enabled);
    cap.Float("width", t.cap.width);
    cap.Float("height", t.cap.height);
    cap.Ref("material", t.cap.material);
    cap.Extra(t.cap.extraFields);
    w.Set("cap", cap.Take());
}

void WriteFields(FieldWriter& w, const SplineData& s, const std::string&) {
    // A missing list is written as an explicit null and an empty one as an empty array, so that
    // both come back as they were.
    if (s.controlPoints) {
        AssetJson points = AssetJson::array();
        std::string path = w.Path("controlPoints");
        for (size_t i = 0; i < s.controlPoints->size(); ++i)
            points.push_back(WriteVector3(w.errors(), ElementPath(path, i), (*s.controlPoints)[i]));
        w.Set("controlPoints", std::move(points));
    } else {
        w.Null("controlPoints");
    }
    if (s.controlPointModes) {
        AssetJson modes = AssetJson::array();
        std::string path = w.Path("controlPointModes");
        for (size_t i = 0; i < s.controlPointModes->size(); ++i) {
            // Same limit as in reading. The loop carries on after a bad value, but the recorded
            // error keeps Serialise from returning the text.
            auto v = static_cast<int32_t>((*s.controlPointModes)[i]);
            if (v < 0 || v >= kModeCount)
                w.errors().Fail(ElementPath(path, i),
                                "value " + std::to_string(v) + " is not one of 0 to 2");
            modes.push_back(static_cast<int64_t>(v));
        }
        w.Set("controlPointModes", std::move(modes));
    } else {
        w.Null("controlPointModes");
    }
}

void WriteFields(FieldWriter& w, const NoiseData& n, const std::string&) {
    w.Int("seed", n.seed);
    w.Float("frequency", n.frequency);
    w.Float("amplitude", n.amplitude);
}

// The counterpart of the rule's ReadFields: a field added to one has to be added to the other.
void WriteFields(FieldWriter& w, const PrefabRule& p, const std::string&) {
    w.Float("minRepeatDistance", p.minRepeatDistance);
    w.Float("maxRepeatDistance", p.maxRepeatDistance);
    w.Float("minOffset", p.minOffset);
    w.Float("maxOffset", p.maxOffset);
    w.Float("minPositionZ", p.minPositionZ);
    w.Float("maxPositionZ", p.maxPositionZ);
    w.Bool("groupEnabled", p.groupEnabled);
    w.Int("minGroupSize", p.minGroupSize);
    w.Int("maxGroupSize", p.maxGroupSize);
    w.Float("groupSpacing", p.groupSpacing);
}

// Builds the JSON from the inside out: the clones of a prefab are finished and moved into it
// before the prefab is moved into the outer array. The element writers share w's errors, so one
// bad clone refuses the whole save.
void WriteFields(FieldWriter& w, const PrefabPoolData& pool, const std::string&) {
    AssetJson prefabs = AssetJson::array();
    std::string prefabsPath = w.Path("prefabsData");
    for (size_t i = 0; i < pool.prefabsData.size(); ++i) {
        const PrefabData& prefab = pool.prefabsData[i];
        FieldWriter pw(w.errors(), ElementPath(prefabsPath, i));
        pw.Ref("prefabToClone", prefab.prefabToClone);
        AssetJson clones = AssetJson::array();
        std::string clonesPath = pw.Path("clonesData");
        for (size_t j = 0; j < prefab.clonesData.size(); ++j) {
            const CloneData& clone = prefab.clonesData[j];
            FieldWriter cw(w.errors(), ElementPath(clonesPath, j));
            cw.Vector("position", clone.position);
            cw.Rotation("rotation", clone.rotation);
            cw.Vector("scale", clone.scale);
            cw.Float("offset", clone.offset);
            cw.Extra(clone.extraFields);
            clones.push_back(cw.Take());
        }
        // Set before the extras so that the known members of a prefab stay together in front of
        // the unknown ones.
        pw.Set("clonesData", std::move(clones));
        pw.Extra(prefab.extraFields);
        prefabs.push_back(pw.Take());
    }
    w.Set("prefabsData", std::move(prefabs));
}

// The only overload that uses the file parameter, because rule references are written relative to
// the file being saved.
void WriteFields(FieldWriter& w, const EndlessPrefabPoolData& pool, const std::string& file) {
    if (!pool.endlessPrefabsData) {
        w.Null("endlessPrefabsData");
        return;
    }
    AssetJson entries = AssetJson::array();
    std::string path = w.Path("endlessPrefabsData");
    for (size_t i = 0; i < pool.endlessPrefabsData->size(); ++i) {
        const EndlessPrefabData& entry = (*pool.endlessPrefabsData)[i];
        FieldWriter ew(w.errors(), ElementPath(path, i));
        ew.Ref("prefabToClone", entry.prefabToClone);
        if (!entry.prefabRule) {
            ew.Null("prefabRule");
        } else if (entry.prefabRule->assetPath.empty()) {
            // A rule built in memory has an empty assetPath until it is saved, so there is nothing
            // to point at. Recording an error refuses the save, where writing null would silently
            // lose the rule.
            w.errors().Fail(ew.Path("prefabRule"),
                            "the rule has no file to refer to; save the rule first");
        } else {
            // Computed from the target file and not from the pool's current assetPath, so saving a
            // pool into another folder yields references that fit the new place. The rule files
            // themselves are not written here.
            ew.String("prefabRule", RelativeAssetPath(file, entry.prefabRule->assetPath));
        }
        ew.Extra(entry.extraFields);
        entries.push_back(ew.Take());
    }
    w.Set("endlessPrefabsData", std::move(entries));
}

}  // namespace

// The cache lives in the LoadContext and so lasts for one call: two separate loads of pools that
// name the same file get separate rule objects.
template <TerrainAsset T>
Result<std::shared_ptr<T>> TerrainAssetFiles::Load(const std::string& path, const std::string& root,
                                                   std::vector<std::string>* leftOut) {
    LoadContext load{RootFor(path, root), {}, {}};
    Result<std::shared_ptr<T>> asset = LoadFile<T>(path, load);
    if (asset)
        Report(load, leftOut);
    return asset;
}

Result<AnyTerrainAsset> TerrainAssetFiles::LoadAny(const std::string& path, const std::string& root,
                                                   std::vector<std::string>* leftOut) {
    using R = Result<AnyTerrainAsset>;
    // The type is not known until the file has been parsed, so this first read cannot use the
    // limit of a particular type. The lambda below applies it afterwards.
    Result<AssetJson> json = ReadAssetJson(path);
    if (!json)
        return R::Fail(json.error());
    // Checked by hand because there is no FieldReader yet, and the type has to be known before
    // FromJson can be chosen.
    auto typeIt = json.value().find("type");
    if (typeIt == json.value().end())
        return R::Fail(path + ": type: field is missing");
    if (!typeIt->is_string())
        return R::Fail(path + ": type: expected a string, found " + Found(*typeIt));
    std::string type = typeIt->get<std::string>();
    LoadContext load{RootFor(path, root), {}, {}};
    // Turns the type found at run time into a template argument. The empty shared_ptr passed in
    // only carries the type and is never dereferenced. FromJson reuses the JSON already parsed, so
    // the asset's content is not parsed a second time.
    auto as = [&](auto tag) -> R {
        using T = typename decltype(tag)::element_type;
        // The same size limit as Load<T>.
        if (Status small = CheckDataFile(path, MaxFileBytes<T>()); !small)
            return R::Fail(small.error());
        Result<std::shared_ptr<T>> asset = FromJson<T>(path, json.value(), load);
        if (!asset)
            return R::Fail(asset.error());
        Report(load, leftOut);
        return AnyTerrainAsset(std::move(asset).value());
    };
    // One branch per alternative of AnyTerrainAsset. A type missing from this chain would load
    // through Load but be reported as unknown here.
    if (type == TypeName<TerrainDataCea>())
        return as(std::shared_ptr<TerrainDataCea>());
    if (type == TypeName<SplineData>())
        return as(std::shared_ptr<SplineData>());
    if (type == TypeName<NoiseData>())
        return as(std::shared_ptr<NoiseData>());
    if (type == TypeName<PrefabRule>())
        return as(std::shared_ptr<PrefabRule>());
    if (type == TypeName<PrefabPoolData>())
        return as(std::shared_ptr<PrefabPoolData>());
    if (type == TypeName<EndlessPrefabPoolData>())
        return as(std::shared_ptr<EndlessPrefabPoolData>());
    return R::Fail(path + ": type: unknown asset type \"" + type +
                   "\" (expected TerrainDataCea, SplineData, NoiseData, PrefabRule, "
                   "PrefabPoolData or EndlessPrefabPoolData)");
}

template <TerrainAsset T>
Result<std::string> TerrainAssetFiles::Serialise(const T& asset, const std::string& path) {
    // path is used for messages and for relative rule references; nothing is read from it or
    // written to it.
    AssetErrors errors(path);
    FieldWriter w(errors, "");
    // Comes first so that "type" leads the file. FromJson and LoadAny both depend on this member
    // being there.
    w.String("type", TypeName<T>());
    WriteFields(w, asset, path);
    // A file that could not be loaded again is not written.
    if (std::optional<FieldProblem> problem = CheckTerrainAsset(asset))
        errors.Fail(problem->field, problem->problem);
    w.Extra(asset.extraFields);
    // Looked at once, after both the writers and the range check have had their say, so a problem
    // from either refuses the text.
    if (errors.failed())
        return Result<std::string>::Fail(errors.message());
    return AssetJsonText(path, w.Take());
}

template <TerrainAsset T>
Result<std::shared_ptr<T>> TerrainAssetFiles::Parse(const std::string& path,
                                                    std::string_view text) {
    // The same size limit as Load<T>.
    if (text.size() > MaxFileBytes<T>()) {
        // The text is measured before it is parsed, so an oversized one costs no parsing.
        return Result<std::shared_ptr<T>>::Fail(path + ": file is " + std::to_string(text.size()) +
                                                " bytes, more than the limit of " +
                                                std::to_string(MaxFileBytes<T>()));
    }
    Result<AssetJson> json = ParseAssetJson(path, text);
    if (!json)
        return Result<std::shared_ptr<T>>::Fail(json.error());
    // With no root given, references may reach only the folder of path and what lies below it.
    // Rule files are still read from disk, although the asset itself comes from text.
    LoadContext load{RootFor(path, {}), {}, {}};
    Result<std::shared_ptr<T>> asset = FromJson<T>(path, json.value(), load);
    // There is no list parameter here, so messages about rules left out go to the error log.
    if (asset)
        Report(load, nullptr);
    return asset;
}

template <TerrainAsset T>
Status TerrainAssetFiles::Save(T& asset, const std::string& path) {
    // The complete text is made first. If the asset is refused, the existing file has not been
    // touched.
    Result<std::string> text = Serialise(asset, path);
    if (!text)
        return Status::Fail(text.error());
    Status written = WriteFileAtomic(path, text.value());
    if (!written)
        return written;
    // Changed only after the write has succeeded, so a failed save to a new path leaves the asset
    // tied to its old file.
    asset.assetPath = path;
    return Status::Ok();
}

template <TerrainAsset T>
Status TerrainAssetFiles::Save(T& asset) {
    // An asset built in memory has no path until it is saved with one or loaded from a file.
    if (asset.assetPath.empty())
        return Status::Fail("cannot save a " + std::string(TypeName<T>()) +
                            " that has no file: give it a path");
    // The path argument refers to the asset's own member, so the final assignment in the other
    // overload assigns the string to itself, which is harmless.
    return Save(asset, asset.assetPath);
}

// The template bodies are in a .cpp file, so other files can link only against the instantiations
// listed here. A new asset type needs a line below, and also an entry in the TerrainAsset concept,
// in AnyTerrainAsset, in TypeName and in LoadAny, along with its ReadFields, WriteFields and
// CheckTerrainAsset.
#define GPR_TERRAIN_ASSET_FILES(T)                                                              \
    template Result<std::shared_ptr<T>> TerrainAssetFiles::Load<T>(                             \
        const std::string&, const std::string&, std::vector<std::string>*);                     \
    template Status TerrainAssetFiles::Save<T>(T&, const std::string&);                         \
    template Status TerrainAssetFiles::Save<T>(T&);                                             \
    template Result<std::string> TerrainAssetFiles::Serialise<T>(const T&, const std::string&); \
    template Result<std::shared_ptr<T>> TerrainAssetFiles::Parse<T>(const std::string&,         \
                                                                    std::string_view);

// These lines come after the member definitions because an explicit instantiation needs the
// template bodies to be visible.
GPR_TERRAIN_ASSET_FILES(TerrainDataCea)
GPR_TERRAIN_ASSET_FILES(SplineData)
GPR_TERRAIN_ASSET_FILES(NoiseData)
GPR_TERRAIN_ASSET_FILES(PrefabRule)
GPR_TERRAIN_ASSET_FILES(PrefabPoolData)
GPR_TERRAIN_ASSET_FILES(EndlessPrefabPoolData)

#undef GPR_TERRAIN_ASSET_FILES

}  // namespace gpr
