#pragma once
// Keeps every object template loaded in this world, by name, for the whole launch.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace ww {

class TemplateStore : public WorldSystem {
public:
    explicit TemplateStore(World& world) : _world(world) {}

    // Loads content/templates/NAME.json once; null with the problems added on failure.
    Object* Get(std::string_view name, std::vector<std::string>& problems);
    // The names of the templates loaded so far (a background load need not read them again).
    std::set<std::string, std::less<>> LoadedNames() const;

private:
    World& _world;
    std::map<std::string, Ref<Object>, std::less<>> _templates;
    std::set<std::string, std::less<>> _loading;  // guards against templates that contain themselves
};

}  // namespace ww
