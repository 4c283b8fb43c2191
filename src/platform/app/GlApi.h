// The OpenGL functions the window and the renderer call: desktop OpenGL's core profile, or in
// a browser OpenGL ES 3.0 (WebGL 2), whose functions are a subset of it. Platform-internal.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
