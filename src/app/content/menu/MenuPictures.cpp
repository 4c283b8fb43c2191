/*
 * Prepares the pictures for cars and levels. Both lists start as the icon sprites, and entries are
 * then replaced by painted trucks or level thumbnails, so a sprite's index remains its item number
 * and anything not replaced still has an icon.
 */
#include "app/content/menu/MenuViews.h"

#include "app/content/ContentSounds.h"
#include "app/content/LevelScene.h"
#include "app/content/LevelThumbnail.h"
#include "app/content/MenuScene.h"
#include "app/content/TerrainContent.h"
#include "app/content/TruckArt.h"
#include "platform/base/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiSprites.h"
#include "save/PrefKeys.h"

namespace gpr::menu_views {

void CheckIconNames(ShopItems& items, const char* field) {
    for (size_t i = 0; i < items.icons.size(); ++i) {
        if (IconNamed(items.icons[i]))
            continue;
        Log::Error(ShopDataPath(DataFolder()) + ": " + field + "[" + std::to_string(i) +
                   "]: unknown icon name \"" + items.icons[i] + "\"; a star is shown");
        // Writing the known name back means a second pass over the same items logs nothing.
        items.icons[i] = "Star";
    }
}

std::vector<std::shared_ptr<Sprite>> CarPictures(const std::vector<std::optional<CarSpec>>& cars,
                                                 const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out = IconSprites(items);
    // Stops at the shorter list: with five icons and three cars, entries 3 and 4 keep their icons.
    for (size_t i = 0; i < out.size() && i < cars.size(); ++i) {
        if (!cars[i])
            continue;
        // The painter captures its own copy of the spec, because it can run after the caller's
        // list is gone.
        const CarSpec car = *cars[i];
        auto tex = Texture::Deferred(320, 200, [car](Texture& px) {
            px.SetPixels(PaintTruckPicture(car, px.width(), px.height())->pixels());
        });
        tex->name = car.name + " picture";
        tex->filterMode = FilterMode::Bilinear;
        tex->SetWrapMode(TextureWrapMode::Clamp);
        out[i] = Sprite::Create(tex);
    }
    return out;
}

std::vector<std::shared_ptr<Sprite>> LevelPictures(const ShopItems& items) {
    std::vector<std::shared_ptr<Sprite>> out = IconSprites(items);
    // Entry i shows level i, and entries beyond kLevelCount keep their icons.
    for (size_t i = 1; i < out.size() && i <= static_cast<size_t>(save::kLevelCount); ++i) {
        const int n = static_cast<int>(i);
        out[i] = Sprite::Create(LevelThumbnail(LevelFolder(n), n, 320, 180));
    }
    return out;
}

std::shared_ptr<ObjectTemplate> MenuMusicTemplate() {
    return MusicTemplate("MenuMusic", "sounds/menu_music.ogg");
}

}  // namespace gpr::menu_views
