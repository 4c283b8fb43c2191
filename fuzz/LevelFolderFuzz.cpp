// A level folder: the input holds its four files, level.json, terrain.json, spline.json and
// prefabs.json in that order, parted by a record separator byte (0x1e, which JSON text never
// holds raw). A file the input leaves out is level 1's own. The folder loads or is refused with
// a message; a level that loads gives fresh terrain copies and a finite ground under its start.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "app/formats/LevelFile.h"

namespace {

constexpr uint8_t kPart = 0x1e;
const char* const kFiles[] = {gpr::kLevelFileName, gpr::kLevelTerrainFileName,
                              gpr::kLevelSplineFileName, gpr::kLevelPrefabsFileName};

// The number the level file claims, so every shipped level passes the number check.
int ClaimedNumber(const uint8_t* data, size_t size) {
    static const char kField[] = "\"LevelCompleted\":";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t at = text.find(kField);
    if (at == std::string_view::npos)
        return 1;
    at += sizeof kField - 1;
    while (at < text.size() && text[at] == ' ')
        ++at;
    int n = 0;
    for (int digits = 0; at < text.size() && digits < 3 && text[at] >= '0' && text[at] <= '9';
         ++at, ++digits)
        n = n * 10 + (text[at] - '0');
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string folder = fuzz::TempFolder() + "/level";
    std::filesystem::create_directories(folder);
    size_t begin = 0;
    for (int part = 0; part < 4; ++part) {
        const std::string name = std::string("level/") + kFiles[part];
        if (begin > size) {
            std::filesystem::copy_file(std::string(GPR_DATA_DIR) + "/levels/level1/" + kFiles[part],
                                       fuzz::TempFolder() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
            continue;
        }
        const void* found = std::memchr(data + begin, kPart, size - begin);
        size_t end = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - data) : size;
        fuzz::WriteInput(name, data + begin, end - begin);
        begin = end + 1;
    }
    auto loaded = LoadLevel(folder, ClaimedNumber(data, size));
    if (!loaded) {
        if (loaded.error().empty())
            fuzz::Broken("refusal without a message", folder);
        // For seeing what a corpus file is refused for.
        if (std::getenv("GPR_FUZZ_VERBOSE"))
            std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return 0;
    }
    const LevelDefinition& level = loaded.value();
    LevelTerrainAssets fresh = FreshTerrainAssets(level);
    if (!fresh.terrain || !fresh.spline || !fresh.prefabs || !fresh.terrain->assetPath.empty())
        fuzz::Broken("fresh terrain copies", folder);
    GroundProfile ground(*level.spline, level.terrain->segmentsLength);
    if (ground.empty() || !std::isfinite(ground.HeightAt(level.startX)) ||
        !std::isfinite(ground.SlopeAt(level.startX)) ||
        !std::isfinite(ground.MaxHeight(level.startX, level.levelLength)))
        fuzz::Broken("ground under a loaded level", folder);
    return 0;
}
