// The SDL_ttf functions the window's text backend calls, opened on first use.
#include <SDL_ttf.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
gpr::OnDemandLibrary& Lib() {
    // SDL_ttf needs SDL's symbols: SDL first.
    gpr::Sdl2Library().Load();
    return gpr::Sdl2TtfLibrary();
}
}  // namespace

#define GPR_TTF(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

GPR_TTF(int, TTF_Init, (void), (), -1)
GPR_TTF(void, TTF_Quit, (void), (), )
GPR_TTF(TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
GPR_TTF(void, TTF_CloseFont, (TTF_Font * font), (font), )
GPR_TTF(int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h),
        -1)
GPR_TTF(int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
GPR_TTF(int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
GPR_TTF(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
        (font, text, fg), nullptr)
