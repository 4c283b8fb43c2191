// Sprites the UI needs, drawn in code so the game needs no outside art: icons (white on
// transparent, tinted by the image colour), rounded buttons and panels (nine-sliced), dots
// for page indicators and a gold coin. Each is made once and shared.
#pragma once

#include <functional>
#include <memory>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

namespace gpr {

enum class UiIcon {
    Lock,
    Play,
    Pause,
    ArrowLeft,
    ArrowRight,
    Settings,
    Music,
    MusicOff,
    Sound,
    SoundOff,
    Close,
    Check,
    Star,
    Coin,
    Home,
    Retry,
    RotateLeft,
    RotateRight,
    Pedal,
    Dot,
};

class UiSprites {
  public:
    UiSprites() = delete;
    // A square icon of size pixels.
    static std::shared_ptr<Sprite> Icon(UiIcon icon, int size = 64);
    // A white rounded rectangle, lighter at the top, with a darker rim; nine-sliced so it
    // stretches to any button or panel size. radius in pixels.
    static std::shared_ptr<Sprite> Button(int radius = 18);
    // A flat white rounded rectangle for panels and backdrops, nine-sliced.
    static std::shared_ptr<Sprite> Panel(int radius = 24);
    // A filled disc (diameter pixels), e.g. page indicators.
    static std::shared_ptr<Sprite> Circle(int diameter = 24);

    // A texture painted from a signed distance (pixels, negative inside) per pixel centre,
    // anti-aliased over one pixel; colour is the paint for inside. Painted when its pixels are
    // first needed (an upload, a read).
    static std::shared_ptr<Texture> PaintShape(int width, int height,
                                               std::function<float(float, float)> sd,
                                               std::function<Color(float, float)> colour);
};

}  // namespace gpr
