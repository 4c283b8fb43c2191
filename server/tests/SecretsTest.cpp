// Tokens are 256 random bits, hashed with SHA-256; base64 decodes what it encodes and refuses
// anything else.
#include "Secrets.h"

#include <gtest/gtest.h>

#include <set>

namespace gpr::server {
namespace {

TEST(SecretsTest, TokensAreDistinct256BitValues) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string t = NewToken();
        // 256 bits at 6 bits a character take 42 full characters and one more for the last 4 bits,
        // with no padding.
        ASSERT_EQ(t.size(), 43u);
        EXPECT_TRUE(seen.insert(t).second);
        EXPECT_EQ(
            t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
        EXPECT_GT(RandomId(), 0);
    }
    EXPECT_EQ(Hex(Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SecretsTest, Base64RoundTripsAndRefusesMalformedText) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 0 to 9 meet each remainder modulo 3, so each form of padding is tried, the empty
    // string included.
    for (size_t n = 0; n < 10; ++n) {
        std::string part = all.substr(n * 7, n);
        EXPECT_EQ(Base64Decode(Base64Encode(part), 1000), part) << n;
    }
    EXPECT_EQ(Base64Decode(Base64Encode(all), 1000), all);
    EXPECT_EQ(Base64Decode("aGk=", 1000), "hi");
    // In turn: padding missing, too early, inside the data, too long, a foreign character, data
    // after the padding, a leading space.
    for (const char* bad : {"aGk", "a=Gk", "aG=k", "aGk==", "aGk*", "aGk=aGk=", " aGk="})
        EXPECT_FALSE(Base64Decode(bad, 1000)) << bad;
    // The text is well formed, so only the limit can refuse it: 100 bytes against 99.
    EXPECT_FALSE(Base64Decode(Base64Encode(std::string(100, 'x')), 99));
}

}  // namespace
}  // namespace gpr::server
