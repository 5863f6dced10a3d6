#pragma once
// The GL the renderer draws with (renderer internals): desktop OpenGL 3.3 core
// through epoxy, or in the browser WebGL2 (OpenGL ES 3.0). The few differences
// between the two are named here, so the drawing code reads the same for both.

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace ww::render::gl {

#ifdef __EMSCRIPTEN__
// ES has no float depth upload for a 24-bit depth texture; unsigned ints carry it.
inline constexpr GLenum kDepthTextureType = GL_UNSIGNED_INT;
inline constexpr const char* kHudShaderVersion = "#version 300 es";
#else
inline constexpr GLenum kDepthTextureType = GL_FLOAT;
inline constexpr const char* kHudShaderVersion = "#version 330 core";
#endif

// False with a message when the context is older than the renderer needs.
bool ContextIsEnough(std::string& error);

// A shader written for GLSL 3.30 core, as the context compiles it: unchanged on
// the desktop; in the browser with the ES version line and default precisions.
std::string ShaderForContext(const char* source);

}  // namespace ww::render::gl
