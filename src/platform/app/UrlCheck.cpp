/*
 * Accepts a URL by its exact lower-case http or https prefix, then scans it for control
 * characters.
 */
#include "platform/app/UrlCheck.h"

#include <string>

#include "platform/base/Log.h"

namespace gpr {

Status CheckOpenableUrl(std::string_view url) {
    bool http = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!http) {
        Log::Warning("Refusing to open a URL that is not http(s): " + std::string(url));
        return Status::Fail("only http and https URLs are opened");
    }
    for (char c : url) {
        // The cast keeps bytes from 0x80 up from comparing as negative and being refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return Status::Fail("URL has control characters");
    }
    return Status::Ok();
}

}  // namespace gpr
