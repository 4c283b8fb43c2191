// Float trigonometry that comes out the same on every platform and processor. The program's
// sinf, cosf, sincosf, tanf, asinf, acosf, atanf and atan2f are these (they replace the C
// library's for the game, the engine and the physics library alike): C libraries differ in the
// last bit of these functions (the browser build's from the desktop's, and the desktop's picks
// a variant by processor), and one bit is enough for a replayed run to drift. They evaluate in
// double precision with plain arithmetic (no fused multiply-add) and round once to float, so
// results are within half an ulp of the exact value but for the rarest ties. Errors (a NaN or
// an infinity given to sinf, |x| > 1 given to asinf) return NaN without setting errno.
#pragma once

namespace gpr::trig {

// The same functions under the project's names (for tests and for code that wants to say so).
float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

}  // namespace gpr::trig
