#include "platform/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace ww {
namespace {

#ifdef __EMSCRIPTEN__
// The page's console at the line's own level (stderr would make every line a warning).
EM_JS(void, ConsoleWrite, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level == 2)
        console.error(line);
    else if (level == 1)
        console.log(line);
    else
        console.debug(line);
});
#endif

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

spdlog::level::level_enum SpdLevel(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return spdlog::level::debug;
        case LogLevel::info:
            return spdlog::level::info;
        case LogLevel::error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// WRENCH_LOG=debug lets the debug lines through to stderr and the file.
spdlog::level::level_enum LowestShown() {
    const char* wanted = std::getenv("WRENCH_LOG");
    return wanted && std::string(wanted) == "debug" ? spdlog::level::debug : spdlog::level::info;
}

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Borrowed pointers; each capture takes itself out before it dies.
    std::vector<LogCapture*> captures;
    bool quiet = false;

    LogState() {
        console = spdlog::stderr_color_st("wrenchworks");
        console->set_pattern("[%^%l%$] %v");
        console->set_level(LowestShown());
    }
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    const auto spdLevel = SpdLevel(level);
    if (!state.quiet) {
#ifdef __EMSCRIPTEN__
        ConsoleWrite(static_cast<int>(level),
                     ("[" + std::string(LevelName(level)) + "] " + std::string(text)).c_str());
#else
        state.console->log(spdLevel, "{}", text);
#endif
    }
    if (state.file) {
        state.file->log(spdLevel, "{}", text);
        state.file->flush();
    }
    for (LogCapture* capture : state.captures) {
        capture->Record(level, text);
    }
}

}  // namespace

namespace Log {

void Debug(std::string_view text) {
    Write(LogLevel::debug, text);
}
void Info(std::string_view text) {
    Write(LogLevel::info, text);
}
void Error(std::string_view text) {
    Write(LogLevel::error, text);
}

void OpenFile(const std::filesystem::path& file) {
    CloseFile();
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(file.string(), false);
        State().file = std::make_shared<spdlog::logger>("wrenchworks-file", sink);
        State().file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        State().file->set_level(LowestShown());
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
        out += "[" + std::string(LevelName(e.level)) + "] " + e.text + "\n";
    }
    return out;
}

}  // namespace ww
