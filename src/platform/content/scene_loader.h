#pragma once
// Scene and template files. A scene file (content/scenes/NAME.json) holds
// {"objects": [...]}; a template file (content/templates/NAME.json) holds one
// object. Comments are allowed. Each object:
//
//   { "name": "Bay1", "tag": "CarBoxing", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//     "components": [ { "type": "CarBoxing", "_zonePath": "/Zone1", ... } ],
//     "children": [ ... ] }
//
// or a template placed with overrides (its own "components" and "children" are added):
//
//   { "template": "cars/Sedan", "name": "Car", "position": [...],
//     "overrides": { "": { "components": { "Car": { "_speed": 5 } } },
//                    "Body/Hood": { "active": false } } }
//
// References between objects are paths: "/Root/Child" from the scene's roots (in a
// template file, from the template's root: "/" is the root itself), otherwise
// relative to the object holding the field ("Child", "../Sibling", "."). Template
// fields name a template. Enumeration values are written by name.
//
// Loading checks everything and lists every problem as
// "file: object path: Component._field: what is wrong", then refuses the scene.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ww {

class World;
class Object;

namespace SceneLoader {

// Loads content/scenes/NAME.json into the world as the new active scene: the
// objects are built and checked first; only when there is no problem does the
// old scene go (all but the objects kept across scenes) and the new one start.
// On failure the world is left as it was.
bool LoadScene(World& world, std::string_view sceneName, std::vector<std::string>& problems);

// The same from already parsed text; file names the source in problems.
bool LoadSceneJson(World& world, const nlohmann::json& scene, const std::string& sceneName,
                   const std::string& file, std::vector<std::string>& problems);

// Builds a template object tree from its parsed file; null with problems on failure.
Object* BuildTemplate(World& world, const nlohmann::json& object, const std::string& file,
                      std::vector<std::string>& problems);

}  // namespace SceneLoader

// The live scene as JSON: every object's path, name, tag, active flag and world
// position, and its components with their registered fields' current values.
nlohmann::json DumpScene(const World& world);

}  // namespace ww
