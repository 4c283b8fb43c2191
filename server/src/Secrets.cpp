/*
 * Draws random bytes from the kernel and shapes them into tokens and ids, and wraps OpenSSL's
 * SHA-256. Failure travels as a value: RandomBytes gives an empty string, which NewToken passes on
 * as an empty token and RandomId as 0.
 */
#include "Secrets.h"

#include "platform/games/Base64.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace gpr::server {

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    size_t got = 0;
    while (got < count) {
        ssize_t n = getrandom(out.data() + got, count - got, 0);
        if (n < 0) {
            // A signal before any byte arrived is no failure, so the call is repeated; a short
            // read likewise goes round again for the rest.
            if (errno == EINTR)
                continue;
            return {};
        }
        got += static_cast<size_t>(n);
    }
    return out;
}

std::string NewToken() {
    std::string bytes = RandomBytes(32);
    return bytes.size() == 32 ? Base64UrlEncode(bytes) : std::string();
}

int64_t RandomId() {
    std::string bytes = RandomBytes(8);
    if (bytes.size() != 8)
        return 0;
    uint64_t v = 0;
    std::memcpy(&v, bytes.data(), 8);
    // Clearing the top bit keeps the signed value from being negative. A draw of 0 becomes 1, as 0
    // means failure.
    v &= 0x7fffffffffffffffull;
    return v == 0 ? 1 : static_cast<int64_t>(v);
}

std::string Sha256(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out += digits[(static_cast<uint8_t>(c) >> 4) & 15];
        out += digits[static_cast<uint8_t>(c) & 15];
    }
    return out;
}

}  // namespace gpr::server
