/*
 * Turns terrain data assets into JSON text and back, with checks in both directions. A load passes
 * size-limited JSON to FromJson, which confirms the type name, runs the Fields list of that type,
 * applies CheckTerrainAsset and then hands out the asset. A save runs the same Fields list with a
 * FieldWriter and touches the disk once the whole text exists. Problems gather in an AssetErrors,
 * so helpers may carry on after a failure and the half-made result is dropped at the end. One
 * LoadContext accompanies a load, so that pool entries naming the same rule file share one rule.
 */
#include "terrain/geometry/TerrainAssetFiles.h"

#include <filesystem>
#include <map>

#include "platform/assets/AssetFile.h"
#include "platform/assets/AssetJson.h"
#include "platform/assets/DataPath.h"
#include "platform/base/Log.h"
#include "terrain/geometry/PrefabRuleFields.h"
#include "terrain/geometry/TerrainLimits.h"

namespace gpr {

namespace {

// Collider indices 0 and 1 are accepted, in reading and in writing; an enumerator added to that
// type is refused until this count grows.
constexpr int kColliderCount = 2;
// Used by both directions of ModeElement, so modes 0, 1 and 2 pass while 3 or -1 fails.
constexpr int kModeCount = 3;

// PrefabRule files read during one load, by resolved path, so that references share a rule
// (and a file that fails is read once).
using RuleCache = std::map<std::string, Result<std::shared_ptr<PrefabRule>>>;

// One load: the folder references must stay in, the rules read so far, and the messages of
// referenced files that were left out.
struct LoadContext {
    // Filled by RootFor, so it is not empty even when the caller gave no root.
    std::string root;
    // Holds failed results as well as loaded rules, and ends with the load: loading a pool twice
    // gives two separate sets of rule objects.
    RuleCache rules;
    // Gathered here instead of being logged at once, because Report runs only if the asset itself
    // loads.
    std::vector<std::string> leftOut;
};

// The file being read or written; load is null while writing.
struct FileContext {
    // A reference, so the path must outlive this context. Rule references are read and written
    // relative to this file.
    const std::string& file;
    // Dereferenced by ReadRuleReference alone; code on the writing side must not touch it.
    LoadContext* load;
};

// Largest file of each asset type: the lists of a spline or a clone pool may be long, the
// other assets are a few lines.
template <TerrainAsset T>
constexpr size_t MaxFileBytes() {
    // Spline and clone pool files get the large limit; the other types, endless pools included,
    // stop at 256 * 1024 = 262144 bytes.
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
    bool isNull = false;
    const AssetJson* array = parent.Array(name, allowNull, isNull);
    // Two cases end here. An accepted null returns false, so the caller keeps its null list; a
    // recorded error returns true with no element read, and FromJson then discards the asset.
    if (array == nullptr)
        return !isNull;
    std::string path = parent.Path(name);
    // readElement returns nothing and reports through the error record, so the loop condition
    // looks there: a bad element 2 ends the loop before element 3.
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

// ---- the fields of each asset type ----
//
// One list per type serves both ways: Fields(FieldReader&, T&) reads a file into an asset,
// Fields(FieldWriter&, const T&) writes an asset out. The helpers below come in such pairs.

template <typename T, typename U>
concept Either = std::same_as<std::remove_const_t<T>, U>;

// A value member.
void Value(FieldReader& r, std::string_view name, float& v) {
    r.Float(name, v);
}
void Value(FieldReader& r, std::string_view name, int32_t& v) {
    // The overloads let the PrefabRule table choose Float, Int or Bool from the C++ type of the
    // member.
    r.Int(name, v);
}
void Value(FieldReader& r, std::string_view name, bool& v) {
    r.Bool(name, v);
}
// Taken by value, so members of a const rule are accepted; the reader overloads need a reference
// to fill.
void Value(FieldWriter& w, std::string_view name, float v) {
    w.Float(name, v);
}
void Value(FieldWriter& w, std::string_view name, int32_t v) {
    w.Int(name, v);
}
void Value(FieldWriter& w, std::string_view name, bool v) {
    w.Bool(name, v);
}

// An enumeration stored as its index, 0 to count - 1.
template <typename E>
void Enum(FieldReader& r, std::string_view name, E& value, int count) {
    int32_t v = 0;
    // A refused index leaves value at the default its asset was built with.
    if (r.EnumIndex(name, count, v))
        value = static_cast<E>(v);
}
template <typename E>
void Enum(FieldWriter& w, std::string_view name, E value, int count) {
    const auto v = static_cast<int32_t>(value);
    // An enum variable can hold a number outside its enumerators, so the range is tested on the
    // way out as well. With count 2, the value 2 is reported as not one of 0 to 1; the write below
    // still runs, and Serialise drops the text.
    if (v < 0 || v >= count) {
        w.errors().Fail(w.Path(name), "value " + std::to_string(v) + " is not one of 0 to " +
                                          std::to_string(count - 1));
    }
    w.Int(name, v);
}

// An object member through fields(io, value); its unknown members are kept.
template <typename Value, typename ObjectFields>
void Nested(FieldReader& parent, std::string_view name, Value& value, ObjectFields fields) {
    const AssetJson* object = parent.Object(name);
    if (object == nullptr)
        return;
    FieldReader r(parent.errors(), *object, parent.Path(name));
    fields(r, value);
    // Must follow fields: Unread collects the members no call has asked for, so taking it earlier
    // would put known members among the extras.
    value.extraFields = r.Unread();
}
template <typename Value, typename ObjectFields>
void Nested(FieldWriter& parent, std::string_view name, const Value& value, ObjectFields fields) {
    FieldWriter w(parent.errors(), parent.Path(name));
    fields(w, value);
    w.Extra(value.extraFields);
    parent.Set(name, w.Take());
}

// A list of objects, each through fields(io, element), each keeping its unknown members.
template <typename Element, typename ElementFields>
void Records(FieldReader& r, std::string_view name, std::vector<Element>& list,
             ElementFields fields) {
    ReadRecords(r, name, false, [&](FieldReader& er) {
        // e refers into the vector and holds only until the next emplace_back, so the element is
        // finished, extras included, within this call. Elements are appended, so the list is
        // expected to start empty.
        Element& e = list.emplace_back();
        fields(er, e);
        e.extraFields = er.Unread();
    });
}
template <typename Element, typename ElementFields>
AssetJson RecordsJson(FieldWriter& w, std::string_view name, const std::vector<Element>& list,
                      ElementFields fields) {
    // Built apart from setting the member, so that the plain and the nullable Records overloads
    // can share this loop.
    AssetJson array = AssetJson::array();
    std::string path = w.Path(name);
    for (size_t i = 0; i < list.size(); ++i) {
        FieldWriter ew(w.errors(), ElementPath(path, i));
        fields(ew, list[i]);
        ew.Extra(list[i].extraFields);
        array.push_back(ew.Take());
    }
    return array;
}
template <typename Element, typename ElementFields>
void Records(FieldWriter& w, std::string_view name, const std::vector<Element>& list,
             ElementFields fields) {
    w.Set(name, RecordsJson(w, name, list, fields));
}
// The same for a list that may be null (and stays null).
template <typename Element, typename ElementFields>
void Records(FieldReader& r, std::string_view name, std::shared_ptr<std::vector<Element>>& list,
             ElementFields fields) {
    // Filled aside and moved into list only when ReadRecords returns true. JSON null therefore
    // leaves the pointer null, while [] gives a pointer to an empty vector, and the writer below
    // keeps that difference.
    auto read = std::make_shared<std::vector<Element>>();
    if (ReadRecords(r, name, true, [&](FieldReader& er) {
            Element& e = read->emplace_back();
            fields(er, e);
            e.extraFields = er.Unread();
        }))
        list = std::move(read);
}
template <typename Element, typename ElementFields>
void Records(FieldWriter& w, std::string_view name,
             const std::shared_ptr<std::vector<Element>>& list, ElementFields fields) {
    if (!list)
        w.Null(name);
    else
        w.Set(name, RecordsJson(w, name, *list, fields));
}

// A list of plain values that may be null (and stays null), each element through
// element.Read(errors, json, path, value) and element.Write(errors, path, value).
template <typename T, typename Element>
void List(FieldReader& r, std::string_view name, std::shared_ptr<std::vector<T>>& list,
          Element element) {
    bool isNull = false;
    const AssetJson* array = r.Array(name, true, isNull);
    // Either the member is null and list stays as it was, or an error has been recorded.
    if (array == nullptr)
        return;
    // Sized in advance and filled by index. A break at element 2 of 5 leaves elements 3 and 4 at
    // their defaults; the recorded error keeps such a list from leaving FromJson.
    auto read = std::make_shared<std::vector<T>>(array->size());
    std::string path = r.Path(name);
    for (size_t i = 0; i < array->size(); ++i) {
        if (!element.Read(r.errors(), (*array)[i], ElementPath(path, i), (*read)[i]))
            break;
    }
    list = std::move(read);
}
template <typename T, typename Element>
void List(FieldWriter& w, std::string_view name, const std::shared_ptr<std::vector<T>>& list,
          Element element) {
    if (!list) {
        w.Null(name);
        return;
    }
    AssetJson array = AssetJson::array();
    std::string path = w.Path(name);
    for (size_t i = 0; i < list->size(); ++i)
        array.push_back(element.Write(w.errors(), ElementPath(path, i), (*list)[i]));
    w.Set(name, std::move(array));
}

// Gives the shared vector functions the Read and Write shape that List calls.
struct PointElement {
    bool Read(AssetErrors& errors, const AssetJson& json, const std::string& path,
              Vector3& out) const {
        return ReadVector3(errors, json, path, out);
    }
    AssetJson Write(AssetErrors& errors, const std::string& path, const Vector3& v) const {
        return WriteVector3(errors, path, v);
    }
};

// Modes are bare integers in an array, not named members of an object, so the Enum helpers do not
// fit and the range test is made here, with one message for both directions.
struct ModeElement {
    static std::string NotAMode(int32_t v) {
        return "value " + std::to_string(v) + " is not one of 0 to " +
               std::to_string(kModeCount - 1);
    }
    bool Read(AssetErrors& errors, const AssetJson& json, const std::string& path,
              ControlPointMode& out) const {
        int32_t v = 0;
        if (!ReadInt(errors, json, path, v))
            return false;
        // Tested before the cast, so a number outside the known modes does not enter the list.
        if (v < 0 || v >= kModeCount) {
            errors.Fail(path, NotAMode(v));
            return false;
        }
        out = static_cast<ControlPointMode>(v);
        return true;
    }
    AssetJson Write(AssetErrors& errors, const std::string& path, ControlPointMode mode) const {
        auto v = static_cast<int32_t>(mode);
        // The problem is recorded and the number still returned, since List needs a value for each
        // element; Serialise then refuses the text.
        if (v < 0 || v >= kModeCount)
            errors.Fail(path, NotAMode(v));
        return static_cast<int64_t>(v);
    }
};

// Declared ahead because RuleReference calls it, while its body needs LoadFile, which in turn
// reaches the Fields lists. The chain ends after one step: the fields of a PrefabRule hold no
// references.
std::shared_ptr<PrefabRule> ReadRuleReference(FieldReader& r, std::string_view name,
                                              FileContext& ctx);

// A reference to a rule file, relative to the referring file.
void RuleReference(FieldReader& r, std::string_view name, std::shared_ptr<PrefabRule>& rule,
                   FileContext& ctx) {
    rule = ReadRuleReference(r, name, ctx);
}
void RuleReference(FieldWriter& w, std::string_view name, const std::shared_ptr<PrefabRule>& rule,
                   FileContext& ctx) {
    // Three cases: no rule is stored as null, a rule without a path makes the save fail, and any
    // other is stored as a relative path. The values of the rule are not written here, so a
    // changed rule has to be saved by itself.
    if (!rule)
        w.Null(name);
    else if (rule->assetPath.empty())
        w.errors().Fail(w.Path(name), "the rule has no file to refer to; save the rule first");
    else
        w.String(name, RelativeAssetPath(ctx.file, rule->assetPath));
}

// Serves both directions because reader and writer offer the same method names; Side is const when
// writing.
template <typename Io, typename Side>
void SideFields(Io& io, Side& side) {
    io.Bool("enabled", side.enabled);
    io.Ref("material", side.material);
}

template <typename Io, typename CapValue>
void CapFields(Io& io, CapValue& cap) {
    io.Bool("enabled", cap.enabled);
    io.Float("width", cap.width);
    io.Float("height", cap.height);
    io.Ref("material", cap.material);
}

// Either ignores const, so one body matches the T& of a load and the const T& of a save, and the
// constraint selects the overload for the asset type. The unused FileContext keeps the signature
// equal to that of the endless pool, which needs it, so callers can treat all types alike.
template <typename Io, Either<TerrainDataCea> T>
void Fields(Io& io, T& t, FileContext&) {
    io.Float("segmentsLength", t.segmentsLength);
    io.Float("width", t.width);
    io.Float("height", t.height);
    io.Bool("flatBotttom", t.flatBotttom);
    // A function template cannot be passed as an argument by its bare name, so a generic lambda
    // carries SideFields into Nested.
    auto side = [](Io& s, auto& value) { SideFields(s, value); };
    Nested(io, "front", t.front, side);
    Nested(io, "back", t.back, side);
    Nested(io, "left", t.left, side);
    Nested(io, "right", t.right, side);
    Nested(io, "top", t.top, side);
    Nested(io, "bottom", t.bottom, side);
    Enum(io, "collider", t.collider, kColliderCount);
    io.Ref("physicMaterial", t.physicMaterial);
    io.Ref("physicMaterial2D", t.physicMaterial2D);
    Nested(io, "cap", t.cap, [](Io& c, auto& value) { CapFields(c, value); });
}

template <typename Io, Either<SplineData> T>
void Fields(Io& io, T& s, FileContext&) {
    // Each list is null or an array independently of the other. Two curves would mean 7 points and
    // 3 modes, but that relation is not tested in this step.
    List(io, "controlPoints", s.controlPoints, PointElement{});
    List(io, "controlPointModes", s.controlPointModes, ModeElement{});
}

template <typename Io, Either<NoiseData> T>
void Fields(Io& io, T& n, FileContext&) {
    io.Int("seed", n.seed);
    io.Float("frequency", n.frequency);
    io.Float("amplitude", n.amplitude);
}

template <typename Io, Either<PrefabRule> T>
void Fields(Io& io, T& rule, FileContext&) {
    // Names and order come from the table, so a new rule field is added there and needs no change
    // here, provided its type has a Value overload.
    for (const PrefabRuleField& f : kPrefabRuleFields)
        VisitPrefabRuleField(f, rule, [&](auto& value) { Value(io, f.name, value); });
}

template <typename Io, Either<PrefabPoolData> T>
void Fields(Io& io, T& pool, FileContext&) {
    // Two levels of Records: the clones of a prefab go into the list of that prefab, and prefab
    // and clone each keep their own unknown members.
    Records(io, "prefabsData", pool.prefabsData, [](Io& p, auto& prefab) {
        p.Ref("prefabToClone", prefab.prefabToClone);
        Records(p, "clonesData", prefab.clonesData, [](Io& c, auto& clone) {
            c.Vector("position", clone.position);
            c.Rotation("rotation", clone.rotation);
            c.Vector("scale", clone.scale);
            c.Float("offset", clone.offset);
        });
    });
}

template <typename Io, Either<EndlessPrefabPoolData> T>
void Fields(Io& io, T& pool, FileContext& ctx) {
    // ctx is captured because an entry names another file, which has to be resolved against this
    // one.
    Records(io, "endlessPrefabsData", pool.endlessPrefabsData, [&ctx](Io& e, auto& entry) {
        e.Ref("prefabToClone", entry.prefabToClone);
        RuleReference(e, "prefabRule", entry.prefabRule, ctx);
    });
}

template <TerrainAsset T>
Result<std::shared_ptr<T>> FromJson(const std::string& path, const AssetJson& json,
                                    LoadContext& load) {
    AssetErrors errors(path);
    FieldReader top(errors, json, "");
    std::string type;
    // Checked before the other fields, so a NoiseData file opened as SplineData gives one clear
    // mismatch instead of complaints about its members. Reading type through top also keeps it out
    // of the extras taken below.
    if (top.String("type", type) && type != TerrainAssetFiles::TypeName<T>()) {
        errors.Fail("type", "expected \"" + std::string(TerrainAssetFiles::TypeName<T>()) +
                                "\", found \"" + type + "\"");
    }
    auto asset = std::make_shared<T>();
    FileContext ctx{path, &load};
    if (!errors.failed())
        Fields(top, *asset, ctx);
    // Rules about the whole asset are checked only after a complete read; defaults left behind by
    // a failed field could otherwise raise a second, misleading problem.
    if (!errors.failed()) {
        if (std::optional<FieldProblem> problem = CheckTerrainAsset(*asset))
            errors.Fail(problem->field, problem->problem);
    }
    if (errors.failed())
        return Result<std::shared_ptr<T>>::Fail(errors.message());
    // Reached only by an accepted asset. The path set here is what a later Save without a path, or
    // a pool referring to this rule, relies on.
    asset->extraFields = top.Unread();
    asset->assetPath = path;
    return asset;
}

template <TerrainAsset T>
Result<std::shared_ptr<T>> LoadFile(const std::string& path, LoadContext& load) {
    Result<AssetJson> json = ReadAssetJson(path, MaxFileBytes<T>());
    if (!json)
        return Result<std::shared_ptr<T>>::Fail(json.error());
    return FromJson<T>(path, json.value(), load);
}

// A reference that cannot be used leaves its entry without a rule; the rest of the pool loads.
std::shared_ptr<PrefabRule> ReadRuleReference(FieldReader& r, std::string_view name,
                                              FileContext& ctx) {
    AssetRef reference;
    // An entry without a rule is allowed, so an empty reference adds nothing to leftOut.
    if (!r.Ref(name, reference) || reference.empty())
        return nullptr;
    auto leaveOut = [&](const std::string& why) {
        ctx.load->leftOut.push_back(ctx.file + ": " + r.Path(name) + ": " + why +
                                    "; this entry places nothing");
    };
    std::string folder = std::filesystem::path(ctx.file).parent_path().string();
    Result<std::string> resolved = ResolveDataPath(ctx.load->root, folder, reference.name);
    if (!resolved) {
        leaveOut(resolved.error());
        return nullptr;
    }
    // Three entries naming one broken file cause one read but three messages, one per entry. Three
    // naming a good file share one PrefabRule, so a change made through one entry shows in all
    // three.
    auto cached = ctx.load->rules.find(resolved.value());
    if (cached == ctx.load->rules.end()) {
        // emplace returns the position and a flag; taking first lets the code below treat a new
        // result and a cached one alike.
        cached = ctx.load->rules
                     .emplace(resolved.value(), LoadFile<PrefabRule>(resolved.value(), *ctx.load))
                     .first;
    }
    if (!cached->second) {
        leaveOut("cannot load rule \"" + reference.name + "\": " + cached->second.error());
        return nullptr;
    }
    return cached->second.value();
}

// The folder references of path may reach: root, or path's own folder when root is empty.
std::string RootFor(const std::string& path, const std::string& root) {
    if (!root.empty())
        return root;
    // data/pool.json gives data. A bare pool.json has an empty parent path, which becomes the
    // current folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Hands the messages of what was left out to the caller, or logs them.
void Report(const LoadContext& load, std::vector<std::string>* leftOut) {
    // Messages are appended, so whatever the caller's list already holds stays.
    for (const std::string& message : load.leftOut) {
        if (leftOut != nullptr)
            leftOut->push_back(message);
        else
            Log::Error(message);
    }
}

}  // namespace

template <TerrainAsset T>
Result<std::shared_ptr<T>> TerrainAssetFiles::Load(const std::string& path, const std::string& root,
                                                   std::vector<std::string>* leftOut) {
    LoadContext load{RootFor(path, root), {}, {}};
    // If this fails, the caller receives the main error alone: messages about left-out rules are
    // reported for a loaded asset only.
    Result<std::shared_ptr<T>> asset = LoadFile<T>(path, load);
    if (asset)
        Report(load, leftOut);
    return asset;
}

Result<AnyTerrainAsset> TerrainAssetFiles::LoadAny(const std::string& path, const std::string& root,
                                                   std::vector<std::string>* leftOut) {
    using R = Result<AnyTerrainAsset>;
    // The type is known only from the content, so the file is parsed first and held to the limit
    // of its type afterwards, inside the lambda below.
    Result<AssetJson> json = ReadAssetJson(path);
    if (!json)
        return R::Fail(json.error());
    auto typeIt = json.value().find("type");
    if (typeIt == json.value().end())
        return R::Fail(path + ": type: field is missing");
    if (!typeIt->is_string())
        return R::Fail(path + ": type: expected a string, found " + Found(*typeIt));
    std::string type = typeIt->get<std::string>();
    LoadContext load{RootFor(path, root), {}, {}};
    // tag is a null pointer passed for its type alone: element_type yields T, so one lambda serves
    // all six branches. It reuses the JSON already parsed and turns the typed result into the
    // variant-like return type.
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

// Builds the text in memory and writes no file. path does more than label errors: rule references
// are made relative to it, so the text suits a file at that place.
template <TerrainAsset T>
Result<std::string> TerrainAssetFiles::Serialise(const T& asset, const std::string& path) {
    AssetErrors errors(path);
    FieldWriter w(errors, "");
    w.String("type", TypeName<T>());
    FileContext ctx{path, nullptr};
    Fields(w, asset, ctx);
    // A file that could not be loaded again is not written.
    if (std::optional<FieldProblem> problem = CheckTerrainAsset(asset))
        errors.Fail(problem->field, problem->problem);
    w.Extra(asset.extraFields);
    // Writers record problems and carry on, so this one test covers fields, rule references and
    // the whole-asset check together.
    if (errors.failed())
        return Result<std::string>::Fail(errors.message());
    return AssetJsonText(path, w.Take());
}

// Treats text as the content of a file at path without reading that file. Rule files it refers to
// are still read from disk, and must lie under the folder of path, since no other root can be
// given.
template <TerrainAsset T>
Result<std::shared_ptr<T>> TerrainAssetFiles::Parse(const std::string& path,
                                                    std::string_view text) {
    // The same size limit as Load<T>.
    if (text.size() > MaxFileBytes<T>()) {
        return Result<std::shared_ptr<T>>::Fail(path + ": file is " + std::to_string(text.size()) +
                                                " bytes, more than the limit of " +
                                                std::to_string(MaxFileBytes<T>()));
    }
    Result<AssetJson> json = ParseAssetJson(path, text);
    if (!json)
        return Result<std::shared_ptr<T>>::Fail(json.error());
    LoadContext load{RootFor(path, {}), {}, {}};
    Result<std::shared_ptr<T>> asset = FromJson<T>(path, json.value(), load);
    // The caller has no list to receive messages here, so left-out rules go to the log.
    if (asset)
        Report(load, nullptr);
    return asset;
}

template <TerrainAsset T>
Status TerrainAssetFiles::Save(T& asset, const std::string& path) {
    // The text is complete before the disk is touched, so an asset that fails its checks leaves an
    // existing file unchanged.
    Result<std::string> text = Serialise(asset, path);
    if (!text)
        return Status::Fail(text.error());
    Status written = WriteFileAtomic(path, text.value());
    if (!written)
        return written;
    // Set only after a successful write: when saving to a new place fails, the asset stays tied to
    // its former file.
    asset.assetPath = path;
    return Status::Ok();
}

template <TerrainAsset T>
Status TerrainAssetFiles::Save(T& asset) {
    // An asset created in memory has no path until it is first saved through the overload that
    // takes one.
    if (asset.assetPath.empty())
        return Status::Fail("cannot save a " + std::string(TypeName<T>()) +
                            " that has no file: give it a path");
    return Save(asset, asset.assetPath);
}

// The member templates are defined in this source file, so other sources can link only to the
// instantiations made here. A new asset type needs a line below, a Fields overload and a branch in
// LoadAny, which is an ordinary function and so is absent from this list.
#define GPR_TERRAIN_ASSET_FILES(T)                                                              \
    template Result<std::shared_ptr<T>> TerrainAssetFiles::Load<T>(                             \
        const std::string&, const std::string&, std::vector<std::string>*);                     \
    template Status TerrainAssetFiles::Save<T>(T&, const std::string&);                         \
    template Status TerrainAssetFiles::Save<T>(T&);                                             \
    template Result<std::string> TerrainAssetFiles::Serialise<T>(const T&, const std::string&); \
    template Result<std::shared_ptr<T>> TerrainAssetFiles::Parse<T>(const std::string&,         \
                                                                    std::string_view);

GPR_TERRAIN_ASSET_FILES(TerrainDataCea)
GPR_TERRAIN_ASSET_FILES(SplineData)
GPR_TERRAIN_ASSET_FILES(NoiseData)
GPR_TERRAIN_ASSET_FILES(PrefabRule)
GPR_TERRAIN_ASSET_FILES(PrefabPoolData)
GPR_TERRAIN_ASSET_FILES(EndlessPrefabPoolData)

#undef GPR_TERRAIN_ASSET_FILES

}  // namespace gpr
