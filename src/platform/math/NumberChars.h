// Numbers as text, the same on every platform and in every locale ("." is the decimal point):
// the standard library's to_chars where it converts floating point, its exact printf
// otherwise (the browser build's library, which never changes the C locale).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpr {

// v with exactly `decimals` digits after the point, rounded as the exact value rounds.
std::string FixedChars(double v, int decimals);
// The shortest text that reads back as exactly v; whole numbers below 1e9 without an exponent.
std::string ShortestChars(float v);
// A whole number in decimal within lo … hi, as the command lines take one: digits only, with a
// leading '-' only where lo is below 0; no '+', no spaces, nothing after. Nothing otherwise.
std::optional<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi);

}  // namespace gpr
