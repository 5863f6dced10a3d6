#pragma once
// Small helpers for tests that run other programs and read what they wrote.

#include <filesystem>
#include <string>

namespace testsupport {

// Whether a program of that name is on the PATH.
bool OnPath(const char* program);

// The whole file as text; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

}  // namespace testsupport
