/*
 * Numeric helpers: smooth 2D noise, easing of a value towards a target, a tolerant float
 * comparison and number formatting. The functions keep no state between calls; SmoothTowards
 * leaves its velocity with the caller, who must pass the same variable back on each step. The
 * noise hashes the corners of a grid cell through the permutation table and blends their
 * gradients, while the formatters build on FixedChars and adjust its text.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <array>
#include <cfenv>

#include "platform/math/NumberChars.h"

namespace gpr {

namespace {

// Ken Perlin's reference permutation, doubled to avoid index wrapping.
constexpr std::array<uint8_t, 256> kPerm = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int P(int i) {
    // The mask wraps any sum into the 256 entries: 255 + 255 + 1 = 511 reads entry 255, and -1
    // does too.
    return kPerm[static_cast<size_t>(i & 255)];
}

float Fade(float t) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope and curvature at both ends, so
    // neighbouring cells join without a visible seam.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Gradient from eight unit-ish directions in the plane.
float Grad(int hash, float x, float y) {
    // The low three hash bits pick the direction. The result is its dot product with the offset
    // from the corner, hence 0 at the corner itself.
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

float LerpRaw(float a, float b, float t) {
    return a + (b - a) * t;
}

// Inserts a comma between every group of three digits of an unsigned decimal string.
std::string GroupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<size_t>(i)]);
        // Counts the digits still to come: in 1234567 a comma follows the 1 (six left) and the 4
        // (three left), giving 1,234,567.
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
}

}  // namespace

float Math::PerlinNoise(float x, float y) {
    float fx = std::floor(x);
    float fy = std::floor(y);
    // Floor, not truncation, keeps cells even below zero: x = -0.25 gives cell -1, masked to 255,
    // and offset 0.75. The pattern repeats every 256 units.
    int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    float xf = x - fx;
    float yf = y - fy;
    float u = Fade(xf);
    float v = Fade(yf);
    int aa = P(P(xi) + yi);
    int ab = P(P(xi) + yi + 1);
    int ba = P(P(xi + 1) + yi);
    int bb = P(P(xi + 1) + yi + 1);
    float x1 = LerpRaw(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    float x2 = LerpRaw(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    float n = LerpRaw(x1, x2, v);  // about [-1, 1]
    // Shifts the range to about 0 to 1. At whole-number coordinates the blend is 0, so the result
    // there is 0.5.
    return (n + 1.0f) * 0.5f;
}

float Math::SmoothTowards(float current, float target, float& currentVelocity, float smoothTime,
                          float deltaTime, float maxSpeed) {
    // The floor keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring. From 0 to 10 at rest, with
    // smoothTime 1, deltaTime 0.5 and no speed limit reached, x is 1, e about 0.368 and the output
    // about 2.63.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by shortening the distance the spring sees; the real target stays in originalTo
    // for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the output has reached or passed the target from either side. It then lands
    // exactly there with zero velocity; the deltaTime check avoids 0 / 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float Math::MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target here prevents overshoot: with maxDelta 2, going to 10 takes 7 to 9 and
    // 9 to 10.
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

bool Math::Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 near 1000, with a tiny
    // floor so that two zeros match. NaN matches nothing.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8.0f);
}

std::string Math::FormatF2(double v) {
    std::string s = FixedChars(v, 2);
    if (s == "-0.00")
        s = "0.00";
    return s;
}

std::string Math::FormatN0(double v) {
    // Number formats round halves away from zero.
    double r = std::round(v);
    // Tested after rounding, so -0.4 prints as 0 without a sign. The sign is added last to keep it
    // out of the grouping: -1234.5 becomes -1,235.
    bool negative = r < 0.0;
    std::string out = GroupThousands(FixedChars(std::fabs(r), 0));
    return negative ? "-" + out : out;
}

}  // namespace gpr
