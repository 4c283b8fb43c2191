// A shared library opened the first time one of its functions is called, so a run that never
// opens a window or a sound device never maps the window, GL and audio libraries (their loading
// cost several times what a headless start does). The forwarding functions in this folder carry
// the libraries' own names and signatures: the code calling them is the same as with the
// libraries linked.
#pragma once

#include <mutex>
#include <string>

namespace gpr {

class OnDemandLibrary {
  public:
    explicit OnDemandLibrary(const char* soname) : soname_(soname) {}
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // The function named, opening the library on first use; null when the library or the
    // function is missing (error() says which).
    void* Symbol(const char* name);
    // Opens the library now; false when it cannot be opened.
    bool Load();
    const std::string& error();
    const char* soname() const { return soname_; }

  private:
    const char* soname_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::mutex errorMutex_;
    std::string error_;
};

// The libraries the engine's backends and its Ogg and image readers use, each opened on first
// use.
OnDemandLibrary& Sdl2Library();
OnDemandLibrary& Sdl2TtfLibrary();
OnDemandLibrary& OpenGlLibrary();
OnDemandLibrary& OpenAlLibrary();
OnDemandLibrary& X11Library();
OnDemandLibrary& VorbisFileLibrary();
OnDemandLibrary& StbLibrary();

}  // namespace gpr

// Defines a function of a library with its own name and signature that calls the library's,
// or returns `fallback` when the library or the function is missing.
#define GPR_ON_DEMAND(library, ret, name, params, args, fallback)             \
    extern "C" ret name params {                                              \
        using Fn = ret(*) params;                                             \
        static Fn const fn = reinterpret_cast<Fn>((library)().Symbol(#name)); \
        if (fn == nullptr)                                                    \
            return fallback;                                                  \
        return fn args;                                                       \
    }
