// The OpenGL functions the renderer calls, opened on first use (after the window's context
// exists). Without the library they do nothing; the renderer finds no GL version and says so.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
// In an unnamed namespace because the other forwarding files define a Lib of their own; with
// external linkage the equal names would clash. The forwarders here all reach the same static
// object through it, so they share one open and one handle, while each keeps its own function
// pointer.
gpr::OnDemandLibrary& Lib() {
    // The lookup runs once for each function and its result is kept, null included: a function not
    // found at its first call stays on its fallback for the rest of the run. Later calls cost the
    // check that the static is set, a null test and an indirect call.
    return gpr::OpenGlLibrary();
}
}  // namespace

// For example, the glCreateShader line becomes an extern "C" function taking a GLenum, which looks
// up "glCreateShader" once, returns 0 if that gave null, and otherwise returns fn(type). The
// parentheses around params and args keep their commas inside one macro argument, and also serve
// as the parameter list and the call's parentheses. The name passes through this macro before it
// is turned into a string, so a name that is itself defined as a plain macro would be expanded
// first, and the wrong symbol looked up.
#define GPR_GL(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

// The void functions leave the fallback empty, which turns the early exit into a plain return;
// their last line, returning a void call, is valid C++. glCreateProgram and glCreateShader fall
// back to 0, which OpenGL also returns on failure, and glGetString to null. glGetError falls back
// to 0, which is GL_NO_ERROR, so a loop that drains errors ends, but the absence of the library
// does not show there. Queries such as glGetIntegerv and glGetShaderiv then leave their output
// untouched, so a caller that reads it needs to set it beforehand.
GPR_GL(void, glActiveTexture, (GLenum texture), (texture), )
GPR_GL(void, glAttachShader, (GLuint program, GLuint shader), (program, shader), )
GPR_GL(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), )
GPR_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), )
GPR_GL(void, glBindVertexArray, (GLuint array), (array), )
GPR_GL(void, glBlendFuncSeparate,
       (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
       (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha), )
GPR_GL(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
       (target, size, data, usage), )
GPR_GL(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
       (target, offset, size, data), )
GPR_GL(void, glClear, (GLbitfield mask), (mask), )
GPR_GL(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
       (red, green, blue, alpha), )
GPR_GL(void, glCompileShader, (GLuint shader), (shader), )
GPR_GL(GLuint, glCreateProgram, (void), (), 0)
GPR_GL(GLuint, glCreateShader, (GLenum type), (type), 0)
GPR_GL(void, glCullFace, (GLenum mode), (mode), )
GPR_GL(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers), )
GPR_GL(void, glDeleteProgram, (GLuint program), (program), )
GPR_GL(void, glDeleteShader, (GLuint shader), (shader), )
GPR_GL(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures), )
GPR_GL(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays), )
GPR_GL(void, glDepthFunc, (GLenum func), (func), )
GPR_GL(void, glDepthMask, (GLboolean flag), (flag), )
GPR_GL(void, glDisable, (GLenum cap), (cap), )
GPR_GL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
       (mode, count, type, indices), )
GPR_GL(void, glEnable, (GLenum cap), (cap), )
GPR_GL(void, glEnableVertexAttribArray, (GLuint index), (index), )
GPR_GL(void, glFinish, (void), (), )
GPR_GL(void, glFrontFace, (GLenum mode), (mode), )
GPR_GL(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers), )
GPR_GL(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures), )
GPR_GL(void, glGenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays), )
GPR_GL(GLenum, glGetError, (void), (), 0)
GPR_GL(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data), )
GPR_GL(void, glGetProgramInfoLog,
       (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
       (program, bufSize, length, infoLog), )
GPR_GL(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params),
       (program, pname, params), )
GPR_GL(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
       (shader, bufSize, length, infoLog), )
GPR_GL(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params), )
GPR_GL(const GLubyte*, glGetString, (GLenum name), (name), nullptr)
GPR_GL(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name), 0)
GPR_GL(void, glLinkProgram, (GLuint program), (program), )
GPR_GL(void, glPixelStorei, (GLenum pname, GLint param), (pname, param), )
GPR_GL(void, glReadPixels,
       (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
       (x, y, width, height, format, type, pixels), )
GPR_GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )
GPR_GL(void, glShaderSource,
       (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
       (shader, count, string, length), )
GPR_GL(void, glTexImage2D,
       (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
        GLint border, GLenum format, GLenum type, const void* pixels),
       (target, level, internalformat, width, height, border, format, type, pixels), )
GPR_GL(void, glTexSubImage2D,
       (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
        GLenum format, GLenum type, const void* pixels),
       (target, level, xoffset, yoffset, width, height, format, type, pixels), )
GPR_GL(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), )
GPR_GL(void, glUniform1f, (GLint location, GLfloat v0), (location, v0), )
GPR_GL(void, glUniform1i, (GLint location, GLint v0), (location, v0), )
GPR_GL(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2),
       (location, v0, v1, v2), )
GPR_GL(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
       (location, v0, v1, v2, v3), )
GPR_GL(void, glUniformMatrix3fv,
       (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
       (location, count, transpose, value), )
GPR_GL(void, glUniformMatrix4fv,
       (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
       (location, count, transpose, value), )
GPR_GL(void, glUseProgram, (GLuint program), (program), )
GPR_GL(void, glVertexAttribPointer,
       (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
        const void* pointer),
       (index, size, type, normalized, stride, pointer), )
GPR_GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), )
