#pragma once
// Whole files in and out.
//
// Reading a file that a player, a script or another program may have put in
// the way. The file must be a regular file, checked before it is opened for
// reading (a named pipe would block for ever, /dev/zero never ends, a folder has
// no text), and it is read only up to a stated limit. Every reader of files the
// game is given (content, input scripts, imports) goes through here.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ww {

// Reads file into text, at most maxBytes. On failure text is left empty and why
// says what is wrong as a clause for the caller's message, without the file's
// name: "no such file", "it is a named pipe, not a regular file",
// "it is larger than the limit of 1 MiB".
bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                     std::string& why);

// Writes text as the whole of file (created or emptied first), every byte
// checked: a full disk, a folder or a device that refuses it fails with why
// naming the cause ("No space left on device").
bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& why);

// A size for messages: "1 MiB", "64 KiB", "300 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace ww
