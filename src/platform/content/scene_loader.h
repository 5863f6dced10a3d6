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

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ww {

class World;
class Object;

// A scene loading in the background (SceneLoader::LoadSceneAsync). The files are
// read and parsed on a worker thread while the current scene keeps running and
// drawing; at the end of a later frame the scene is built and replaces the
// current one, exactly as LoadScene would. Read on the game thread only.
class SceneLoadOperation {
public:
    // 0 to 0.9 while the files are read, 0.9 until the scene is built, 1 once it is active.
    float Progress() const { return _progress; }
    // The new scene is active, or the load failed (the old scene then stays).
    bool IsDone() const { return _done; }
    bool Failed() const { return _failed; }
    const std::vector<std::string>& Problems() const { return _problems; }
    const std::string& SceneName() const { return _sceneName; }

private:
    friend class SceneLoadSystem;
    std::string _sceneName;
    float _progress = 0.0f;
    bool _done = false;
    bool _failed = false;
    std::vector<std::string> _problems;
};

namespace SceneLoader {

// Starts loading content/scenes/NAME.json in the background. The scene replaces
// the current one at the end of a later frame, never the frame of the request. A
// newer request replaces one still pending.
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(World& world, std::string_view sceneName);

// How frames wait for the worker. In step (the default: headless runs and tests)
// the files are taken at the end of the request's frame and the scene is built at
// the end of the next, so a run repeats frame for frame. Polling (the window) goes
// on drawing frames until the worker is done.
enum class BackgroundWait { inStep, polling };
void SetBackgroundWait(World& world, BackgroundWait wait);

// Keeps every background load from finishing before this many unscaled seconds
// of game time, so that the loading screen can be looked at (screenshots, tests):
// the files are read as usual and the progress holds at 0.9 until then. 0 turns it off.
void SetMinimumLoadSeconds(World& world, double seconds);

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

// Reads and builds content/scenes/NAME.json exactly as LoadScene does, every
// reference and template it names included, then frees what it built unseen:
// nothing starts and the world's scene stays as it was. False with the
// problems listed when the scene would be refused.
bool CheckScene(World& world, std::string_view sceneName, std::vector<std::string>& problems);

}  // namespace SceneLoader

// The live scene as JSON: every object's path, name, tag, active flag and world
// position, and its components with their registered fields' current values.
nlohmann::json DumpScene(const World& world);

}  // namespace ww
