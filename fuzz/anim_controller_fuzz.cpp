// Fuzzes the animation-controller reader: any text is refused with problems or
// gives a controller whose tracks can be sampled anywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/content/resources.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ww::Log::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto json = ww::ParseJson(text, ww::Resources::ContentLimits(), error);
    if (!json) {
        return 0;
    }
    std::vector<std::string> problems;
    const auto controller = ww::anim::ParseController(*json, "content/animations/Fuzz.json", problems);
    if (!controller) {
        return 0;
    }
    for (const ww::anim::Clip& clip : controller->clips) {
        for (const ww::anim::Track& track : clip.tracks) {
            for (const float time : {-1.0f, 0.0f, 0.5f * clip.duration, clip.duration, 1e9f}) {
                ww::anim::SampleTrack(track, time);
            }
        }
    }
    return 0;
}
