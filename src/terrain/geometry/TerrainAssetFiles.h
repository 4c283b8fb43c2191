// Reading and writing the terrain data assets, one JSON file per asset: "type" first, then
// the fields in declared order, then any members this version does not know (kept from the
// file that was read). Floats are written so they read back bit-identical; materials and
// templates are referenced by name, PrefabRule assets by path relative to the referring file.
//
// A file that is missing, is not a regular file, is larger than its type allows (8 MiB for
// SplineData and PrefabPoolData, 256 KiB for the others), is not JSON, nests deeper than the
// JSON reader allows, or has a missing field, a field of the wrong type or a value outside the
// ranges of TerrainLimits.h yields one message naming the file and the field, and no asset.
// A rule reference resolves inside the load's root folder only; a rule that cannot be used
// (refused name, missing or bad file) leaves its entry without a rule and is reported on its
// own, and the rest of the pool loads. A save writes a temporary file and renames it over the
// old one; a refused save (a value outside the ranges, a rule that has no file) writes nothing.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/Result.h"
#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/PrefabRule.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

template <typename T>
concept TerrainAsset = std::same_as<T, TerrainDataCea> || std::same_as<T, SplineData> ||
    std::same_as<T, NoiseData> || std::same_as<T, PrefabRule> || std::same_as<T, PrefabPoolData> ||
    std::same_as<T, EndlessPrefabPoolData>;

using AnyTerrainAsset =
    std::variant<std::shared_ptr<TerrainDataCea>, std::shared_ptr<SplineData>,
                 std::shared_ptr<NoiseData>, std::shared_ptr<PrefabRule>,
                 std::shared_ptr<PrefabPoolData>, std::shared_ptr<EndlessPrefabPoolData>>;

class TerrainAssetFiles {
  public:
    // The value of "type" that marks a file as holding a T ("TerrainDataCea", ...).
    template <TerrainAsset T>
    static constexpr std::string_view TypeName() {
        if constexpr (std::same_as<T, TerrainDataCea>)
            return "TerrainDataCea";
        else if constexpr (std::same_as<T, SplineData>)
            return "SplineData";
        else if constexpr (std::same_as<T, NoiseData>)
            return "NoiseData";
        else if constexpr (std::same_as<T, PrefabRule>)
            return "PrefabRule";
        else if constexpr (std::same_as<T, PrefabPoolData>)
            return "PrefabPoolData";
        else
            return "EndlessPrefabPoolData";
    }

    // Reads a T from path and sets its assetPath. The PrefabRule files an
    // EndlessPrefabPoolData refers to are read with it, each file once, so entries naming the
    // same file share one rule. References must stay inside root (empty: the folder holding
    // path). The messages of rules left out go to leftOut, or to the error log when it is null.
    template <TerrainAsset T>
    static Result<std::shared_ptr<T>> Load(const std::string& path, const std::string& root = {},
                                           std::vector<std::string>* leftOut = nullptr);

    // Reads whichever asset type the file's "type" names; root and leftOut as for Load.
    static Result<AnyTerrainAsset> LoadAny(const std::string& path, const std::string& root = {},
                                           std::vector<std::string>* leftOut = nullptr);

    // Writes asset to path atomically and sets its assetPath to path.
    template <TerrainAsset T>
    static Status Save(T& asset, const std::string& path);

    // Writes asset back to its assetPath; refused when it has none.
    template <TerrainAsset T>
    static Status Save(T& asset);

    // The text Save(asset, path) would write, without writing it (undo snapshots, change
    // checks). The asset's assetPath is left as it is.
    template <TerrainAsset T>
    static Result<std::string> Serialise(const T& asset, const std::string& path);
    // Reads a T from text as if it were the content of the file at path (references are
    // resolved from path's folder); sets assetPath to path.
    template <TerrainAsset T>
    static Result<std::shared_ptr<T>> Parse(const std::string& path, std::string_view text);
};

}  // namespace gpr
