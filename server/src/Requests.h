// The shapes of the API's request bodies and query values, checked field by field. A body
// that does not match gets an ApiError naming the field; nothing else is ever read from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/games/GamesClient.h"

namespace gpr::server {

// A refused request: its HTTP status, the field at fault (empty for the body as a whole) and
// what is wrong with it.
struct ApiError {
    int status = 400;
    std::string field;
    std::string message;
    // {"error": "...", "field": "..."}
    std::string Json() const;
};

template <typename T>
struct Parsed {
    std::optional<T> value;
    ApiError error;
    explicit operator bool() const { return value.has_value(); }
    static Parsed Fail(int status, std::string field, std::string message) {
        return {std::nullopt, {status, std::move(field), std::move(message)}};
    }
};

// Largest body any request may have; a run file is by far the largest part. Bodies are read
// with the data files' bounded JSON reader (nesting, member counts, duplicate members).
inline constexpr size_t kMaxRunFileBytes = 1536 * 1024;
inline constexpr size_t kMaxBodyBytes = 2 * 1024 * 1024 + 64 * 1024;
// A client's id for one submission: 8 to 64 of A-Z a-z 0-9 - _.
bool IsClientId(std::string_view id);

// POST /v1/runs: a finished run's report with its file (base64 in the body), as the game's
// client makes it (RunReportBody).
struct RunReportRequest {
    std::string clientId;
    RunSubmission run;
};
Parsed<RunReportRequest> ParseRunReport(std::string_view body);

// POST /v1/achievements/{id}/progress.
struct ProgressRequest {
    std::string clientId;
    double progress = 0.0;  // 0 … 100
};
Parsed<ProgressRequest> ParseProgress(std::string_view body);

// POST /v1/sign-in: an empty body or an empty object.
Parsed<bool> ParseSignIn(std::string_view body);

// A whole-number query value (field names it) within lo … hi; absent (empty) gives fallback.
Parsed<int> ParseCount(const std::string& field, const std::string& text, int lo, int hi,
                       int fallback);

// The token of an "Authorization: Bearer TOKEN" header (empty when the header is not one).
std::string BearerToken(const std::string& header);

}  // namespace gpr::server
