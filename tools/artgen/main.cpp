// gpr_artgen: paints the world atlas (decorations, pickups, the pieces of a pickup's pop).
//   gpr_artgen OUT_DIR        writes OUT_DIR/world_atlas.png (data/textures)
#include <cstdio>
#include <string>

#include "tools/artgen/WorldArt.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/world_atlas.png";
    gpr::Status s = gpr::artgen::PaintWorldAtlas()->SavePNG(path);
    if (!s) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        return 1;
    }
    std::printf("%s: %d sprites in %d x %d pixels\n", path.c_str(), gpr::kWorldSpriteCount,
                gpr::kAtlasSize, gpr::kAtlasSize);
    return 0;
}
