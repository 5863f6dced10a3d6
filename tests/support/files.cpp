/*
 * Looks programs up on the PATH, reads files whole and builds the command prefix for runs that
 * need a screen.
 */
#include "support/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testsupport {

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program)) {
            return true;
        }
    }
    return false;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string InVirtualScreen() {
    // flock holds the lock until the command ends, so runs take turns even across processes. The
    // trailing space lets the program follow directly.
    return "flock /tmp/wrenchworks-virtual-screen.lock xvfb-run -a -s '-screen 0 1280x720x24' ";
}

}  // namespace testsupport
