/*
 * Converts numbers to and from text without using streams. Both formatters write into a stack
 * buffer, through to_chars where the library offers it for floating point and through snprintf
 * otherwise, so the two branches must keep giving the same text.
 */
#include "platform/math/NumberChars.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gpr {

std::string FixedChars(double v, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point about 89 decimals
    // still fit. A longer result comes back as an empty string.
    char buf[400];
#if defined(__cpp_lib_to_chars)
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, res.ec == std::errc{} ? res.ptr : buf);
#else
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return n > 0 && static_cast<size_t>(n) < sizeof buf ? std::string(buf, static_cast<size_t>(n))
                                                        : std::string();
#endif
}

std::string ShortestChars(float v) {
    char buf[64];
    // Keeps 100000 from turning into "1e+05", which is shorter.
    const bool whole = std::abs(v) < 1e9f && v == std::trunc(v);
#if defined(__cpp_lib_to_chars)
    auto res = whole ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                     : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#else
    if (whole) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        return buf;
    }
    // Tries ever more digits until the text reads back as v: 0.1f stops at one digit. Nine
    // significant digits are enough for every finite float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v)
            break;
    }
    return buf;
#endif
}

std::optional<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi) {
    // A sign the range has no use for is a mistake ("-0" for a count), not a zero.
    if (text.empty() || (text[0] == '-' && lo >= 0))
        return std::nullopt;
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, v);
    // The end check rejects "12x", where from_chars stops early but reports success; ec catches
    // text without digits and values too large for long long.
    if (ec != std::errc() || at != end || v < lo || v > hi)
        return std::nullopt;
    return v;
}

}  // namespace gpr
