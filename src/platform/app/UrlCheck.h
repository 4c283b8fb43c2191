// Which URLs the game hands to a browser: http and https only, without control characters.
// Platform-internal.
#pragma once

#include <string_view>

#include "platform/base/Result.h"

namespace gpr {

// Ok for an http(s) URL without control characters; otherwise the reason (a refused scheme
// is also logged as a warning).
Status CheckOpenableUrl(std::string_view url);

}  // namespace gpr
