#pragma once
// The resource store: content files (scenes, object templates, animation
// controllers and other data) loaded by name from the content directory.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/json_reading.h"

namespace ww {

class Object;

namespace Resources {

// The content directory; defaults to the one the build was made from.
const std::filesystem::path& ContentDir();
void SetContentDir(const std::filesystem::path& dir);

// What a content file may be: its size and nesting, comments allowed.
JsonLimits ContentLimits();

// Reads a content file by its path relative to the content directory
// ("animations/Lift.json"). It must be a regular file within the content limit:
// anything else gives nullopt and an error naming it and what is wrong.
std::optional<std::string> ReadText(std::string_view relativePath);
// The same, parsed as JSON with comments allowed; errors name the file and line.
std::optional<nlohmann::json> ReadJson(std::string_view relativePath, std::string* error = nullptr);

// Files already read and parsed elsewhere (a scene loading in the background),
// by relative path. While set, ReadJson takes a file from here (once) before
// going to the disk. Null clears it. Main thread only.
using ParsedFiles = std::map<std::string, nlohmann::json, std::less<>>;
void UsePrefetched(ParsedFiles* files);

// An object template by name ("Money" is content/templates/Money.json), loaded once
// and kept for the whole launch. Null, with the problems logged, if it cannot be loaded.
Object* LoadTemplate(std::string_view name);

}  // namespace Resources
}  // namespace ww
