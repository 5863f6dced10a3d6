/*
 * Reads a whole regular file into a string under a byte limit, and writes a string out as a whole
 * file. Both report failure by returning false with a short reason in why, which is left alone on
 * success. Reading checks the path before opening and the descriptor after, then reads until end
 * of file or past the limit. A small owner class closes the descriptor on each return path.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ww {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is not a regular file";
}

// Takes errno as an argument so it is captured before string building can change it. ENOTDIR,
// where a parent in the path is not a folder, counts as a missing file.
std::string CannotRead(int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return "no such file";
    }
    return std::string("it cannot be read: ") + std::strerror(error);
}

std::string TooLarge(std::size_t maxBytes) {
    return "it is larger than the limit of " + SizeText(maxBytes);
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // Some file systems report a failed write only here.
    bool Close(std::string& why) {
        // The member is cleared before closing, so the destructor does not close the same number
        // again, even when close fails.
        const int fd = _fd;
        _fd = -1;
        if (::close(fd) != 0) {
            why = std::strerror(errno);
            return false;
        }
        return true;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

}  // namespace

// Uses a larger unit only when it divides exactly, so no rounding occurs: 2097152 gives "2 MiB",
// 1572864 gives "1536 KiB" and 1500 gives "1500 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                     std::string& why) {
    text.clear();
    struct stat before {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(file.c_str(), &before) != 0) {
        why = CannotRead(errno);
        return false;
    }
    if (!S_ISREG(before.st_mode)) {
        why = KindOf(before.st_mode);
        return false;
    }
    if (static_cast<std::size_t>(before.st_size) > maxBytes) {
        why = TooLarge(maxBytes);
        return false;
    }
    // Not blocking on open: the name may have been swapped for a pipe since the
    // check, and what was opened is checked again.
    const Descriptor in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.Get() < 0) {
        why = CannotRead(errno);
        return false;
    }
    struct stat opened {};
    if (::fstat(in.Get(), &opened) != 0) {
        why = CannotRead(errno);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        why = KindOf(opened.st_mode);
        return false;
    }
    // One byte past the limit tells a file that grew since the check.
    std::string read(static_cast<std::size_t>(opened.st_size) + 1, '\0');
    std::size_t used = 0;
    while (used <= maxBytes) {
        // A full buffer here holds at most maxBytes, so this always grows it. With a limit of 10
        // and a full 6-byte buffer, the new size is min(11, 12) = 11.
        if (used == read.size()) {
            read.resize(std::min(maxBytes + 1, read.size() * 2));
        }
        const ssize_t got = ::read(in.Get(), read.data() + used, read.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = CannotRead(errno);
            return false;
        }
        // Only a zero-length read means the end; a short read just goes round again.
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) {
        why = TooLarge(maxBytes);
        return false;
    }
    // Drops the unused zero bytes; text is filled only now, so it stays empty after any failure.
    read.resize(used);
    text = std::move(read);
    return true;
}

// The old contents go at open, so a later failure can leave a partial file. Empty text gives an
// empty file.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view text, std::string& why) {
    Descriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(out.Get(), text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = std::strerror(errno);
            return false;
        }
        // write may accept only part of the data, so the next pass resumes after it.
        written += static_cast<std::size_t>(put);
    }
    return out.Close(why);
}

}  // namespace ww
