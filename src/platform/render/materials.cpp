/*
 * Holds the fixed table of surface materials and looks them up by name. The table is built on
 * first use and does not change afterwards, so the pointers and references handed out stay valid
 * until the program ends.
 */
#include "platform/render/materials.h"

namespace ww::render {
namespace {

const std::vector<Material>& Table() {
    static const std::vector<Material> materials = [] {
        std::vector<Material> table;
        // Must stay first, because DefaultMaterial returns the front entry.
        table.push_back({.name = "default"});
        // Car paint and plastic: a brighter, tighter highlight.
        table.push_back({.name = "shiny", .specular = 0.45f, .shininess = 64.0f});
        table.push_back({.name = "metal", .specular = 0.7f, .shininess = 40.0f});
        table.push_back({.name = "glass", .specular = 0.9f, .shininess = 96.0f, .emissive = 0.1f});
        // Designated initialisers must follow the order of the fields in Material; fields left out
        // keep their defaults.
        table.push_back({.name = "gold",
                         .specular = 0.9f,
                         .shininess = 48.0f,
                         .emissive = 0.18f,
                         .ownColor = true,
                         .color = Color(1.0f, 0.76f, 0.2f, 1.0f)});
        table.push_back({.name = "glow", .specular = 0.0f, .emissive = 0.85f});
        table.push_back({.name = "unlit", .specular = 0.0f, .unlit = true});
        return table;
    }();
    return materials;
}

}  // namespace

const Material* FindMaterial(std::string_view name) {
    for (const Material& material : Table()) {
        // The match is exact, including case.
        if (material.name == name) {
            return &material;
        }
    }
    return nullptr;
}

const Material& DefaultMaterial() {
    return Table().front();
}

std::string MaterialNames() {
    std::string names;
    for (const Material& material : Table()) {
        // The separator is skipped for the first name, giving "default, shiny, metal" and so on.
        names += (names.empty() ? "" : ", ") + material.name;
    }
    return names;
}

}  // namespace ww::render
