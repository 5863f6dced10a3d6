// Fuzzes the scene and template loader: a text with "objects" is loaded as a
// scene into a fresh world, anything else is built as a template. The game's own
// templates can be placed by name, so the corpus reaches them as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content_input.h"
#include "platform/content/scene_loader.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = fuzz::ContentJson(data, size);
    if (!json) {
        return 0;
    }
    ww::World world;
    std::vector<std::string> problems;
    if (json->is_object() && json->contains("objects")) {
        ww::SceneLoader::LoadSceneJson(world, *json, "Fuzz", "content/scenes/Fuzz.json", problems);
    } else {
        ww::SceneLoader::BuildTemplate(world, *json, "content/templates/Fuzz.json", problems);
    }
    return 0;
}
