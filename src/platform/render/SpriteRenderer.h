// Draws a sprite as a quad in the object's x/y plane, tinted by a colour with alpha.
// Sprites are transparent: they draw after opaque meshes, ordered by sortingOrder.
#pragma once

#include <memory>

#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace gpr {

class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();  // multiplied with the sprite's pixels
    bool flipX = false;            // mirrors the quad about the pivot
    bool flipY = false;

    Bounds bounds() const override;
    // The drawn quad's corners in world space: bottom-left, bottom-right, top-right, top-left
    // in the object's frame (a flip mirrors the quad about the pivot). No sprite: four times
    // the object's position.
    void WorldCorners(Vector3 (&out)[4]) const;
    // The same for a given local-to-world matrix of the object.
    void WorldCorners(const Matrix4& localToWorld, Vector3 (&out)[4]) const;
};

}  // namespace gpr
