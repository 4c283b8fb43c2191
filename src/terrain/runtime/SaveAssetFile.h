// Writes a loaded data asset back to the file it came from; an asset made in memory (no file)
// is left alone, and a failed write is logged, since authoring saves have no caller to tell.
#pragma once

#include "platform/base/Log.h"
#include "terrain/geometry/TerrainAssetFiles.h"

namespace gpr {

template <typename T>
void SaveAssetFile(T& asset) {
    if (asset.assetPath.empty())
        return;
    Status s = TerrainAssetFiles::Save(asset);
    if (!s)
        Log::Error(s.error());
}

}  // namespace gpr
