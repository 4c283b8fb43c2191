// Request bodies that do not match their shape are refused with the field named, and nothing
// else of them is read; well-formed ones come through whole.
#include "Requests.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Secrets.h"

namespace gpr::server {
namespace {

// Feeds hand-written bodies, query values and headers straight to the parsers, with no server or
// database, and checks either the parsed values or the status and field of the refusal. RunBody
// builds a complete valid report and puts the overrides just before the closing brace, so that
// text must begin with a comma. The malformed reports are mostly written out by hand instead, each
// valid up to the key it tests.
std::string RunBody(const std::string& overrides = "") {
    return "{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
           "\"score\": 742, \"backFlips\": 1, \"frontFlips\": 2, \"run\": \"" +
           Base64Encode("GPRRUN") + "\"" + overrides + "}";
}

TEST(RequestsTest, AWellFormedRunReportComesThroughWhole) {
    auto r = ParseRunReport(RunBody());
    ASSERT_TRUE(r) << r.error.message;
    EXPECT_EQ(r.value->clientId, "abcdef0123");
    EXPECT_EQ(r.value->run.level, 1);
    EXPECT_EQ(r.value->run.outcome, "finished");
    EXPECT_EQ(r.value->run.score, 742);
    EXPECT_EQ(r.value->run.backFlips, 1);
    EXPECT_EQ(r.value->run.frontFlips, 2);
    // The file arrives decoded from base64. Six bytes of text are enough here, so the parser does
    // not judge whether they form a run.
    EXPECT_EQ(r.value->run.runFile, "GPRRUN");
}

TEST(RequestsTest, MalformedRunReportsNameTheirField) {
    struct Case {
        std::string body;
        int status;
        std::string field;
    };
    const std::string run = "\"run\": \"" + Base64Encode("x") + "\"";
    // Fields are checked in the order id, level, car, outcome, score, flips, run, and the first
    // bad one is named. Earlier keys must therefore be valid, while later ones may be missing:
    // with only id and level given, car is named. The 64-bit levels guard against narrowing before
    // the range check: 18446744073709551615 would wrap to -1, and -9223372036854775808 cut to 32
    // bits would be 0. The last body is one byte over the limit and gets 413 although it is not
    // JSON, so size is checked before parsing.
    const Case cases[] = {
        {"", 400, ""},
        {"not json", 400, ""},
        {"[1, 2]", 400, ""},
        {"{\"id\": \"abcdef0123\"", 400, ""},
        {std::string(20, '[') + std::string(20, ']'), 400, ""},
        {"{\"id\": \"short\"}", 400, "id"},
        {"{\"id\": \"abc'; DROP TABLE runs;--\"}", 400, "id"},
        {"{\"id\": 12345678}", 400, "id"},
        {"{\"id\": \"abcdef0123\", \"level\": \"1\"}", 400, "level"},
        {"{\"id\": \"abcdef0123\", \"level\": 1.5}", 400, "level"},
        {"{\"id\": \"abcdef0123\", \"level\": 0}", 400, "level"},
        {"{\"id\": \"abcdef0123\", \"level\": 18446744073709551615}", 400, "level"},
        {"{\"id\": \"abcdef0123\", \"level\": -9223372036854775808}", 400, "level"},
        {"{\"id\": \"abcdef0123\", \"level\": 1}", 400, "car"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"won\"}", 400,
         "outcome"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
         "\"score\": 99999999999}",
         400, "score"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
         "\"score\": -1}",
         400, "score"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
         "\"score\": 1, \"backFlips\": null}",
         400, "backFlips"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
         "\"score\": 1, \"backFlips\": 0, \"frontFlips\": 0, \"run\": \"not base64!\"}",
         400, "run"},
        {"{\"id\": \"abcdef0123\", \"level\": 1, \"car\": 0, \"outcome\": \"finished\", "
         "\"score\": 1, \"backFlips\": 0, \"frontFlips\": 0, \"run\": [1]}",
         400, "run"},
        {RunBody(", \"account\": 7"), 400, "account"},
        {std::string(kMaxBodyBytes + 1, ' '), 413, ""},
    };
    (void)run;
    for (const Case& c : cases) {
        auto r = ParseRunReport(c.body);
        EXPECT_FALSE(r) << c.body.substr(0, 80);
        EXPECT_EQ(r.error.status, c.status) << c.body.substr(0, 80);
        // Compared even when the expected field is empty: a body that fails as a whole must not
        // name one.
        EXPECT_EQ(r.error.field, c.field) << c.body.substr(0, 80) << ": " << r.error.message;
        EXPECT_FALSE(r.error.message.empty());
    }
}

TEST(RequestsTest, ProgressSignInAndQueryValues) {
    auto p = ParseProgress("{\"id\": \"abcdef0123\", \"progress\": 100}");
    ASSERT_TRUE(p);
    // 100 is the top of the range and still accepted, and a whole number is read as a double;
    // 100.5 below is just past it.
    EXPECT_EQ(p.value->progress, 100.0);
    for (const char* bad : {"{\"id\": \"abcdef0123\", \"progress\": 100.5}",
                            "{\"id\": \"abcdef0123\", \"progress\": \"full\"}",
                            "{\"id\": \"abcdef0123\", \"progress\": -1}"}) {
        auto r = ParseProgress(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_EQ(r.error.field, "progress") << bad;
    }
    // Beyond what a number here can hold: refused as the body's text.
    EXPECT_EQ(ParseProgress("{\"id\": \"abcdef0123\", \"progress\": -1e308}").error.status, 400);
    // Sign-in has no required field, so an empty body passes like an empty object. A key it does
    // not know is still refused by name.
    EXPECT_TRUE(ParseSignIn(""));
    EXPECT_TRUE(ParseSignIn("{}"));
    EXPECT_EQ(ParseSignIn("{\"token\": \"x\"}").error.field, "token");

    // An absent value gives the default, the last argument. The bounds before it are inclusive, so
    // 100 passes and 0 and 101 do not.
    EXPECT_EQ(ParseCount("limit", "", 1, 100, 10).value, 10);
    EXPECT_EQ(ParseCount("limit", "100", 1, 100, 10).value, 100);
    // Only plain digits that fit count as a number. "1e2" is refused though it equals 100, and "10
    // " and "1;DROP" must not be read as far as their digits go. The twenty nines overflow 64 bits
    // and must not wrap into the range.
    for (const char* bad : {"0", "101", "-1", "1e2", "10 ", "99999999999999999999", "1;DROP"})
        EXPECT_EQ(ParseCount("limit", bad, 1, 100, 10).error.field, "limit") << bad;

    // Another scheme or an overlong token gives an empty text, so the caller sees the same as when
    // no token was sent.
    EXPECT_EQ(BearerToken("Bearer abc"), "abc");
    EXPECT_EQ(BearerToken("Basic abc"), "");
    EXPECT_EQ(BearerToken("Bearer " + std::string(200, 'a')), "");
}

TEST(RequestsTest, ErrorsAreJsonWhateverTheFieldNameHolds) {
    // The bytes 0xff and 0xfe are never valid in UTF-8, and a bare quote would end the JSON string
    // early, so the name has to be cleaned or escaped before it goes into the answer.
    ApiError e{400, std::string("bad\xff\xfe\"name", 10), "not a field"};
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // fails the object check below with the text shown.
    auto j = nlohmann::json::parse(e.Json(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << e.Json();
    EXPECT_EQ(j["error"], "not a field");
}

}  // namespace
}  // namespace gpr::server
