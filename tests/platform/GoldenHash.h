// A hash checked against the one kept in a file beside the test; GPR_UPDATE_GOLDEN=1 rewrites
// the file instead (and skips the check) after a deliberate change. With the FNV-1a fold the
// run hashes are built with and the hex form they are kept in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace gpr::test {

inline constexpr uint64_t kHashBasis = 14695981039346656037ull;

// Folds the eight bytes of v into h (FNV-1a).
inline void FoldHash(uint64_t& h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xff;
        h *= 1099511628211ull;
    }
}

// Sixteen hex digits.
inline std::string HashHex(uint64_t h) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

inline void ExpectGoldenHash(const std::string& path, const std::string& got) {
    if (const char* update = std::getenv("GPR_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path) << got << "\n";
        GTEST_SKIP() << "golden hash written: " << got;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing " << path << "; run once with GPR_UPDATE_GOLDEN=1";
    std::string want;
    in >> want;
    EXPECT_EQ(got, want);
}

}  // namespace gpr::test
