#pragma once
// 16-bit PCM WAV files in memory: the effects are handed to the mixer this way
// (it converts them to the device's format), and recordings are written so.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ww::audio {

// A RIFF/WAVE image of interleaved 16-bit samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate);

// Writes the image to a file; false with a message naming the file on failure.
bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels,
              int sampleRate, std::string& error);

}  // namespace ww::audio
