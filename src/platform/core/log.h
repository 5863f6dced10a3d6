#pragma once
// The debug log: debug, information and error levels, to stderr and (once opened)
// to a file in the data directory; in the browser to the page's console at its
// own levels. Debug lines (whole records, say) are left out of both unless the
// environment says WRENCH_LOG=debug; the browser's console keeps them at its
// "verbose" level. Tests capture every level to check the exact messages.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

enum class LogLevel { debug, info, error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace Log {

void Debug(std::string_view text);
void Info(std::string_view text);
void Error(std::string_view text);

// Adds the log file; earlier messages of the run are not repeated there.
void OpenFile(const std::filesystem::path& file);
void CloseFile();

// Keeps stderr quiet (tests and benchmarks); the file and captures still receive.
void SetQuiet(bool quiet);

}  // namespace Log

// While alive, every message is also recorded here. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(LogLevel level, std::string_view part) const;
    bool HasErrors() const;
    int Count(LogLevel level) const;
    std::string Text() const;  // every entry on its own line, for failure messages
    void Clear() { _entries.clear(); }

    void Record(LogLevel level, std::string_view text);

private:
    std::vector<LogEntry> _entries;
};

}  // namespace ww
