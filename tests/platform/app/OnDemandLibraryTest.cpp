#include "platform/app/ondemand/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gpr {
namespace {

// A library that is not there makes every function missing and says which library it was;
// one that is there gives its functions.
TEST(OnDemandLibraryTest, AMissingLibraryIsReportedAndAPresentOneGivesItsFunctions) {
    OnDemandLibrary missing("libgpr-no-such-library.so.7");
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.Symbol("anything"), nullptr);
    EXPECT_NE(missing.error().find("libgpr-no-such-library.so.7 could not be loaded"),
              std::string::npos)
        << missing.error();

    OnDemandLibrary libm("libm.so.6");
    using Cos = double (*)(double);
    auto cosine = reinterpret_cast<Cos>(libm.Symbol("cos"));
    ASSERT_NE(cosine, nullptr) << libm.error();
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(libm.Symbol("gpr_no_such_function"), nullptr);
    EXPECT_NE(libm.error().find("has no function gpr_no_such_function"), std::string::npos);
}

}  // namespace
}  // namespace gpr
