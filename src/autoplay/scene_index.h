#pragma once
// The scene's objects of a kind, as the bot and the run report look at them many
// times a second: looked up by one walk over the scene, then kept as references
// and looked up again once the scene changes or a game-second has passed (things
// made meanwhile — a car, a bundle, a tutorial's pointer — are seen within that
// second). A component destroyed meanwhile reads as gone at once; one switched
// off or on is seen at once too, since inactive ones are kept and filtered.

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace autoplay {

class SceneIndex {
public:
    static constexpr double kLookAgainSeconds = 1.0;

    explicit SceneIndex(const ww::World& world) : _world(world) {}

    // Every live T in the scene, in the scene's order; with includeInactive also
    // those whose object is switched off (as World::FindAll).
    template <class T>
    std::vector<T*> All(bool includeInactive = false) {
        std::vector<T*> all;
        for (const ww::Ref<ww::Component>& found : Kind<T>()) {
            ww::Component* component = found.Get();
            if (component && !component->IsDestroyed() &&
                (includeInactive || component->GetObject().ActiveInHierarchy())) {
                all.push_back(static_cast<T*>(component));
            }
        }
        return all;
    }

    // Everything is looked up again at its next use.
    void Forget() { _kinds.clear(); }

private:
    struct Found {
        bool looked = false;
        std::string scene;
        double at = 0.0;
        std::vector<ww::Ref<ww::Component>> components;
    };

    template <class T>
    const std::vector<ww::Ref<ww::Component>>& Kind() {
        Found& kind = _kinds[std::type_index(typeid(T))];
        const double now = _world.GetTime().time;
        if (!kind.looked || kind.scene != _world.ActiveSceneName() || now - kind.at >= kLookAgainSeconds ||
            now < kind.at) {
            kind.looked = true;
            kind.scene = _world.ActiveSceneName();
            kind.at = now;
            kind.components.clear();
            for (T* component : _world.FindAll<T>(true)) {
                kind.components.emplace_back(component);
            }
        }
        return kind.components;
    }

    const ww::World& _world;
    std::unordered_map<std::type_index, Found> _kinds;
};

}  // namespace autoplay
