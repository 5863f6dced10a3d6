// `wrenchworks content check`: every scene, template and animation controller
// of the content folder read with the game's own loaders, as if each were
// needed now. A template that only the pause menu or the car looks load after
// start-up is checked as well as the first scene.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/anim/anim_controller.h"
#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/content/template_store.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The content names in folder (as the loaders take them: "cars/Sedan" for
// templates/cars/Sedan.json), sorted; deeper folders too when nested.
std::vector<std::string> NamesIn(const fs::path& folder, bool nested) {
    std::vector<std::string> names;
    std::error_code code;
    if (!fs::is_directory(folder, code)) {
        return names;
    }
    const auto add = [&](const fs::directory_entry& entry) {
        // Whatever is not a regular file is read too, and refused by name.
        if (entry.path().extension() == ".json" && !entry.is_directory(code)) {
            names.push_back(fs::relative(entry.path(), folder, code).replace_extension().generic_string());
        }
    };
    if (nested) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, code)) {
            add(entry);
        }
    } else {
        for (const auto& entry : fs::directory_iterator(folder, code)) {
            add(entry);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each fault once, in the order found: a broken template is met by every
// scene that places it.
class Faults {
public:
    void Add(const std::string& fault) {
        if (_seen.insert(fault).second) {
            _list.push_back(fault);
        }
    }
    void AddAll(const std::vector<std::string>& faults) {
        for (const std::string& fault : faults) {
            Add(fault);
        }
    }
    const std::vector<std::string>& List() const { return _list; }

private:
    std::set<std::string> _seen;
    std::vector<std::string> _list;
};

}  // namespace

int RunContentCheck(const Options& options) {
    if (!options.contentDir.empty()) {
        ww::Resources::SetContentDir(options.contentDir);
    }
    const fs::path dir = ww::Resources::ContentDir();
    const auto start = std::chrono::steady_clock::now();
    ww::Log::SetQuiet(true);
    ww::LogCapture log;
    Faults faults;
    const std::vector<std::string> scenes = NamesIn(dir / "scenes", false);
    const std::vector<std::string> templates = NamesIn(dir / "templates", true);
    const std::vector<std::string> controllers = NamesIn(dir / "animations", false);
    if (scenes.empty()) {
        faults.Add("content/scenes: no scene files in " + (dir / "scenes").string());
    }
    {
        ww::World world;
        for (const std::string& scene : scenes) {
            std::vector<std::string> problems;
            ww::SceneLoader::CheckScene(world, scene, problems);
            faults.AddAll(problems);
        }
        for (const std::string& name : templates) {
            std::vector<std::string> problems;
            world.System<ww::TemplateStore>().Get(name, problems);
            faults.AddAll(problems);
        }
        for (const std::string& name : controllers) {
            std::vector<std::string> problems;
            ww::anim::CheckController(name, problems);
            faults.AddAll(problems);
        }
    }
    // What the loaders only logged (a component's own complaint) is a fault too.
    for (const ww::LogEntry& entry : log.Entries()) {
        if (entry.level == ww::LogLevel::error) {
            faults.Add(entry.text);
        }
    }
    ww::Log::SetQuiet(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string counted =
        std::to_string(scenes.size()) + " scenes, " + std::to_string(templates.size()) + " templates and " +
        std::to_string(controllers.size()) + " animation controllers in " + dir.string();
    if (!faults.List().empty()) {
        std::cerr << "wrenchworks: the content has " << faults.List().size()
                  << (faults.List().size() == 1 ? " fault" : " faults") << " (" << counted << "):\n";
        for (const std::string& fault : faults.List()) {
            std::cerr << "  " << fault << "\n";
        }
        return 1;
    }
    std::cout << "Content checked: " << counted << ", no faults (" << static_cast<int>(seconds * 1000.0)
              << " ms)\n";
    return 0;
}

}  // namespace app
