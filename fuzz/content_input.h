#pragma once
// Shared by the harnesses that feed the content readers: the fuzzer's bytes read
// as a JSON text under the content files' limits, quietly (the readers' problems
// are expected, not news).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/resources.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"

namespace fuzz {

// The bytes as a content file's JSON, or none when they are not one.
inline std::optional<nlohmann::json> ContentJson(const std::uint8_t* data, std::size_t size) {
    ww::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    return ww::ParseJson(text, ww::Resources::ContentLimits(), error);
}

}  // namespace fuzz
