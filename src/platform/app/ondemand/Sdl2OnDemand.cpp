// The SDL functions the window, input, audio and text backends call, opened on first use.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
// Serves the lookups and also the fallback of SDL_GetError, which returns a pointer into the error
// string of this static object, so the text outlives the call. With the default soname and no such
// library, SDL_InitSubSystem returns -1 and SDL_GetError then gives a text starting
// "libSDL2-2.0.so.0 could not be loaded: ". The SDL_ttf forwarders load this same object first, so
// SDL is opened once whichever side is called first.
gpr::OnDemandLibrary& Lib() {
    return gpr::Sdl2Library();
}
}  // namespace

// The fallback is pasted into the function body and evaluated at each failed call, so SDL_GetError
// reads the message as it stands then. SDL_PollEvent falls back to 0, meaning no event, which ends
// a polling loop, and SDL_GetWindowFlags to 0, meaning no flag set. SDL_GetWindowSize,
// SDL_GetWindowPosition and SDL_GL_GetDrawableSize return nothing and leave their outputs
// untouched, so callers cannot tell from the call that it did nothing and need to start from
// values they can live with.
#define GPR_SDL(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

// Without the library every call fails the way SDL reports failures, and SDL_GetError says why.
GPR_SDL(const char*, SDL_GetError, (void), (), Lib().error().c_str())
GPR_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
GPR_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
GPR_SDL(char*, SDL_getenv, (const char* name), (name), nullptr)
GPR_SDL(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
GPR_SDL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
GPR_SDL(SDL_Window*, SDL_CreateWindow,
        (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags),
        nullptr)
GPR_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
GPR_SDL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
GPR_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
GPR_SDL(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode* mode), (window, mode),
        -1)
GPR_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), )
GPR_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
GPR_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
GPR_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), )
GPR_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
GPR_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info),
        SDL_FALSE)
GPR_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
GPR_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
GPR_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
GPR_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
GPR_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
GPR_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )
GPR_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystickIndex), (joystickIndex), nullptr)
GPR_SDL(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller), )
GPR_SDL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller),
        (controller), nullptr)
GPR_SDL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)
GPR_SDL(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)
GPR_SDL(SDL_AudioSpec*, SDL_LoadWAV_RW,
        (SDL_RWops * src, int freesrc, SDL_AudioSpec* format, Uint8** audioBuf, Uint32* audioLen),
        (src, freesrc, format, audioBuf, audioLen), nullptr)
GPR_SDL(void, SDL_FreeWAV, (Uint8 * audioBuf), (audioBuf), )
GPR_SDL(int, SDL_BuildAudioCVT,
        (SDL_AudioCVT * cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels, int srcRate,
         SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate),
        (cvt, srcFormat, srcChannels, srcRate, dstFormat, dstChannels, dstRate), -1)
GPR_SDL(int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt), -1)
GPR_SDL(SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 format, Uint32 flags),
        (src, format, flags), nullptr)
GPR_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), )
