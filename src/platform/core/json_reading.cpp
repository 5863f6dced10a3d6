#include "platform/core/json_reading.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ww {
namespace {

// Length of the valid UTF-8 sequence at the start of text, 0 when it is not one
// (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view text) {
    // Bytes are compared as unsigned, because a plain char can be negative from 0x80 up and would
    // then pass the lead < 0x80 test. Byte 0 is read before any size check, so text must not be
    // empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned int low = 0x80;
    unsigned int high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would spell a character that fits in two bytes, and
        // after 0xED one above 0x9F would spell a surrogate. So E0 80 80 gives 0, while E2 82 AC
        // gives 3.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same idea for four bytes: the 0xF0 bound refuses overlong forms, the 0xF4 bound
        // refuses values past U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test has to come first, since byte(1) and the loop below read up to length - 1.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Valid UTF-8 that a terminal shows as nothing: the C1 control characters
// (U+0080 to U+009F) and the byte-order mark (U+FEFF).
bool Invisible(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2) {
        return byte(0) == 0xC2 && byte(1) <= 0x9F;
    }
    return sequence.size() == 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF;
}

std::string HexByte(unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
    return buffer;
}

void AdvancePosition(char c, int& line, int& column) {
    if (c == '\n') {
        ++line;
        // Columns are counted after a character is consumed, so 0 here makes the first character
        // of the next line column 1.
        column = 0;
    } else {
        ++column;
    }
}

// Scans for the nesting depth before the parser runs, so that no reader after it
// (copies, comparisons, the loaders' own walks) ever meets a deeper tree. Strings
// and comments are skipped; anything malformed is left for the parser to report.
std::string DepthProblem(std::string_view text, const JsonLimits& limits) {
    int depth = 0;
    int line = 1;
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        AdvancePosition(c, line, column);
        // Brackets inside a string are text, not nesting, so the whole string is consumed here.
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                AdvancePosition(text[i], line, column);
                // The character after a backslash is consumed with it, so an escaped quote does
                // not end the string early.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    AdvancePosition(text[i], line, column);
                }
            }
            if (i < text.size()) {
                AdvancePosition(text[i], line, column);
            }
        } else if (limits.allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops just before the newline, so that the outer loop reads it and counts the line.
            while (i + 1 < text.size() && text[i + 1] != '\n') {
                ++i;
            }
        } else if (limits.allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
                AdvancePosition(text[i], line, column);
            }
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxDepth) {
                return "line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ": nested deeper than the limit of " + std::to_string(limits.maxDepth) + " levels";
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

// The parser's message without the library's tag and lead-in, its quoted token
// ("last read: '...'", which can be a whole long string) shortened and escaped.
std::string DescribeParseError(const std::string& what) {
    std::string message = what;
    if (const std::size_t tagEnd = message.find("] ");
        message.starts_with("[json.") && tagEnd != std::string::npos) {
        message.erase(0, tagEnd + 2);
    }
    if (message.starts_with("parse error at ")) {
        message.erase(0, std::string_view("parse error at ").size());
    }
    const std::string_view lead = "last read: '";
    const std::size_t tokenStart = message.find(lead);
    if (tokenStart == std::string::npos) {
        return ShortText(message, 200);
    }
    const std::size_t from = tokenStart + lead.size();
    std::size_t to = message.rfind("'; expected");
    if (to == std::string::npos || to < from) {
        to = message.size() > from && message.back() == '\'' ? message.size() - 1 : message.size();
    }
    const std::string token = message.substr(from, to - from);
    return ShortText(message.substr(0, from), 200) + ShortText(token) + ShortText(message.substr(to), 200);
}

}  // namespace

std::string ShortText(std::string_view text, std::size_t maxChars) {
    return Shortened(text, maxChars, false);
}

std::string Quoted(std::string_view text, std::size_t maxChars) {
    return "\"" + Shortened(text, maxChars, true) + "\"";
}

std::string Shortened(std::string_view text, std::size_t maxChars, bool escapeQuotes) {
    std::string out;
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (chars == maxChars) {
            return out + "...";
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0 || c < 0x20 || c == 0x7F) {
            out += HexByte(c);
            ++i;
        } else if (Invisible(text.substr(i, length))) {
            for (std::size_t k = 0; k < length; ++k) {
                out += HexByte(static_cast<unsigned char>(text[i + k]));
            }
            i += length;
        } else if (escapeQuotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
        ++chars;
    }
    return out;
}

bool JsonToFloat(const nlohmann::json& value, float& out) {
    if (!value.is_number()) {
        return false;
    }
    const double number = value.get<double>();
    // The range is checked while the number is still a double, since converting one beyond the
    // float range is undefined.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool JsonToInt(const nlohmann::json& value, long long low, long long high, int& out) {
    long long number = 0;
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // values. A number such as 3.0 is stored as floating point and is refused.
    if (value.is_number_unsigned()) {
        const auto wide = value.get<unsigned long long>();
        // Without this test 18446744073709551615 would turn into -1 in the cast and could pass a
        // range that includes -1.
        if (wide > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            return false;
        }
        number = static_cast<long long>(wide);
    } else if (value.is_number_integer()) {
        number = value.get<long long>();
    } else {
        return false;
    }
    // The int limits apply on top of low and high, so a caller's wider range cannot make the cast
    // below lose bits.
    if (number < low || number > high || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, const JsonLimits& limits, std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = "larger than the limit of " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    if (std::string problem = DepthProblem(text, limits); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    try {
        // The fourth argument makes the parser throw instead of returning a discarded value. The
        // handler takes the library's base exception, which also covers errors other than syntax,
        // such as a number out of range.
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, limits.allowComments);
    } catch (const nlohmann::json::exception& e) {
        error = DescribeParseError(e.what());
        return std::nullopt;
    }
}

}  // namespace ww
