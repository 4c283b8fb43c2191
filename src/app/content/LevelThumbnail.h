// A level's picture for the shop and the stages carousel, drawn from its own files: the whole
// run of its ground from start to finish under its theme's sky, its water, and the finish
// flag. Painted the first time it is drawn (a run that never shows it never reads the files).
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace gpr {

// The picture of the level in folder (level n), width x height pixels. A level whose files do
// not read gives an empty sky.
std::shared_ptr<Texture> LevelThumbnail(const std::string& folder, int level, int width,
                                        int height);

}  // namespace gpr
