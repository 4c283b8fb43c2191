/*
 * One table pairs each template name with its sprite, and both the public name list and the
 * registration loop read it, so an entry added there reaches both in the same order.
 */
#include "app/content/Decorations.h"

#include <memory>

#include "app/content/WorldAtlas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectTemplate.h"

namespace gpr {

namespace {

struct Kind {
    // Also the lookup key: BuildFinish in LevelScene.cpp asks for "FinishGate" by this text and
    // puts up no gate if the lookup fails.
    const char* name;
    WorldSprite sprite;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"Tree", WorldSprite::Tree},
        {"Pine", WorldSprite::Pine},
        {"SnowPine", WorldSprite::SnowPine},
        {"Cactus", WorldSprite::Cactus},
        {"Bush", WorldSprite::Bush},
        {"Rock", WorldSprite::Rock},
        {"Fence", WorldSprite::Fence},
        {"Sign", WorldSprite::Sign},
        {"StartBanner", WorldSprite::StartBanner},
        {"FinishGate", WorldSprite::FinishGate},
        {"KickerFlag", WorldSprite::KickerFlag},
    };
    return kinds;
}

}  // namespace

const std::vector<std::string>& DecorationNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Kind& k : Kinds())
            out.emplace_back(k.name);
        return out;
    }();
    return names;
}

void RegisterDecorations(Engine& engine) {
    for (const Kind& k : Kinds()) {
        // A name already taken keeps its existing template, so a repeated call changes nothing.
        if (engine.FindTemplate(k.name))
            continue;
        auto t = std::make_shared<ObjectTemplate>();
        t->name = k.name;
        const std::shared_ptr<Sprite> sprite = WorldSpriteOf(k.sprite);
        // Captured by value because the build runs after this loop has ended; every clone shares
        // the one sprite.
        t->build = [sprite](SceneObject& root) {
            root.AddComponent<SpriteRenderer>()->sprite = sprite;
        };
        engine.RegisterTemplate(t);
    }
}

}  // namespace gpr
