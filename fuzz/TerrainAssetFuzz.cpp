// Any terrain asset file: it loads or is refused with a message; one that loads saves and
// reads back.
#include <variant>

#include "FuzzInput.h"
#include "terrain/geometry/TerrainAssetFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("asset.json", data, size);
    auto loaded = TerrainAssetFiles::LoadAny(path);
    if (!loaded) {
        if (loaded.error().empty())
            fuzz::Broken("refusal without a message", path);
        return 0;
    }
    std::visit(
        [](auto& asset) {
            using T = typename std::decay_t<decltype(asset)>::element_type;
            const std::string saved = fuzz::TempFolder() + "/saved.json";
            if (!TerrainAssetFiles::Save(*asset, saved))
                return;  // refused saves write nothing and are allowed
            auto again = TerrainAssetFiles::Load<T>(saved);
            if (!again)
                fuzz::Broken("a saved asset does not read back", again.error());
        },
        loaded.value());
    return 0;
}
