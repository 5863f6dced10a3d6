/*
 * Turns names relative to the content directory into text, parsed JSON or object templates. Text
 * and JSON requests pass one check of the path's form before the directory is joined on, then one
 * reader with shared size limits. JSON may instead come from a batch of files parsed earlier, and
 * template requests go to the current world's template store. The directory and the batch pointer
 * are process-wide state with no lock around them, so changing either affects the reads that
 * follow.
 */
#include "platform/content/resources.h"

#include <cctype>

#include "platform/content/template_store.h"
#include "platform/core/files.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ww::Resources {
namespace {

// Handing out a reference to the static pointer lets one function serve both ReadJson, which looks
// at it, and UsePrefetched, which replaces it. The map stays the caller's, so it must outlive the
// time it is set.
ParsedFiles*& Prefetched() {
    static ParsedFiles* files = nullptr;
    return files;
}

std::filesystem::path& Dir() {
    static std::filesystem::path dir = WRENCH_CONTENT_DIR;
    return dir;
}

// Content names are plain relative paths inside the content directory: no
// absolute paths, no "..", nothing that could reach outside it.
bool SafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    const std::filesystem::path p{std::string(path)};
    for (const auto& part : p) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    // Letters, digits and a few marks are let through, so "animations/Lift.json" passes while
    // "C:/x.json" stops at the colon.
    for (char c : path) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                           c == '/' || c == ' ';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool ReadContentFile(std::string_view relativePath, std::string& text, std::string& why) {
    return ReadRegularFile(Dir() / std::string(relativePath), ContentLimits().maxBytes, text, why);
}

}  // namespace

// Content nests objects in "children" lists, two levels a step, and the loader
// allows 64 objects deep; the deepest scene today needs 16 levels.
JsonLimits ContentLimits() {
    // 64 nested objects take about 128 levels at two each, which leaves some 70 for the field
    // values inside the deepest one. The size limit, 64 shifted by 20 bits, is 67,108,864 bytes.
    JsonLimits limits;
    limits.maxDepth = 200;
    limits.maxBytes = std::size_t{64} << 20;
    limits.allowComments = true;
    return limits;
}

const std::filesystem::path& ContentDir() {
    return Dir();
}
void SetContentDir(const std::filesystem::path& dir) {
    Dir() = dir;
}

std::optional<std::string> ReadText(std::string_view relativePath) {
    if (!SafeRelativePath(relativePath)) {
        Log::Error("Not a content path: " + Quoted(relativePath));
        return std::nullopt;
    }
    std::string text;
    std::string why;
    if (!ReadContentFile(relativePath, text, why)) {
        Log::Error("content/" + std::string(relativePath) + ": " + why);
        return std::nullopt;
    }
    return text;
}

std::optional<nlohmann::json> ReadJson(std::string_view relativePath, std::string* error) {
    // A caller that passes an error string gets the message there and nothing is logged; without
    // one the message goes to the log.
    auto fail = [&](const std::string& message) -> std::optional<nlohmann::json> {
        if (error) {
            *error = message;
        } else {
            Log::Error(message);
        }
        return std::nullopt;
    };
    if (!SafeRelativePath(relativePath)) {
        return fail("content/" + ShortText(relativePath, 80) +
                    ": not a plain path inside the content folder");
    }
    if (ParsedFiles* files = Prefetched()) {
        if (auto it = files->find(relativePath); it != files->end()) {
            // Moved out and erased, so a second read of the same path goes to the disk instead of
            // finding an emptied value.
            nlohmann::json parsed = std::move(it->second);
            files->erase(it);
            return parsed;
        }
    }
    std::string text;
    std::string why;
    if (!ReadContentFile(relativePath, text, why)) {
        return fail("content/" + std::string(relativePath) + ": " + why);
    }
    std::string problem;
    auto parsed = ParseJson(text, ContentLimits(), problem);
    if (!parsed) {
        return fail("content/" + std::string(relativePath) + ": " + problem);
    }
    return parsed;
}

void UsePrefetched(ParsedFiles* files) {
    Prefetched() = files;
}

Object* LoadTemplate(std::string_view name) {
    World* world = World::Current();
    if (!world) {
        return nullptr;
    }
    std::vector<std::string> problems;
    Object* found = world->System<TemplateStore>().Get(name, problems);
    for (const std::string& problem : problems) {
        Log::Error(problem);
    }
    return found;
}

}  // namespace ww::Resources
