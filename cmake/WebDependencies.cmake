# The browser build: the libraries scripts/web.sh built with emscripten from Debian's source
# packages, installed in GPR_WEB_PREFIX, under the target names the desktop build uses, so the
# rest of the build does not tell the two apart. The GL and OpenAL targets stand for
# emscripten's WebGL 2 and WebAudio libraries.
if(NOT GPR_WEB_PREFIX)
  message(FATAL_ERROR "GPR_WEB_PREFIX must name the folder of the web libraries (scripts/web.sh)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${GPR_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${GPR_WEB_PREFIX})

find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(SDL2_ttf 2.20 CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(Vorbis CONFIG REQUIRED)

function(gpr_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;LINK_OPTIONS" ${ARGN})
  if(TARGET ${name})
    return()  # the library's own package defines it
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_LINK_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${ARG_LINK_OPTIONS}")
  endif()
endfunction()

gpr_web_interface(SDL2::SDL2 LIBS SDL2::SDL2-static)
gpr_web_interface(PkgConfig::SDL2_TTF LIBS SDL2_ttf::SDL2_ttf-static)
gpr_web_interface(PkgConfig::VORBISFILE LIBS Vorbis::vorbisfile)
gpr_web_interface(SQLite::SQLite3 INCLUDES ${GPR_WEB_PREFIX}/include
                  LIBS ${GPR_WEB_PREFIX}/lib/libsqlite3.a)
# Header-only Debian packages, copied into the prefix (the host's include folder would bring
# the host's C library headers with it).
gpr_web_interface(nlohmann_json::nlohmann_json INCLUDES ${GPR_WEB_PREFIX}/include)
# stb: Debian's shared library holds the implementations; here they are compiled once.
add_library(gpr_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/../src/platform/render/web/StbImplementations.c)
target_include_directories(gpr_web_stb SYSTEM PUBLIC ${GPR_WEB_PREFIX}/include/stb)
gpr_web_interface(PkgConfig::STB LIBS gpr_web_stb)
gpr_web_interface(OpenGL::OpenGL LINK_OPTIONS "SHELL:-s MIN_WEBGL_VERSION=2"
                  "SHELL:-s MAX_WEBGL_VERSION=2")
gpr_web_interface(OpenAL::OpenAL LINK_OPTIONS "-lopenal")
# A page has no shared libraries to open when first used: the backends' libraries are linked.
set(GPR_LINK_BACKEND_LIBRARIES ON)
