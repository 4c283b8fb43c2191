// Random tokens and ids, the token hash the database keeps, and the encodings the API uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gpr::server {

// Bytes from the kernel's random source (getrandom); empty if it fails.
std::string RandomBytes(size_t count);
// A device token: 256 random bits in base64url without padding (43 characters).
std::string NewToken();
// A positive 63-bit random id (0 only when the random source fails).
int64_t RandomId();

// SHA-256 of data, raw 32 bytes.
std::string Sha256(std::string_view data);

std::string Base64UrlEncode(std::string_view bytes);
// Standard base64 with padding (RFC 4648 section 4), as the run files travel in JSON.
std::string Base64Encode(std::string_view bytes);
// Decodes standard base64 (padding required, no whitespace); none when malformed or when the
// result would be longer than maxBytes.
std::optional<std::string> Base64Decode(std::string_view text, size_t maxBytes);

std::string Hex(std::string_view bytes);

}  // namespace gpr::server
