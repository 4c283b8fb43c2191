/*
 * Turns untrusted request text into typed values or one ApiError. A JSON body is first checked for
 * size, syntax and unknown fields, then its fields are read one by one with type and range checks.
 * The first failure is remembered and makes later reads return empty or zero values, so a parser
 * can read straight through and test ok() at the end before handing out its result. Query values
 * and the authorization header are plain text and are checked without the JSON reader.
 */
#include "Requests.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Secrets.h"
#include "platform/assets/AssetJson.h"

namespace gpr::server {

namespace {

using Json = AssetJson;

// A body's object, with the fields it may hold; anything else in it is refused.
class Body {
  public:
    // The size check comes before parsing, so an oversized body costs no parse. After any failure
    // here json_ may be unset or hold refused fields, but the readers never reach it, since Need
    // tests ok() first.
    explicit Body(std::string_view text, std::initializer_list<const char*> allowed) {
        if (text.size() > kMaxBodyBytes) {
            error_ = {413, "",
                      "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes"};
            return;
        }
        Result<AssetJson> parsed = ParseAssetJson("body", text);
        if (!parsed) {
            error_ = {400, "", parsed.error()};
            return;
        }
        json_ = std::move(parsed).value();
        for (auto it = json_.begin(); it != json_.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                known = known || it.key() == a;
            if (!known) {
                // The name is the client's text: only its first characters go back.
                error_ = {400, it.key().substr(0, 64), "not a field of this request"};
                return;
            }
        }
    }

    // An empty message is the only sign of success, so each failure must carry a non-empty one.
    bool ok() const { return error_.message.empty(); }
    const ApiError& error() const { return error_; }

    std::string String(const char* field, size_t maxLength) {
        const Json* v = Need(field);
        if (v == nullptr)
            return {};
        if (!v->is_string()) {
            Fail(field, "expected a string, found " + Found(*v));
            return {};
        }
        const std::string& s = v->get_ref<const std::string&>();
        if (s.size() > maxLength) {
            Fail(field, "longer than " + std::to_string(maxLength) + " characters");
            return {};
        }
        return s;
    }

    // A number written with a fraction or exponent, such as 3.0, is refused even when its value is
    // whole.
    int Int(const char* field, int lo, int hi) {
        const Json* v = Need(field);
        if (v == nullptr)
            return 0;
        if (!v->is_number_integer()) {
            Fail(field, "expected a whole number, found " + Found(*v));
            return 0;
        }
        // Read as the widest kind first: a huge value must not wrap into the range.
        bool inRange = false;
        long long value = 0;
        // 18446744073709551615 cast to long long would become -1, so the unsigned value is
        // compared with hi before the cast value is used. The lower bound is checked below for
        // both kinds.
        if (v->is_number_unsigned()) {
            auto u = v->get<unsigned long long>();
            inRange = u <= static_cast<unsigned long long>(hi);
            value = static_cast<long long>(u);
        } else {
            value = v->get<long long>();
            inRange = value >= lo && value <= hi;
        }
        if (!inRange || value < lo) {
            Fail(field, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
            return 0;
        }
        return static_cast<int>(value);
    }

    double Number(const char* field, double lo, double hi) {
        const Json* v = Need(field);
        if (v == nullptr)
            return 0.0;
        if (!v->is_number()) {
            Fail(field, "expected a number, found " + Found(*v));
            return 0.0;
        }
        double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            // The message drops any fraction of the bounds: a lo of 0.5 would be reported as 0.
            Fail(field, "must be from " + std::to_string(static_cast<int>(lo)) + " to " +
                            std::to_string(static_cast<int>(hi)));
            return 0.0;
        }
        return d;
    }

    // Only the first failure is kept, so the client hears of the earliest bad field in reading
    // order. Parsers also call this for rules beyond type and range.
    void Fail(const char* field, std::string message) {
        if (ok())
            error_ = {400, field, std::move(message)};
    }

  private:
    // Gives null both for a missing field, which it records as the error, and after any earlier
    // failure. The pointer refers into json_, so it is valid only while this Body lives.
    const Json* Need(const char* field) {
        if (!ok())
            return nullptr;
        auto it = json_.find(field);
        if (it == json_.end()) {
            Fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }

    Json json_;
    ApiError error_;
};

}  // namespace

// The field is left out when the body as a whole is at fault. Replacement also covers a field name
// cut at 64 bytes in the middle of a multi-byte character, which a strict dump would throw on.
std::string ApiError::Json() const {
    nlohmann::json j;
    j["error"] = message;
    if (!field.empty())
        j["field"] = field;
    // Client text (a field name) may hold anything: replaced, never thrown on.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsClientId(std::string_view id) {
    if (id.size() < 8 || id.size() > 64)
        return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

Parsed<RunReportRequest> ParseRunReport(std::string_view text) {
    Body b(text, {"id", "level", "car", "outcome", "score", "backFlips", "frontFlips", "run"});
    RunReportRequest r;
    // The limit of 64 refuses long ids here; IsClientId then adds the minimum length and the
    // permitted characters.
    r.clientId = b.String("id", 64);
    if (b.ok() && !IsClientId(r.clientId))
        b.Fail("id", "must be 8 to 64 of the letters A-Z a-z, digits, - and _");
    RunSubmission& run = r.run;
    run.level = b.Int("level", 1, 1000);
    run.car = b.Int("car", 0, 1000);
    run.outcome = b.String("outcome", 16);
    if (b.ok() && run.outcome != "finished" && run.outcome != "crashed")
        b.Fail("outcome", "must be \"finished\" or \"crashed\"");
    run.score = b.Int("score", 0, 10'000'000);
    run.backFlips = b.Int("backFlips", 0, 1'000'000);
    run.frontFlips = b.Int("frontFlips", 0, 1'000'000);
    // Base64 writes 4 characters for every 3 bytes, rounded up: 1572864 bytes become 2097152
    // characters. That leaves 65536 bytes of kMaxBodyBytes for the other fields and the JSON
    // syntax, so the three sizes must change together.
    const std::string encoded = b.String("run", (kMaxRunFileBytes + 2) / 3 * 4);
    // Decoding comes last and only when every other field has passed, so a bad report is refused
    // without decoding a large file.
    if (b.ok()) {
        auto bytes = Base64Decode(encoded, kMaxRunFileBytes);
        if (!bytes)
            b.Fail("run", "not a run file in base64");
        else
            run.runFile = std::move(*bytes);
    }
    if (!b.ok())
        return {std::nullopt, b.error()};
    return {std::move(r), {}};
}

Parsed<ProgressRequest> ParseProgress(std::string_view text) {
    Body b(text, {"id", "progress"});
    ProgressRequest r;
    r.clientId = b.String("id", 64);
    if (b.ok() && !IsClientId(r.clientId))
        b.Fail("id", "must be 8 to 64 of the letters A-Z a-z, digits, - and _");
    r.progress = b.Number("progress", 0.0, 100.0);
    if (!b.ok())
        return {std::nullopt, b.error()};
    return {r, {}};
}

// Empty text is accepted before Body sees it, as it is not valid JSON. With no allowed names, any
// field in an object is refused. The true value carries no data; it only marks success.
Parsed<bool> ParseSignIn(std::string_view text) {
    if (text.empty())
        return {true, {}};
    Body b(text, {});
    if (!b.ok())
        return {std::nullopt, b.error()};
    return {true, {}};
}

Parsed<int> ParseCount(const std::string& field, const std::string& text, int lo, int hi,
                       int fallback) {
    // The fallback is returned as given, without being checked against lo and hi.
    if (text.empty())
        return {fallback, {}};
    const std::string range =
        "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // Nine digits reach at most 999999999, which fits a 32-bit long and int, so strtol cannot
    // overflow. Leading zeros count towards the nine.
    if (text.size() > 9)
        return Parsed<int>::Fail(400, field, range);
    // strtol alone would accept leading spaces, a sign, or trailing text, reading "12abc" as 12.
    for (char c : text) {
        if (c < '0' || c > '9')
            return Parsed<int>::Fail(400, field, range);
    }
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return Parsed<int>::Fail(400, field, range);
    return {static_cast<int>(v), {}};
}

// The prefix must match exactly, including case and the single space: "Bearer abc" gives "abc". A
// prefix with nothing after it, or a token over 128 bytes, gives the same empty result as a wrong
// header, so callers cannot tell these apart.
std::string BearerToken(const std::string& header) {
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0)
        return {};
    std::string token = header.substr(prefix.size());
    if (token.size() > 128)
        return {};
    return token;
}

}  // namespace gpr::server
