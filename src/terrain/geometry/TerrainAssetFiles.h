// Reading and writing the terrain data assets, one JSON file per asset: "type" first, then
// the fields in declared order, then any members this version does not know (kept from the
// file that was read). Floats are written so they read back bit-identical; materials and
// templates are referenced by name, PrefabRule assets by path relative to the referring file.
//
// A file that is missing, is not JSON, or has a missing field, a field of the wrong type or a
// value out of its kind's range yields one message naming the file and the field, and no
// asset. A save writes a temporary file and renames it over the old one; a refused save (a
// value JSON cannot hold, a rule that has no file) writes nothing.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/app/Result.h"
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
    // same file share one rule.
    template <TerrainAsset T>
    static Result<std::shared_ptr<T>> Load(const std::string& path);

    // Reads whichever asset type the file's "type" names.
    static Result<AnyTerrainAsset> LoadAny(const std::string& path);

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
