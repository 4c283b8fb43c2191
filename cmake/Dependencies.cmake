# Every outside library comes from the system's packages; nothing is fetched at build time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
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
