# Every outside library comes from the system's packages; nothing is fetched at build time.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
# SQLite is linked into the programs from its static archive where the system has one: the
# shared library's 370 symbol relocations were looked up at every start (a tenth of a headless
# start's instructions).
get_filename_component(gpr_sqlite_dir "${SQLite3_LIBRARY}" DIRECTORY)
if(EXISTS "${gpr_sqlite_dir}/libsqlite3.a")
  set_target_properties(SQLite::SQLite3 PROPERTIES
    IMPORTED_LOCATION "${gpr_sqlite_dir}/libsqlite3.a"
    INTERFACE_LINK_LIBRARIES "Threads::Threads;${CMAKE_DL_LIBS};m")
endif()
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(OpenAL REQUIRED)
# Window size and fullscreen on an X server without a window manager (see X11Window.h).
find_package(X11 REQUIRED)
find_package(glm CONFIG REQUIRED)
pkg_check_modules(STB IMPORTED_TARGET stb)
pkg_check_modules(SDL2_TTF IMPORTED_TARGET SDL2_ttf)
# Ogg Vorbis clips: the reference decoder, which copes with damaged and hostile files.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The online games service: the client's HTTP (libcurl, TLS through OpenSSL), and the
# server's HTTP library, PostgreSQL client and hashes.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(GPR_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GPR_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

# The window, GL, audio, text, Ogg, image and HTTP libraries are opened when first used
# (src/platform/app/ondemand): the engine compiles against their headers only.
# GPR_LINK_BACKEND_LIBRARIES links them instead, for platforms without shared libraries.
# A platform without dlopen (a browser build) links them.
if(EMSCRIPTEN)
  set(gpr_link_backends_default ON)
else()
  set(gpr_link_backends_default OFF)
endif()
option(GPR_LINK_BACKEND_LIBRARIES
       "Link the window, GL, audio, text, Ogg, image and HTTP libraries at build time"
       ${gpr_link_backends_default})
function(gpr_headers_of name target)
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE
    $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} INTERFACE
    $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
  target_compile_options(${name} INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_OPTIONS>)
endfunction()
if(NOT GPR_LINK_BACKEND_LIBRARIES)
  gpr_headers_of(gpr_sdl2_headers SDL2::SDL2)
  gpr_headers_of(gpr_sdl2_ttf_headers PkgConfig::SDL2_TTF)
  gpr_headers_of(gpr_opengl_headers OpenGL::OpenGL)
  gpr_headers_of(gpr_openal_headers OpenAL::OpenAL)
  gpr_headers_of(gpr_x11_headers X11::X11)
  gpr_headers_of(gpr_vorbisfile_headers PkgConfig::VORBISFILE)
  gpr_headers_of(gpr_stb_headers PkgConfig::STB)
endif()
