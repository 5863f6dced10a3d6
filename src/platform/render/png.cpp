/*
 * Decodes an image file with stb_image into tightly packed RGB bytes, and turns a failed load into
 * an empty result with a message.
 */
#include "platform/render/png.h"

#include <stb_image.h>

namespace ww::render {

std::optional<PngImage> ReadPng(const std::filesystem::path& file, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument makes stb convert to three channels, whatever `channels` reports.
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (!pixels) {
        if (error) {
            *error =
                file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
        }
        return std::nullopt;
    }
    PngImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return image;
}

}  // namespace ww::render
