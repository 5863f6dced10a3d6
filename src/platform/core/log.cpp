/*
 * Sends each message to up to three kinds of receiver: stderr, an optional log file and the
 * LogCapture objects alive at that moment. Info and Error both go through Write, which reads one
 * shared LogState created on first use. A capture registers its own address there on construction
 * and removes it on destruction. Nothing here takes a lock and the sinks are spdlog's
 * single-threaded kind, so calls must not overlap across threads.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace ww {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Borrowed pointers; each capture takes itself out before it dies.
    std::vector<LogCapture*> captures;
    bool quiet = false;

    LogState() {
        console = spdlog::stderr_color_st("wrenchworks");
        console->set_pattern("[%^%l%$] %v");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    const auto spdLevel = level == LogLevel::error ? spdlog::level::err : spdlog::level::info;
    if (!state.quiet) {
        // The text is passed as an argument, not as the format, so braces in a message are printed
        // as they are.
        state.console->log(spdLevel, "{}", text);
    }
    if (state.file) {
        state.file->log(spdLevel, "{}", text);
        // Flushed after each message, so the last lines are not left in a buffer if the program
        // stops abruptly.
        state.file->flush();
    }
    for (LogCapture* capture : state.captures) {
        capture->Record(level, text);
    }
}

}  // namespace

namespace Log {

void Info(std::string_view text) {
    Write(LogLevel::info, text);
}
void Error(std::string_view text) {
    Write(LogLevel::error, text);
}

void OpenFile(const std::filesystem::path& file) {
    // Closing first means that a failed open leaves no file logger, and the Error below then
    // reaches only stderr and the captures.
    CloseFile();
    try {
        // False means the file is appended to, not truncated.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string(), false);
        State().file = std::make_shared<spdlog::logger>("wrenchworks-file", sink);
        State().file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    } catch (const spdlog::spdlog_ex& e) {
        Error(std::string("Cannot open the log file ") + file.string() + ": " + e.what());
    }
}

void CloseFile() {
    if (State().file) {
        State().file->flush();
        State().file.reset();
    }
}

void SetQuiet(bool quiet) {
    State().quiet = quiet;
}

}  // namespace Log

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Removal is by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

void LogCapture::Record(LogLevel level, std::string_view text) {
    _entries.push_back({level, std::string(text)});
}

// The level must match exactly: an info entry holding the text does not count when error is asked
// for.
bool LogCapture::Contains(LogLevel level, std::string_view part) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(part) != std::string::npos;
    });
}

bool LogCapture::HasErrors() const {
    return Count(LogLevel::error) > 0;
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

std::string LogCapture::Text() const {
    std::string out;
    for (const LogEntry& e : _entries) {
        out += (e.level == LogLevel::error ? "[error] " : "[info] ") + e.text + "\n";
    }
    return out;
}

}  // namespace ww
