// The image reader and PNG writer, opened the first time a picture is read or written: the
// menu paints its own textures, so a start maps no image library. Without the library a
// picture cannot be read or written, and says why.
#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
gpr::OnDemandLibrary& Lib() {
    return gpr::StbLibrary();
}
}  // namespace

#define GPR_STB(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

GPR_STB(stbi_uc*, stbi_load, (char const* filename, int* x, int* y, int* comp, int req_comp),
        (filename, x, y, comp, req_comp), nullptr)
GPR_STB(stbi_uc*, stbi_load_from_memory,
        (stbi_uc const* buffer, int len, int* x, int* y, int* comp, int req_comp),
        (buffer, len, x, y, comp, req_comp), nullptr)
GPR_STB(void, stbi_image_free, (void* retval_from_stbi_load), (retval_from_stbi_load), )
GPR_STB(const char*, stbi_failure_reason, (void), (), "the image library could not be loaded")
GPR_STB(int, stbi_write_png,
        (char const* filename, int w, int h, int comp, const void* data, int stride_in_bytes),
        (filename, w, h, comp, data, stride_in_bytes), 0)
