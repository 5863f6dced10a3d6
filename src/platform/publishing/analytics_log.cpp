/*
 * Turns each analytics event into one JSON line that goes to the debug log and, while a file is
 * open and working, to that file too. A failed open or write is reported once and stops file
 * output until Open is called again.
 */
#include "platform/publishing/analytics_log.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace ww::publishing {

void AnalyticsLog::Open(const std::filesystem::path& file) {
    _file = file;
    _failed = false;
    _out.close();
    if (file.empty()) {
        return;
    }
    _out.open(file, std::ios::binary | std::ios::app);
    if (!_out) {
        _failed = true;
        Log::Error("Analytics file cannot be opened for appending: " + file.string() +
                   " (events go to the debug log only)");
    }
}

void AnalyticsLog::Write(const std::string& event, const nlohmann::json& fields) {
    nlohmann::json line = nlohmann::json::object();
    // Milliseconds are plenty, and keep the lines short.
    line["time"] = std::round(Time::TimeSinceStart() * 1000.0) / 1000.0;
    line["event"] = event;
    // The fields are merged last, so a field named time or event replaces the value set above.
    for (const auto& [key, value] : fields.items()) {
        line[key] = value;
    }
    const std::string text = line.dump();
    Log::Info("Analytics: " + text);
    // Counts the line even when no file takes it.
    ++_lines;
    if (_file.empty() || _failed) {
        return;
    }
    _out << text << '\n';
    _out.flush();
    if (!_out) {
        _failed = true;
        Log::Error("Analytics file cannot be written: " + _file.string() +
                   " (events go to the debug log only)");
    }
}

}  // namespace ww::publishing
