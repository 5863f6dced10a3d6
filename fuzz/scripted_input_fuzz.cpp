// Fuzzes the scripted-input reader: any text is refused with problems, or gives
// steps in time order that can be played into a world's input system.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ww::input::InputScript script;
    std::vector<std::string> problems;
    if (!ww::input::InputScript::Parse(text, "fuzz.script", script, problems)) {
        return 0;
    }
    // Played for a few frames into an empty world: nothing the steps name is there.
    ww::World world;
    world.System<ww::input::InputScriptPlayer>().Play(script);
    for (int frame = 0; frame < 8; ++frame) {
        world.RunFrame(0.25f);
    }
    return 0;
}
