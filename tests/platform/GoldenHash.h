// A hash checked against the one kept in a file beside the test; GPR_UPDATE_GOLDEN=1 rewrites
// the file instead (and skips the check) after a deliberate change.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace gpr::test {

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
