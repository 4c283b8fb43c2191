// Screen-space drawing on top of the world: coloured and textured quads for the UI layer,
// debug overlays and fades.
//
// Use: during a frame (a component's Update/AfterUpdate, or an EngineSystem's Render hook),
// queue quads on Overlay::Current(). The render system draws the queue at the end of the frame,
// after every camera has drawn the world, and then empties it: submit every frame what should
// stay visible. Quads draw in ascending layer, and in submission order within a layer, with
// alpha blending and no depth test. Consecutive quads that share a texture and clip rectangle
// become one draw call, so keep a widget's quads together.
//
// Coordinates: pixels of the drawable area, origin at the bottom-left, y up (the same as
// Input's pointer positions and Camera's screen points). SetTransform maps a canvas space onto
// pixels (pixel = canvas * scale + offset), for UI laid out at a reference resolution. Clip
// rectangles are given in the current space and apply to later quads until cleared.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace gpr {

struct OverlayVertex {
    Vector2 position;  // in the current space (pixels unless SetTransform says otherwise)
    Vector2 uv;        // texture coordinates, (0,0) bottom-left
    Color color = Color::white();
};

// One queued quad, already in pixels.
struct OverlayQuad {
    OverlayVertex corners[4];          // bottom-left, bottom-right, top-right, top-left
    std::shared_ptr<Texture> texture;  // null draws the colour alone
    std::optional<Rect> clip;          // pixels
    int layer = 0;
};

class OverlayBatch {
  public:
    // Canvas space: pixel = canvas * scale + offset. Identity by default and after each frame.
    void SetTransform(float scale, const Vector2& offset);
    void ResetTransform() { SetTransform(1.0f, Vector2::zero()); }
    float scale() const { return scale_; }
    const Vector2& offset() const { return offset_; }
    // Later quads are cut to this rectangle (given in the current space).
    void SetClipRect(const Rect& rect);
    void ClearClipRect() { clip_.reset(); }
    // Later quads go to this layer (default 0); higher layers draw on top.
    void SetLayer(int layer) { layer_ = layer; }
    int layer() const { return layer_; }

    void DrawRect(const Rect& rect, const Color& color);
    // uv is the part of the texture to show, in texture coordinates (0..1).
    void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture, const Rect& uv,
                     const Color& tint = Color::white());
    // The sprite's rectangle stretched over rect.
    void DrawSprite(const Rect& rect, const Sprite& sprite, const Color& tint = Color::white());
    // Nine-slice: corners keep their pixel size (times the current scale), edges and centre
    // stretch. Sprites without borders draw as DrawSprite.
    void DrawSlicedSprite(const Rect& rect, const Sprite& sprite,
                          const Color& tint = Color::white());
    // Any quad (rotated, skewed, per-corner colours); corners as in OverlayQuad.
    void DrawQuad(const OverlayVertex (&corners)[4], const std::shared_ptr<Texture>& texture);

    // What is queued so far this frame, in pixels (tests of the UI layer read it).
    const std::vector<OverlayQuad>& quads() const { return quads_; }
    // Empties the queue and resets transform, clip and layer.
    void Clear();

  private:
    Vector2 ToPixels(const Vector2& p) const { return p * scale_ + offset_; }

    std::vector<OverlayQuad> quads_;
    float scale_ = 1.0f;
    Vector2 offset_;
    std::optional<Rect> clip_;
    int layer_ = 0;
};

class Overlay {
  public:
    // The queue of the current engine (its render system's).
    static OverlayBatch& Current();
};

}  // namespace gpr
