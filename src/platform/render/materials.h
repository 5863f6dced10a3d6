#pragma once
// The materials a mesh renderer can name. A material says how a surface takes the
// light; the colour comes from the renderer ("_Color"), except for materials that
// bring their own (gold).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ww::render {

struct Material {
    std::string name;
    float specular = 0.12f;   // strength of the highlight
    float shininess = 24.0f;  // tightness of the highlight
    float emissive = 0.0f;    // share of the colour that glows regardless of light
    bool unlit = false;       // flat colour, no light or shadow
    bool ownColor = false;    // the material's colour replaces the renderer's
    Color color{1.0f};
};

// Null for an unknown name.
const Material* FindMaterial(std::string_view name);
const Material& DefaultMaterial();
// Every name, for error messages.
std::string MaterialNames();

}  // namespace ww::render
