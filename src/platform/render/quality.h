#pragma once
// How much the renderer spends on a frame. Each level draws with its own
// compiled shader variant:
//   high:   the full picture: 16 filtered shadow taps, 4x multisampling;
//   medium: 4 hardware-filtered shadow taps, lit per vertex (the shadow per
//           pixel), 2x multisampling;
//   low:    no shadow code and no shadow pass, lit per vertex, no multisampling,
//           the 3D scene drawn at three quarters of the size and scaled up (the
//           HUD stays sharp).

#include <optional>
#include <string_view>

namespace ww::render {

enum class Quality { high, medium, low };

inline constexpr Quality kQualities[] = {Quality::high, Quality::medium, Quality::low};

const char* QualityName(Quality quality);  // "high", "medium", "low"
std::optional<Quality> QualityFromName(std::string_view name);

struct QualityTraits {
    int samples;        // multisampling
    float renderScale;  // of the 3D scene; the HUD is drawn at full size
    bool shadows;       // a shadow pass and shadow code in the mesh shader
};

QualityTraits TraitsOf(Quality quality);

}  // namespace ww::render
