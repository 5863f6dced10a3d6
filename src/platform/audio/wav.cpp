/*
 * Lays out 16-bit samples as a complete WAV image in memory, a 44-byte header followed by the
 * interleaved data, and can write that same image to a file.
 */
#include "platform/audio/wav.h"

#include <fstream>

namespace ww::audio {
namespace {

// The array type takes a four-letter literal with its closing zero, so a tag of another length
// does not compile; the loop leaves the zero out.
void PutText(std::vector<std::uint8_t>& out, const char (&text)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(text[i]));
    }
}

// WAV numbers are little-endian whatever the machine.
void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutText(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 1000 samples
    // give 2000 data bytes, 2036 here and a file of 2044.
    PutLittle(out, 36 + dataBytes, 4);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLittle(out, 16, 4);  // PCM format block
    PutLittle(out, 1, 2);   // integer PCM
    PutLittle(out, static_cast<std::uint32_t>(channels), 2);
    PutLittle(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittle(out, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    PutLittle(out, blockAlign, 2);
    PutLittle(out, 16, 2);  // bits per sample
    PutText(out, "data");
    PutLittle(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        PutLittle(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels,
              int sampleRate, std::string& error) {
    const std::vector<std::uint8_t> image = EncodeWav(samples, channels, sampleRate);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes what is still buffered, so the test below also catches a failed flush,
    // besides a failed open or write.
    out.close();
    if (!out) {
        error = "cannot write the sound recording " + file.string();
        return false;
    }
    return true;
}

}  // namespace ww::audio
