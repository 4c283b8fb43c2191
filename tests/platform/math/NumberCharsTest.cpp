/*
 * Runs a table of texts and bounds through ParseWholeNumber, which answers bad syntax, values out
 * of bounds and overflow alike with an empty optional.
 */
#include "platform/math/NumberChars.h"

#include <gtest/gtest.h>

#include <optional>

namespace gpr {
namespace {

// The command lines' numbers: decimal digits within the bounds, a '-' only where the range
// has negative numbers, nothing else around them.
TEST(ParseWholeNumberTest, TakesPlainDecimalsWithinTheBoundsOnly) {
    struct Case {
        const char* text;
        long long lo;
        long long hi;
        std::optional<long long> value;
    };
    // "-0" fails in 0 ... 99 although its value fits, since the sign itself is refused there,
    // while "+1" fails even where negative numbers are allowed. The twenty-digit text exceeds long
    // long, so it must be refused and not wrapped.
    const Case cases[] = {
        {"7", 0, 99, 7},
        {"0", 0, 99, 0},
        {"99", 0, 99, 99},
        {"007", 0, 99, 7},
        {"-3", -5, 5, -3},
        {"4294967295", 0, 4294967295LL, 4294967295LL},
        {"100", 0, 99, std::nullopt},
        {"-1", 0, 99, std::nullopt},
        {"-0", 0, 99, std::nullopt},
        {"+1", 0, 99, std::nullopt},
        {"+1", -5, 5, std::nullopt},
        {" 1", 0, 99, std::nullopt},
        {"1 ", 0, 99, std::nullopt},
        {"", 0, 99, std::nullopt},
        {"-", -5, 5, std::nullopt},
        {"12x", 0, 99, std::nullopt},
        {"0x10", 0, 99, std::nullopt},
        {"1e2", 0, 1000, std::nullopt},
        {"1.0", 0, 99, std::nullopt},
        {"99999999999999999999", 0, 99, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text, c.lo, c.hi), c.value)
            << "'" << c.text << "' in " << c.lo << " ... " << c.hi;
}

}  // namespace
}  // namespace gpr
