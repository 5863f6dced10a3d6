#pragma once
// Reading PNG pictures back (screenshots, for checks and tools).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ww::render {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // row by row from the top, three bytes a pixel
};

// Null, with the reason in error, when the file is missing or not a PNG.
std::optional<PngImage> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace ww::render
