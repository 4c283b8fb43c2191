// What every data asset carries besides its own fields: the file it lives in and the members of
// that file this version does not read.
#pragma once

#include <string>

#include "platform/assets/ExtraFields.h"

namespace gpr {

struct DataAsset {
    std::string assetPath;    // file the asset was last read from or saved to; empty before that
    ExtraFields extraFields;  // unknown members of that file, written back on save
};

}  // namespace gpr
