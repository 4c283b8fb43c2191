// Numbers as text, the same on every platform and in every locale ("." is the decimal point):
// the standard library's to_chars where it converts floating point, its exact printf
// otherwise (the browser build's library, which never changes the C locale).
#pragma once

#include <string>

namespace gpr {

// v with exactly `decimals` digits after the point, rounded as the exact value rounds.
std::string FixedChars(double v, int decimals);
// The shortest text that reads back as exactly v; whole numbers below 1e9 without an exponent.
std::string ShortestChars(float v);

}  // namespace gpr
