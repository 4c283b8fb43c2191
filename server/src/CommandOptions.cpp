/*
 * Walks the argument list with one cursor, next_, which moves only when the argument at it is the
 * option asked for. A caller tries its options in turn; false means either "not this option" or
 * "bad value", and failed() tells the two apart. After a failure the readers consume nothing more,
 * so the first message stays.
 */
#include "CommandOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace gpr::server {

bool CommandOptions::Flag(const char* flag) {
    if (failed() || done() || args_[next_] != flag)
        return false;
    ++next_;
    return true;
}

const std::string* CommandOptions::Value(const char* option) {
    if (failed() || done() || args_[next_] != option)
        return nullptr;
    // An option standing last has no value to read, and the cursor stays on it.
    if (next_ + 1 >= args_.size()) {
        error_ = std::string(option) + " needs a value";
        return nullptr;
    }
    // The returned pointer goes into args_, so it remains usable after the cursor has passed both
    // arguments.
    next_ += 2;
    return &args_[next_ - 1];
}

bool CommandOptions::Text(const char* option, std::string& out) {
    const std::string* v = Value(option);
    if (v == nullptr)
        return false;
    if (v->empty() || v->size() > 4096) {
        error_ = std::string(option) + " needs a value of 1 to 4096 characters";
        return false;
    }
    out = *v;
    return true;
}

bool CommandOptions::Number(const char* option, double lo, double hi, double& out) {
    const std::string* v = Value(option);
    if (v == nullptr)
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    double d = std::strtod(v->c_str(), &end);
    // NaN compares false with both limits, so only isfinite keeps it out; the test of *end refuses
    // trailing text, as in "5x".
    if (v->empty() || errno != 0 || *end != '\0' || !std::isfinite(d) || d < lo || d > hi) {
        error_ = std::string(option) + " needs a number from " + std::to_string(lo) + " to " +
                 std::to_string(hi);
        return false;
    }
    out = d;
    return true;
}

bool CommandOptions::Int(const char* option, long lo, long hi, long& out) {
    const std::string* v = Value(option);
    if (v == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    // A number too large for long comes back clamped with errno set, so it is refused even where
    // hi is the largest long.
    long n = std::strtol(v->c_str(), &end, 10);
    if (v->empty() || errno != 0 || *end != '\0' || n < lo || n > hi) {
        error_ = std::string(option) + " needs a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi);
        return false;
    }
    out = n;
    return true;
}

bool CommandOptions::Rate(const char* option, RateLimit& out) {
    const std::string* v = Value(option);
    if (v == nullptr)
        return false;
    char* end = nullptr;
    // For "0.5,20" the first strtod stops at the comma with rate 0.5, and the second starts after
    // it, reads 20 and must end the string. "0.5," fails because nothing is converted after the
    // comma.
    double rate = std::strtod(v->c_str(), &end);
    double burst = 0.0;
    bool ok = end != v->c_str() && *end == ',';
    if (ok) {
        const char* b = end + 1;
        burst = std::strtod(b, &end);
        ok = end != b && *end == '\0';
    }
    if (!ok || !std::isfinite(rate) || !std::isfinite(burst) || rate <= 0 || rate > 1e6 ||
        burst < 1 || burst > 1e7) {
        error_ = std::string(option) +
                 " needs RATE,BURST (requests a second above 0, bucket of 1 "
                 "or more)";
        return false;
    }
    out = {rate, burst};
    return true;
}

std::string DatabaseAddress(const std::string& fromOption) {
    if (!fromOption.empty())
        return fromOption;
    const char* env = std::getenv("GPR_GAMES_DB");
    return env != nullptr ? env : "";
}

}  // namespace gpr::server
