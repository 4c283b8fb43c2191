// Base64 (RFC 4648: the standard alphabet with padding, and the URL-safe one without), for
// the binary files and tokens that travel in the games service's JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gpr {

std::string Base64Encode(std::string_view bytes);
std::string Base64UrlEncode(std::string_view bytes);
// Decodes the standard alphabet (padding required, no whitespace); none when malformed or
// when the result would be longer than maxBytes.
std::optional<std::string> Base64Decode(std::string_view text, size_t maxBytes);

}  // namespace gpr
