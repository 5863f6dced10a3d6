/*
 * Turns a vertex and a fragment source into a linked GL program. BuildProgram sends each stage
 * through Compile, which adapts the text to the context first, then links the two. A failed
 * compile or link returns 0 with the driver's log in the error text and deletes the GL objects
 * made so far; on success the caller owns the program.
 */
#include "platform/render/gl_program.h"

#include <algorithm>
#include <vector>

namespace ww::render {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so a log length of 0 still reads back as an empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(1, length)));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(1, length)));
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const std::string text = gl::ShaderForContext(source);
    const char* textStart = text.c_str();
    glShaderSource(shader, 1, &textStart, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error) {
    std::string stageError;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, stageError);
    // Skipped after a vertex failure, so stageError keeps that message.
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, stageError) : 0;
    if (!vertex || !fragment) {
        // GL ignores a delete of 0, which covers a failed vertex stage; a failed fragment shader
        // was already deleted in Compile.
        glDeleteShader(vertex);
        error = std::string("shader \"") + name + "\": " + stageError;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Still attached, the shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string("shader \"") + name + "\" does not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace ww::render
