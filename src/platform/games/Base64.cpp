/*
 * Turns bytes into Base64 text three at a time, and text back into bytes four characters at a
 * time, through a 24-bit group. Both encoders share one loop and differ only in alphabet and
 * padding, while decoding takes the padded standard form. Text that is malformed or too long gives
 * no result rather than a partial one.
 */
#include "platform/games/Base64.h"

#include <cstdint>

namespace gpr {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
    std::string out;
    // The padded length, with groups rounded up: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    // Unpadded text needs no more than that.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep a negative char from spreading its sign bits over the rest of the group.
        uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                     (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One leftover byte makes two characters and two make three, with zeros for the missing bits.
    // "M" (77) splits into 19 and 16, so "TQ", then "==" when padding.
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        if (rest == 2)
            out += alphabet[(v >> 6) & 63];
        else if (pad)
            out += '=';
        if (pad)
            out += '=';
    }
    return out;
}

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    return Encode(bytes, kBase64Url, false);
}

std::string Base64Encode(std::string_view bytes) {
    return Encode(bytes, kBase64, true);
}

std::optional<std::string> Base64Decode(std::string_view text, size_t maxBytes) {
    // Refuses by length before allocating. Padding can take two bytes off the estimate, hence the
    // + 2: with maxBytes 1, "TQ==" must pass here. The exact size is checked at the end.
    if (text.size() % 4 != 0 || text.size() / 4 * 3 > maxBytes + 2)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int a = Sextet(text[i]);
        int b = Sextet(text[i + 1]);
        // -2 marks padding, which counts only in the last group; -1 is any other character outside
        // the alphabet.
        int c = text[i + 2] == '=' && last ? -2 : Sextet(text[i + 2]);
        int d = text[i + 3] == '=' && last ? -2 : Sextet(text[i + 3]);
        // Padding in third place needs padding in fourth, so "TQ=A" is refused.
        if (a < 0 || b < 0 || c == -1 || d == -1 || (c == -2 && d != -2))
            return std::nullopt;
        uint32_t v = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12);
        if (c >= 0)
            v |= static_cast<uint32_t>(c) << 6;
        if (d >= 0)
            v |= static_cast<uint32_t>(d);
        out += static_cast<char>((v >> 16) & 0xff);
        if (c >= 0)
            out += static_cast<char>((v >> 8) & 0xff);
        if (d >= 0)
            out += static_cast<char>(v & 0xff);
    }
    if (out.size() > maxBytes)
        return std::nullopt;
    return out;
}

}  // namespace gpr
