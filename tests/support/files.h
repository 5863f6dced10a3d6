#pragma once
// Small helpers for tests that run other programs and read what they wrote.

#include <filesystem>
#include <string>

namespace testsupport {

// Whether a program of that name is on the PATH.
bool OnPath(const char* program);

// The whole file as text; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

// The start of a command line that runs a program in its own virtual 1280x720
// screen. Such runs take turns: two `xvfb-run -a` started at the same moment can
// pick the same free display, and the second one's server then fails to start.
std::string InVirtualScreen();

}  // namespace testsupport
