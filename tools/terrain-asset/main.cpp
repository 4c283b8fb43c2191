// terrain-asset [--quiet] [--root DIR] FILE...: loads each terrain data-asset file as the game
// would and prints its fields, or the one message that says which file and field are wrong
// (and one for each rule file a pool had to leave out). Exit status 0 when every file is
// valid, 1 when one is not, 2 on a usage error.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/assets/DataPath.h"
#include "terrain/geometry/PrefabRuleFields.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {
namespace {

// Prints "  <path> = <value>" lines; floats in their shortest exact form.
class Printer {
  public:
    void Line(const std::string& path, const std::string& value) {
        std::printf("  %s = %s\n", path.c_str(), value.c_str());
    }
    static std::string Float(float v) {
        char buffer[32];
        // to_chars writes no terminating zero, so the string is built from the range up to
        // result.ptr. The shortest form that reads back to the same float is chosen: 0.1f prints
        // as 0.1, not as 0.100000001.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, result.ptr);
    }
    static std::string Vector(const Vector3& v) {
        return "(" + Float(v.x) + ", " + Float(v.y) + ", " + Float(v.z) + ")";
    }
    static std::string Rotation(const Quaternion& q) {
        return "(" + Float(q.x) + ", " + Float(q.y) + ", " + Float(q.z) + ", " + Float(q.w) + ")";
    }
    static std::string Bool(bool b) { return b ? "true" : "false"; }
    // These overloads let the generic lambda in Print(const PrefabRule&) format a field by its
    // type. Without the bool one, a flag would promote to an integer and print as 1 or 0.
    static std::string Text(float v) { return Float(v); }
    static std::string Text(int32_t v) { return std::to_string(v); }
    static std::string Text(bool b) { return Bool(b); }
    // Quotes go round real names only, so a missing reference stays distinct from an asset that
    // happens to be called none.
    static std::string Ref(const AssetRef& r) { return r.empty() ? "none" : "\"" + r.name + "\""; }
    // An empty prefix marks the top level and adds no dot: "" and "speed" give "speed", while
    // "cap" and "speed" give "cap.speed".
    static std::string Join(const std::string& prefix, const std::string& name) {
        return prefix.empty() ? name : prefix + "." + name;
    }
    static std::string At(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    // The value is printed as its JSON text, since a field the loader does not know has no type to
    // format it by.
    void Extra(const std::string& prefix, const ExtraFields& extra) {
        for (const auto& f : extra.fields())
            Line(Join(prefix, f.name), f.json + "   (unknown field, kept on save)");
    }
    void Side(const std::string& name, const TerrainSide& s) {
        Line(name + ".enabled", Bool(s.enabled));
        Line(name + ".material", Ref(s.material));
        Extra(name, s.extraFields);
    }

    void Print(const TerrainDataCea& t) {
        Line("segmentsLength", Float(t.segmentsLength));
        Line("width", Float(t.width));
        Line("height", Float(t.height));
        Line("flatBotttom", Bool(t.flatBotttom));
        Side("front", t.front);
        Side("back", t.back);
        Side("left", t.left);
        Side("right", t.right);
        Side("top", t.top);
        Side("bottom", t.bottom);
        bool twoD = t.collider == TerrainDataCea::Collider::TwoD;
        // The number is printed beside the name, so the line can be matched with the stored value.
        Line("collider",
             std::to_string(static_cast<int32_t>(t.collider)) + (twoD ? " (TwoD)" : " (ThreeD)"));
        Line("physicMaterial", Ref(t.physicMaterial));
        Line("physicMaterial2D", Ref(t.physicMaterial2D));
        Line("cap.enabled", Bool(t.cap.enabled));
        Line("cap.width", Float(t.cap.width));
        Line("cap.height", Float(t.cap.height));
        Line("cap.material", Ref(t.cap.material));
        Extra("cap", t.cap.extraFields);
        Extra("", t.extraFields);
    }
    void Print(const SplineData& s) {
        // An absent list and an empty one are different states: the first prints "none", the
        // second "0 points".
        if (!s.controlPoints) {
            Line("controlPoints", "none");
        } else {
            Line("controlPoints", std::to_string(s.controlPoints->size()) + " points");
            for (size_t i = 0; i < s.controlPoints->size(); ++i)
                Line(At("controlPoints", i), Vector((*s.controlPoints)[i]));
        }
        if (!s.controlPointModes) {
            Line("controlPointModes", "none");
        } else {
            // The mode's number is the index into this table, so the names must stay in the order
            // of the enum's values, and a new mode needs a name here. A mode of 1 prints as "1
            // (Aligned)".
            static const char* names[] = {"Free", "Aligned", "Mirrored"};
            Line("controlPointModes", std::to_string(s.controlPointModes->size()) + " modes");
            for (size_t i = 0; i < s.controlPointModes->size(); ++i) {
                auto m = static_cast<int32_t>((*s.controlPointModes)[i]);
                Line(At("controlPointModes", i), std::to_string(m) + " (" + names[m] + ")");
            }
        }
        Extra("", s.extraFields);
    }
    void Print(const NoiseData& n) {
        Line("seed", std::to_string(n.seed));
        Line("frequency", Float(n.frequency));
        Line("amplitude", Float(n.amplitude));
        Extra("", n.extraFields);
    }
    void Print(const PrefabRule& r) {
        // The fields come from the shared table, so one added to kPrefabRuleFields is listed here
        // without a change, provided Text has an overload for its type.
        for (const PrefabRuleField& f : kPrefabRuleFields)
            VisitPrefabRuleField(f, r, [&](const auto& v) { Line(std::string(f.name), Text(v)); });
        Extra("", r.extraFields);
    }
    void Print(const PrefabPoolData& pool) {
        Line("prefabsData", std::to_string(pool.prefabsData.size()) + " templates");
        for (size_t i = 0; i < pool.prefabsData.size(); ++i) {
            const PrefabData& p = pool.prefabsData[i];
            // Paths grow with the nesting, so every line can be read by itself: the third clone of
            // the first template has its position under prefabsData[0].clonesData[2].position.
            std::string path = At("prefabsData", i);
            Line(path + ".prefabToClone", Ref(p.prefabToClone));
            Line(path + ".clonesData", std::to_string(p.clonesData.size()) + " clones");
            for (size_t j = 0; j < p.clonesData.size(); ++j) {
                const CloneData& c = p.clonesData[j];
                std::string clone = At(path + ".clonesData", j);
                Line(clone + ".position", Vector(c.position));
                Line(clone + ".rotation", Rotation(c.rotation));
                Line(clone + ".scale", Vector(c.scale));
                Line(clone + ".offset", Float(c.offset));
                Extra(clone, c.extraFields);
            }
            Extra(path, p.extraFields);
        }
        Extra("", pool.extraFields);
    }
    void Print(const EndlessPrefabPoolData& pool) {
        if (!pool.endlessPrefabsData) {
            Line("endlessPrefabsData", "none");
        } else {
            Line("endlessPrefabsData", std::to_string(pool.endlessPrefabsData->size()) + " kinds");
            for (size_t i = 0; i < pool.endlessPrefabsData->size(); ++i) {
                const EndlessPrefabData& e = (*pool.endlessPrefabsData)[i];
                std::string path = At("endlessPrefabsData", i);
                Line(path + ".prefabToClone", Ref(e.prefabToClone));
                // Only the path of the rule's file is printed, not its fields; to see those, pass
                // the rule file to the tool as well.
                Line(path + ".prefabRule",
                     e.prefabRule ? "\"" + e.prefabRule->assetPath + "\"" : std::string("none"));
                Extra(path, e.extraFields);
            }
        }
        Extra("", pool.extraFields);
    }
};

// The folder rule references may reach: the data folder for files inside it, otherwise the
// file's own folder.
std::string RootFor(const std::string& path, const std::string& root) {
    // A folder given with --root wins for every file, even one inside the data folder.
    if (!root.empty())
        return root;
    if (IsInsideFolder(DataDirectory::Path(), path))
        return DataDirectory::Path();
    // A bare file name has an empty parent path, which stands for the current folder, so "." is
    // returned in its place.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Returns 0 only when the file loaded and nothing was left out of it. Messages go to stderr and
// the listing to stdout, so the two can be separated.
int Check(const std::string& path, const std::string& root, bool quiet) {
    std::vector<std::string> leftOut;
    // There are two levels of failure: an error result means no asset at all, while leftOut
    // collects messages about rules dropped from a pool that still loaded.
    Result<AnyTerrainAsset> asset = TerrainAssetFiles::LoadAny(path, RootFor(path, root), &leftOut);
    if (!asset) {
        std::fprintf(stderr, "%s\n", asset.error().c_str());
        return 1;
    }
    for (const std::string& message : leftOut)
        std::fprintf(stderr, "%s\n", message.c_str());
    // The visitor is compiled for each asset type the variant can hold, and overload resolution
    // picks the matching Print. A type added to AnyTerrainAsset therefore needs a Print overload
    // here, or this does not build.
    std::visit(
        [&](const auto& a) {
            using T = typename std::decay_t<decltype(a)>::element_type;
            // The verdict line appears even with --quiet, which suppresses only the fields. A pool
            // with a dropped rule is called incomplete, and its remaining content is still
            // printed.
            std::printf("%s: %s %s\n", path.c_str(), leftOut.empty() ? "valid" : "incomplete",
                        std::string(TerrainAssetFiles::TypeName<T>()).c_str());
            if (!quiet) {
                Printer printer;
                printer.Print(*a);
            }
        },
        asset.value());
    return leftOut.empty() ? 0 : 1;
}

const char* kUsage = "usage: terrain-asset [--quiet] [--root DIR] FILE...\n";

}  // namespace
}  // namespace gpr

int main(int argc, char** argv) {
    bool quiet = false;
    std::string root;
    int first = 1;
    // Help is recognised only as the first argument. It goes to stdout with status 0, whereas a
    // usage error prints the short text to stderr with status 2.
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::printf(
            "%s"
            "Loads each terrain data-asset file (TerrainDataCea, SplineData, NoiseData,\n"
            "PrefabRule, PrefabPoolData, EndlessPrefabPoolData) and prints its fields, or the\n"
            "file and field that keep it from loading. Rule files a pool names must lie inside\n"
            "DIR (default: the data folder for files in it, otherwise the file's own folder).\n"
            "Exit status 1 if any file is invalid or a pool had to leave a rule out.\n",
            gpr::kUsage);
        return 0;
    }
    // Options must come before the files: the first argument that is not an option ends the loop,
    // and everything from there on is taken as a file name. With "--quiet --root d a b", first
    // ends at 4, the index of a.
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--quiet") == 0) {
            // The test of first + 1 keeps the read of the folder name inside argv.
            quiet = true;
        } else if (std::strcmp(argv[first], "--root") == 0 && first + 1 < argc) {
            root = argv[++first];
        } else {
            break;
        }
    }
    // Options without any file are a usage error too, so a script that passes an empty list does
    // not get a success status.
    if (first >= argc) {
        std::fprintf(stderr, "%s", gpr::kUsage);
        return 2;
    }
    // One bad file does not stop the run: the rest are still checked, and a later valid file
    // cannot reset the status to 0.
    int status = 0;
    for (int i = first; i < argc; ++i) {
        if (gpr::Check(argv[i], root, quiet) != 0)
            status = 1;
    }
    return status;
}
