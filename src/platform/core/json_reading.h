#pragma once
// Reading JSON text that may be hostile: a bound on nesting and size checked
// before the parser builds anything, nothing but whitespace after the value, and
// messages that stay short and printable whatever the text holds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ww {

struct JsonLimits {
    int maxDepth = 64;                             // arrays and objects inside each other
    std::size_t maxBytes = std::size_t{64} << 20;  // the whole text
    bool allowComments = false;
};

// Parses text as one JSON value. On failure returns nullopt and sets error to
// "line L, column C: what" (or the limit that was passed), already shortened.
std::optional<nlohmann::json> ParseJson(std::string_view text, const JsonLimits& limits, std::string& error);

// A JSON number that fits a float (finite, at most FLT_MAX in size); false for
// anything else, out left as it was.
bool JsonToFloat(const nlohmann::json& value, float& out);

// A JSON integer from low to high; false for anything else.
bool JsonToInt(const nlohmann::json& value, long long low, long long high, int& out);

// Text for a message: at most maxChars characters (then "..."), bytes that are not
// valid UTF-8 and control characters written as \xNN.
std::string ShortText(std::string_view text, std::size_t maxChars = 40);

// The same between double quotes, with quotes and backslashes inside escaped.
std::string Quoted(std::string_view text, std::size_t maxChars = 40);

// ShortText with a choice of escaping quotes.
std::string Shortened(std::string_view text, std::size_t maxChars, bool escapeQuotes);

}  // namespace ww
