/*
 * Packs four colour components into one 32-bit value with red lowest; 0.5 becomes byte 128.
 */
#include "platform/render/Color.h"

#include <algorithm>

namespace gpr {

namespace {
uint32_t ToByte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

uint32_t PackRGBA(const Color& c) {
    return ToByte(c.r) | ToByte(c.g) << 8 | ToByte(c.b) << 16 | ToByte(c.a) << 24;
}

}  // namespace gpr
