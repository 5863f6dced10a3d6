/*
 * Maps each quality level to its name and to the sampling, scale and shadow settings it draws
 * with, with the settings of the high level for a value outside the enum.
 */
#include "platform/render/quality.h"

namespace ww::render {

const char* QualityName(Quality quality) {
    switch (quality) {
        case Quality::high:
            return "high";
        case Quality::medium:
            return "medium";
        case Quality::low:
            return "low";
    }
    return "high";
}

std::optional<Quality> QualityFromName(std::string_view name) {
    // Searching through QualityName keeps both directions in step; the match is exact, so "High"
    // gives nothing.
    for (const Quality quality : kQualities) {
        if (name == QualityName(quality)) {
            return quality;
        }
    }
    return std::nullopt;
}

QualityTraits TraitsOf(Quality quality) {
    switch (quality) {
        case Quality::high:
            return {4, 1.0f, true};
        case Quality::medium:
            return {2, 1.0f, true};
        case Quality::low:
            return {0, 0.75f, false};
    }
    return {4, 1.0f, true};
}

}  // namespace ww::render
