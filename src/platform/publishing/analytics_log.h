#pragma once
// The offline service's analytics: one JSON object a line, appended to a file
// (analytics.jsonl in the data directory) as each event happens, each line
// flushed at once so that a crash loses at most the line being written. Every
// line holds the game time, the event's name and its fields; the file is never
// rewritten, so the lines of earlier launches stay.

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace ww::publishing {

class AnalyticsLog {
public:
    // An empty path writes no file (the lines still go to the debug log).
    void Open(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return _file; }

    // Appends {"time": game seconds, "event": name, ...fields}.
    void Write(const std::string& event, const nlohmann::json& fields);
    int LinesWritten() const { return _lines; }

private:
    std::filesystem::path _file;
    std::ofstream _out;
    bool _failed = false;
    int _lines = 0;
};

}  // namespace ww::publishing
