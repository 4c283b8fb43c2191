/*
 * Opens shared libraries with dlopen when they are first needed and looks up their functions by
 * name. Each library is one function-local static object, built with its soname on the first call
 * of its accessor; building it opens nothing. Symbol and error both go through Load, so callers
 * need no set-up call. The handle is never closed, so function pointers kept by the forwarders
 * stay valid.
 */
#include "platform/app/ondemand/OnDemandLibrary.h"

#include <dlfcn.h>

namespace gpr {

bool OnDemandLibrary::Load() {
    // A failed open counts as done too: the lambda returns normally, so later calls do not try
    // again and keep returning false.
    std::call_once(once_, [this] {
        // Global: a library opened later (SDL_ttf) finds the symbols of one opened before (SDL).
        // Lazy, as a library linked at start-up binds its functions: when first called.
        handle_ = dlopen(soname_, RTLD_LAZY | RTLD_GLOBAL);
        if (handle_ == nullptr) {
            // dlerror clears its message when read, so it is called once and the result is kept
            // for both the test and the text.
            const char* why = dlerror();
            error_ = std::string(soname_) +
                     " could not be loaded: " + (why != nullptr ? why : "unknown error");
        }
    });
    return handle_ != nullptr;
}

void* OnDemandLibrary::Symbol(const char* name) {
    if (!Load())
        return nullptr;
    void* fn = dlsym(handle_, name);
    if (fn == nullptr) {
        std::lock_guard<std::mutex> lock(errorMutex_);
        error_ = std::string(soname_) + " has no function " + name;
    }
    return fn;
}

const std::string& OnDemandLibrary::error() {
    // Opens the library first, so a failure is on record even when no function was looked up
    // before.
    Load();
    return error_;
}

#ifndef GPR_SONAME_SDL2
#define GPR_SONAME_SDL2 "libSDL2-2.0.so.0"
#endif
#ifndef GPR_SONAME_SDL2_TTF
#define GPR_SONAME_SDL2_TTF "libSDL2_ttf-2.0.so.0"
#endif
#ifndef GPR_SONAME_OPENGL
#define GPR_SONAME_OPENGL "libOpenGL.so.0"
#endif
#ifndef GPR_SONAME_OPENAL
#define GPR_SONAME_OPENAL "libopenal.so.1"
#endif
#ifndef GPR_SONAME_X11
#define GPR_SONAME_X11 "libX11.so.6"
#endif
#ifndef GPR_SONAME_VORBISFILE
#define GPR_SONAME_VORBISFILE "libvorbisfile.so.3"
#endif
#ifndef GPR_SONAME_STB
#define GPR_SONAME_STB "libstb.so.0"
#endif

OnDemandLibrary& Sdl2Library() {
    static OnDemandLibrary lib(GPR_SONAME_SDL2);
    return lib;
}
OnDemandLibrary& Sdl2TtfLibrary() {
    static OnDemandLibrary lib(GPR_SONAME_SDL2_TTF);
    return lib;
}
OnDemandLibrary& OpenGlLibrary() {
    static OnDemandLibrary lib(GPR_SONAME_OPENGL);
    return lib;
}
OnDemandLibrary& OpenAlLibrary() {
    static OnDemandLibrary lib(GPR_SONAME_OPENAL);
    return lib;
}
OnDemandLibrary& X11Library() {
    static OnDemandLibrary lib(GPR_SONAME_X11);
    return lib;
}
OnDemandLibrary& VorbisFileLibrary() {
    static OnDemandLibrary lib(GPR_SONAME_VORBISFILE);
    return lib;
}
OnDemandLibrary& StbLibrary() {
    static OnDemandLibrary lib(GPR_SONAME_STB);
    return lib;
}

}  // namespace gpr
