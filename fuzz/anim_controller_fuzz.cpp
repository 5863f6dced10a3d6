// Fuzzes the animation-controller reader: any text is refused with problems or
// gives a controller whose tracks can be sampled anywhere.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content_input.h"
#include "platform/anim/anim_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = fuzz::ContentJson(data, size);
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
