/*
 * Fits the context check and the shader sources to the platform: the browser pair rewrites shader
 * headers, the desktop pair can refuse a context.
 */
#include "platform/render/gl.h"

#include <string_view>

namespace ww::render::gl {

#ifdef __EMSCRIPTEN__

bool ContextIsEnough(std::string&) {
    return true;  // the page asks for WebGL2 and SDL fails to open without it
}

std::string ShaderForContext(const char* source) {
    constexpr std::string_view desktopVersion = "#version 330 core";
    std::string text(source);
    // Only a source that starts with exactly this text is rewritten; even a leading newline leaves
    // it unchanged.
    if (text.compare(0, desktopVersion.size(), desktopVersion) == 0) {
        text.replace(0, desktopVersion.size(),
                     "#version 300 es\n"
                     "precision highp float;\n"
                     "precision highp int;\n"
                     "precision highp sampler2D;\n"
                     "precision highp sampler2DShadow;");
    }
    return text;
}

#else

bool ContextIsEnough(std::string& error) {
    // The version is ten times major plus minor: 32 is refused and reported as 3.2.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    return true;
}

std::string ShaderForContext(const char* source) {
    return source;
}

#endif

}  // namespace ww::render::gl
