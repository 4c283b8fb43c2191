// Built with -ffp-contract=off and without the C library's math header: every operation below
// rounds on its own, the same way everywhere, and nothing here calls the functions it defines.
#include "platform/math/DeterministicTrig.h"

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
// pi/2 in two parts: the first 25 bits, so that n * kPio2Hi is exact for |n| < 2^28, and the
// rest.
constexpr double kPio2Hi = 1.57079631090164184570e+00;
constexpr double kPio2Lo = 1.58932547735281966916e-08;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Adding and taking away 1.5 * 2^52 rounds a double to the nearest integer.
constexpr double kToInt = 6755399441055744.0;
// Beyond this the argument is reduced modulo the double nearest 2 pi: the same everywhere,
// though no longer close to the exact value (no float angle of the game comes near it).
constexpr double kMediumLimit = 421657422.0;  // ~ 2^28 * pi / 2
constexpr double kTwoPi = 6.28318530717958623200e+00;

bool IsNan(double x) {
    return x != x;
}

double Abs(double x) {
    return x < 0.0 ? -x : x;
}

bool IsInf(double x) {
    return x == __builtin_inf() || x == -__builtin_inf();
}

double CopySign(double magnitude, double sign) {
    const double m = magnitude < 0.0 ? -magnitude : magnitude;
    return (sign < 0.0 || (sign == 0.0 && 1.0 / sign < 0.0)) ? -m : m;
}

// x = n * pi/2 + r with |r| <= ~pi/4; returns n mod 4.
int Reduce(double x, double& r) {
    if (Abs(x) > kMediumLimit)
        x = __builtin_remainder(x, kTwoPi);
    const double n = x * kTwoOverPi + kToInt - kToInt;
    r = x - n * kPio2Hi - n * kPio2Lo;
    return static_cast<int>(static_cast<long long>(n) & 3);
}

// Taylor series on |r| <= pi/4, to below 1e-16 of the result.
double SinPoly(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 + z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 +
                                                             z * (1.0 / 6227020800.0 +
                                                                  z * (-1.0 / 1307674368000.0))))));
    return r + r * z * p;
}

double CosPoly(double r) {
    const double z = r * r;
    const double p =
        1.0 / 24.0 + z * (-1.0 / 720.0 +
                          z * (1.0 / 40320.0 +
                               z * (-1.0 / 3628800.0 +
                                    z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 +
                                                                  z * (1.0 / 20922789888000.0))))));
    return 1.0 - 0.5 * z + z * z * p;
}

void SinCosD(double x, double& s, double& c) {
    double r = 0.0;
    const int n = Reduce(x, r);
    const double sr = SinPoly(r);
    const double cr = CosPoly(r);
    switch (n) {
        case 0:
            s = sr;
            c = cr;
            break;
        case 1:
            s = cr;
            c = -sr;
            break;
        case 2:
            s = -sr;
            c = -cr;
            break;
        default:
            s = -cr;
            c = sr;
            break;
    }
}

// atan of a >= 0 (infinity included).
double AtanPositive(double a) {
    const bool inverted = a > 1.0;
    if (inverted)
        a = 1.0 / a;
    // Twice atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))): a <= tan(pi/16) after.
    a = a / (1.0 + __builtin_sqrt(1.0 + a * a));
    a = a / (1.0 + __builtin_sqrt(1.0 + a * a));
    const double z = a * a;
    double sum = 1.0 / 23.0;
    for (int k = 21; k >= 1; k -= 2)
        sum = 1.0 / k - z * sum;
    const double r = 4.0 * a * sum;
    return inverted ? kHalfPi - r : r;
}

double Atan2D(double y, double x) {
    if (IsNan(x) || IsNan(y))
        return x + y;
    if (y == 0.0) {
        const bool xNegative = x < 0.0 || (x == 0.0 && 1.0 / x < 0.0);
        return xNegative ? CopySign(kPi, y) : y;
    }
    if (x == 0.0)
        return CopySign(kHalfPi, y);
    if (IsInf(y)) {
        if (IsInf(x))
            return CopySign(x > 0.0 ? kPi / 4.0 : 3.0 * kPi / 4.0, y);
        return CopySign(kHalfPi, y);
    }
    if (IsInf(x))
        return x > 0.0 ? CopySign(0.0, y) : CopySign(kPi, y);
    const double a = AtanPositive(Abs(y) / Abs(x));
    return CopySign(x > 0.0 ? a : kPi - a, y);
}

float Nan() {
    return __builtin_nanf("");
}

// Sine and cosine of x; false for NaN and the infinities, which have none.
bool SinCosFinite(float x, double& s, double& c) {
    if (IsNan(x) || IsInf(x))
        return false;
    SinCosD(x, s, c);
    return true;
}

// The float sine and cosine of angles asked for lately, one slot per hash of the angle's bits.
// The physics step asks for the same few angles over and over within a step (each body's pose
// at the instants its sweep is tested at, for every contact's time of impact) and for a static
// body's angle of 0 between them, so most calls find their angle here. The angle is matched by
// its bits and the values are those computed for it: the results are exactly the computed ones.
struct SinCosMemo {
    static constexpr int kBits = 6;
    static constexpr unsigned kSize = 1u << kBits;
    unsigned bits[kSize] = {};  // +0, which never comes here: an unused slot
    float sin[kSize] = {};
    float cos[kSize] = {};
};
thread_local SinCosMemo memo;

// sinf and cosf of a finite x, or false for NaN and the infinities.
[[gnu::always_inline]] inline bool SinCosFloat(float x, float& s, float& c) {
    if (x == 0.0f) {
        // What SinCosD gives for either zero: the sine of -0 comes out as +0 there too.
        s = 0.0f;
        c = 1.0f;
        return true;
    }
    const unsigned bits = __builtin_bit_cast(unsigned, x);
    const unsigned slot = (bits * 0x9E3779B1u) >> (32 - SinCosMemo::kBits);
    if (memo.bits[slot] == bits) {
        s = memo.sin[slot];
        c = memo.cos[slot];
        return true;
    }
    double sd = 0.0;
    double cd = 0.0;
    if (!SinCosFinite(x, sd, cd))
        return false;
    s = static_cast<float>(sd);
    c = static_cast<float>(cd);
    memo.bits[slot] = bits;
    memo.sin[slot] = s;
    memo.cos[slot] = c;
    return true;
}

}  // namespace

extern "C" {

float sinf(float x) {
    float s = 0.0f;
    float c = 0.0f;
    return SinCosFloat(x, s, c) ? s : Nan();
}

float cosf(float x) {
    float s = 0.0f;
    float c = 0.0f;
    return SinCosFloat(x, s, c) ? c : Nan();
}

void sincosf(float x, float* sin, float* cos) {
    float s = 0.0f;
    float c = 0.0f;
    const bool finite = SinCosFloat(x, s, c);
    *sin = finite ? s : Nan();
    *cos = finite ? c : Nan();
}

float tanf(float x) {
    double s = 0.0;
    double c = 0.0;
    return SinCosFinite(x, s, c) ? static_cast<float>(s / c) : Nan();
}

float atanf(float x) {
    if (IsNan(x))
        return x;
    return static_cast<float>(CopySign(AtanPositive(Abs(x)), x));
}

float atan2f(float y, float x) {
    return static_cast<float>(Atan2D(y, x));
}

float asinf(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0)
        return Nan();
    if (Abs(d) == 1.0)
        return static_cast<float>(CopySign(kHalfPi, d));
    return static_cast<float>(
        CopySign(AtanPositive(Abs(d) / __builtin_sqrt((1.0 - d) * (1.0 + d))), d));
}

float acosf(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0)
        return Nan();
    // 2 atan(sqrt((1 - x) / (1 + x))): no loss near 1; x = -1 gives 2 atan(inf) = pi.
    return static_cast<float>(2.0 * AtanPositive(__builtin_sqrt((1.0 - d) / (1.0 + d))));
}

}  // extern "C"

namespace gpr::trig {

float Sin(float x) {
    return sinf(x);
}
float Cos(float x) {
    return cosf(x);
}
void SinCos(float x, float& s, float& c) {
    sincosf(x, &s, &c);
}
float Tan(float x) {
    return tanf(x);
}
float Asin(float x) {
    return asinf(x);
}
float Acos(float x) {
    return acosf(x);
}
float Atan(float x) {
    return atanf(x);
}
float Atan2(float y, float x) {
    return atan2f(y, x);
}

}  // namespace gpr::trig
