#pragma once
// Small helpers over GL shader programs and buffers (renderer internals).

#include <string>

#include "platform/render/gl.h"

namespace ww::render {

// Compiles and links a vertex and fragment shader; 0 with the log in error on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error);

}  // namespace ww::render
