// The game's component types are registered by the start-up call, each folder
// naming its own: every type a scene or template names must be known by then.
// (ctest runs each test in a process of its own, so nothing but the test
// programs' start-up and this test has asked for a game type here.)

#include "app/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every component type named anywhere in the object tree, children included.
void CollectTypes(const Json& value, std::set<std::string>& types) {
    if (value.is_object()) {
        if (const auto components = value.find("components");
            components != value.end() && components->is_array()) {
            for (const Json& component : *components) {
                if (component.is_object() && component.contains("type") && component["type"].is_string()) {
                    types.insert(component["type"].get<std::string>());
                }
            }
        }
    }
    if (value.is_structured()) {
        for (const Json& child : value) {
            CollectTypes(child, types);
        }
    }
}

// (file, type) for every component of every scene and template.
std::set<std::pair<std::string, std::string>> TypesContentNames() {
    std::set<std::pair<std::string, std::string>> named;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(WRENCH_TEST_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            std::ifstream in(entry.path());
            const Json file = Json::parse(in, nullptr, true, true);
            std::set<std::string> types;
            CollectTypes(file, types);
            for (const std::string& type : types) {
                named.emplace(fs::relative(entry.path(), WRENCH_TEST_CONTENT_DIR).string(), type);
            }
        }
    }
    return named;
}

TEST(GameTypes, EveryTypeContentNamesIsRegisteredByTheStartUp) {
    app::StartUpGame();  // again: a second call changes nothing
    const auto named = TypesContentNames();
    std::set<std::string> types;
    for (const auto& [file, type] : named) {
        types.insert(type);
        EXPECT_NE(ww::TypeRegistry::Find(type), nullptr)
            << file << " names " << type << ", which no folder registers";
    }
    // The walk really reads the content: a few types of each floor.
    for (const char* expected : {"PoolManager", "Analytics", "Car", "CarBoxing", "Cash", "Player",
                                 "UnlockZone", "TutorialBuilding1", "LoadingScene", "PauseMenu"}) {
        EXPECT_TRUE(types.count(expected)) << expected << " is named by no scene or template";
    }
}

}  // namespace
