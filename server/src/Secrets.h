// Random tokens and ids, and the token hash the database keeps (base64 is the platform's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/games/Base64.h"

namespace gpr::server {

// Bytes from the kernel's random source (getrandom); empty if it fails.
std::string RandomBytes(size_t count);
// A device token: 256 random bits in base64url without padding (43 characters).
std::string NewToken();
// A positive 63-bit random id (0 only when the random source fails).
int64_t RandomId();

// SHA-256 of data, raw 32 bytes.
std::string Sha256(std::string_view data);

std::string Hex(std::string_view bytes);

}  // namespace gpr::server
