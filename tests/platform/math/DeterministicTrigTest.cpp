#include "platform/math/DeterministicTrig.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gpr {
namespace {

int32_t OrderedBits(float f) {
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? std::numeric_limits<int32_t>::min() - i : i;
}

// Distance in units in the last place.
int64_t Ulps(float a, float b) {
    return std::llabs(static_cast<int64_t>(OrderedBits(a)) - OrderedBits(b));
}

// Inputs over the ranges the game uses and beyond: every 2^-12 of [-64, 64], and a spread of
// magnitudes up to 1e8.
std::vector<float> Inputs() {
    std::vector<float> in;
    for (int i = -64 * 4096; i <= 64 * 4096; i += 3)
        in.push_back(static_cast<float>(i) / 4096.0f);
    for (float m = 1e-30f; m < 1e8f; m *= 1.37f) {
        in.push_back(m);
        in.push_back(-m);
    }
    return in;
}

// Against the double functions rounded once: the same float for every input here (a tie
// between two floats that double precision cannot tell apart would be the rare exception,
// one ulp away).
TEST(DeterministicTrigTest, FloatResultsAreTheDoubleResultsRounded) {
    struct Case {
        const char* name;
        float (*ours)(float);
        double (*exact)(double);
        float lo;  // the function's domain
        float hi;
    };
    const Case cases[] = {
        {"sin", trig::Sin, [](double x) { return std::sin(x); }, -1e9f, 1e9f},
        {"cos", trig::Cos, [](double x) { return std::cos(x); }, -1e9f, 1e9f},
        {"tan", trig::Tan, [](double x) { return std::tan(x); }, -1e9f, 1e9f},
        {"atan", trig::Atan, [](double x) { return std::atan(x); }, -1e38f, 1e38f},
        {"asin", trig::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"acos", trig::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
    };
    const std::vector<float> in = Inputs();
    for (const Case& c : cases) {
        int64_t worst = 0;
        int inexact = 0;
        int tried = 0;
        for (float x : in) {
            if (x < c.lo || x > c.hi)
                continue;
            ++tried;
            const float want = static_cast<float>(c.exact(x));
            const int64_t u = Ulps(c.ours(x), want);
            worst = std::max(worst, u);
            inexact += u != 0 ? 1 : 0;
        }
        EXPECT_LE(worst, 1) << c.name;
        EXPECT_EQ(inexact, 0) << c.name << ": " << inexact << " of " << tried;
    }
    int64_t worst = 0;
    for (size_t i = 0; i + 1 < in.size(); i += 7) {
        const float y = in[i];
        const float x = in[in.size() - 1 - i];
        worst = std::max(
            worst, Ulps(trig::Atan2(y, x), static_cast<float>(std::atan2(double{y}, double{x}))));
    }
    EXPECT_LE(worst, 1) << "atan2";
    // sincos is sin and cos, bit for bit.
    for (float x : {0.3f, -2.5f, 1e6f, 3.14159265f}) {
        float s = 0;
        float c = 0;
        trig::SinCos(x, s, c);
        EXPECT_EQ(OrderedBits(s), OrderedBits(trig::Sin(x)));
        EXPECT_EQ(OrderedBits(c), OrderedBits(trig::Cos(x)));
    }
}

// The sine and cosine of angles asked for lately are remembered: an angle asked again, between
// others that share its slot, between zeros and between NaNs, gives its own values bit for bit.
TEST(DeterministicTrigTest, AnAngleAskedAgainGivesItsOwnValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> angles;
    for (int i = 1; i <= 4000; ++i)
        angles.push_back(static_cast<float>(i) * 0.00137f - 2.7f);
    auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    std::vector<uint32_t> first;
    for (float x : angles) {
        float s = 0;
        float c = 0;
        trig::SinCos(x, s, c);
        first.push_back(bits(s));
        first.push_back(bits(c));
        EXPECT_EQ(Ulps(s, static_cast<float>(std::sin(double{x}))), 0) << x;
    }
    for (size_t k = 0; k < 3 * angles.size(); ++k) {
        const size_t i = (k * 2654435761u) % angles.size();  // every order of slots
        const float x = angles[i];
        const float s = trig::Sin(x);
        const float c = trig::Cos(x);
        ASSERT_EQ(bits(s), first[2 * i]) << "sin " << x << " asked again";
        ASSERT_EQ(bits(c), first[2 * i + 1]) << "cos " << x << " asked again";
        ASSERT_EQ(bits(trig::Cos(k % 2 == 0 ? 0.0f : -0.0f)), bits(1.0f));
        ASSERT_TRUE(std::isnan(trig::Sin(nan)));
    }
}

// The C library's special cases: signed zeros, infinities, NaN, and the domain of asin/acos.
TEST(DeterministicTrigTest, SpecialValuesFollowTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = static_cast<float>(M_PI);
    const float halfPi = static_cast<float>(M_PI / 2);
    struct Case {
        const char* what;
        float got;
        float want;  // NaN: expect NaN
    };
    const Case cases[] = {
        {"sin(-0)", trig::Sin(-0.0f), -0.0f},
        {"sin(inf)", trig::Sin(inf), nan},
        {"cos(nan)", trig::Cos(nan), nan},
        {"cos(0)", trig::Cos(0.0f), 1.0f},
        {"tan(-inf)", trig::Tan(-inf), nan},
        {"atan(inf)", trig::Atan(inf), halfPi},
        {"atan(-0)", trig::Atan(-0.0f), -0.0f},
        {"asin(1.5)", trig::Asin(1.5f), nan},
        {"asin(-1)", trig::Asin(-1.0f), -halfPi},
        {"acos(-1)", trig::Acos(-1.0f), pi},
        {"acos(1)", trig::Acos(1.0f), 0.0f},
        {"acos(-1.01)", trig::Acos(-1.01f), nan},
        {"atan2(0, -0)", trig::Atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", trig::Atan2(-0.0f, -1.0f), -pi},
        {"atan2(-0, 1)", trig::Atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(1, 0)", trig::Atan2(1.0f, 0.0f), halfPi},
        {"atan2(-1, -0)", trig::Atan2(-1.0f, -0.0f), -halfPi},
        {"atan2(inf, -inf)", trig::Atan2(inf, -inf), static_cast<float>(3 * M_PI / 4)},
        {"atan2(-inf, inf)", trig::Atan2(-inf, inf), static_cast<float>(-M_PI / 4)},
        {"atan2(1, -inf)", trig::Atan2(1.0f, -inf), pi},
        {"atan2(-1, inf)", trig::Atan2(-1.0f, inf), -0.0f},
        {"atan2(nan, 1)", trig::Atan2(nan, 1.0f), nan},
        {"atan2(-1, -1)", trig::Atan2(-1.0f, -1.0f), static_cast<float>(-3 * M_PI / 4)},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(OrderedBits(c.got), OrderedBits(c.want))
                << c.what << " = " << c.got << ", not " << c.want;
        }
    }
}

// The C names are these functions in every program linking the engine, so the physics
// library (a shared library on the desktop) and the game round alike.
TEST(DeterministicTrigTest, TheCLibraryNamesAreTheProjectsOwn) {
    for (const char* name :
         {"sinf", "cosf", "sincosf", "tanf", "asinf", "acosf", "atanf", "atan2f"}) {
        void* fn = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(fn, nullptr) << name;
        Dl_info info{};
        ASSERT_NE(dladdr(fn, &info), 0) << name;
        EXPECT_EQ(std::string(info.dli_fname).find("libm"), std::string::npos)
            << name << " comes from " << info.dli_fname;
    }
    float (*sin)(float) = reinterpret_cast<float (*)(float)>(dlsym(RTLD_DEFAULT, "sinf"));
    EXPECT_EQ(sin(0.5f), trig::Sin(0.5f));
}

}  // namespace
}  // namespace gpr
