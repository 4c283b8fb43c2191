// The games service's request parser. The first byte picks the request (a run report, an
// achievement's progress, a sign-in, a query count, an Authorization header), the rest is its
// text. Whatever it holds, a refusal is a 400 or 413 with a message, its JSON reads back, and
// what is accepted lies within the documented ranges.
#include <nlohmann/json.hpp>

#include <string>

#include "FuzzInput.h"
#include "Requests.h"
#include "platform/games/Base64.h"

namespace {

using gpr::fuzz::Broken;
using namespace gpr::server;

void CheckRefusal(const ApiError& e, const std::string& what) {
    if ((e.status != 400 && e.status != 413) || e.message.empty())
        Broken("a refusal without its status or message", what + ": " + e.message);
    if (!nlohmann::json::parse(e.Json(), nullptr, false).is_object())
        Broken("an error that is not JSON", e.Json());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: {
            auto r = ParseRunReport(text);
            if (!r) {
                CheckRefusal(r.error, "run report");
                break;
            }
            const gpr::RunSubmission& v = r.value->run;
            if (!IsClientId(r.value->clientId) || v.level < 1 || v.level > 1000 || v.car < 0 ||
                v.score < 0 || v.backFlips < 0 || v.frontFlips < 0 ||
                (v.outcome != "finished" && v.outcome != "crashed") ||
                v.runFile.size() > kMaxRunFileBytes)
                Broken("an accepted run report out of its ranges", text.substr(0, 200));
            if (gpr::Base64Decode(gpr::Base64Encode(v.runFile), kMaxRunFileBytes) != v.runFile)
                Broken("a run file that does not survive base64", text.substr(0, 200));
            break;
        }
        case 1: {
            auto r = ParseProgress(text);
            if (!r)
                CheckRefusal(r.error, "progress");
            else if (!(r.value->progress >= 0.0 && r.value->progress <= 100.0))
                Broken("accepted progress out of 0 ... 100", text.substr(0, 200));
            break;
        }
        case 2: {
            auto r = ParseSignIn(text);
            if (!r)
                CheckRefusal(r.error, "sign-in");
            break;
        }
        case 3: {
            auto r = ParseCount("limit", text, 1, 100, 10);
            if (!r)
                CheckRefusal(r.error, "count");
            else if (*r.value < 1 || *r.value > 100)
                Broken("a count out of its range", text);
            break;
        }
        default: {
            const std::string token = BearerToken(text);
            if (!token.empty() && ("Bearer " + token != text || token.size() > 128))
                Broken("a token that is not the header's", text.substr(0, 200));
            break;
        }
    }
    return 0;
}
