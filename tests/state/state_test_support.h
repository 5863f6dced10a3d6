#pragma once
// Shared by the game-state tests: a world with a throw-away key-value store
// installed as the game's store, a log capture, and pools built in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "state/pool_manager.h"

namespace ww::test {

class StateTest : public ::testing::Test {
protected:
    StateTest();
    ~StateTest() override;

    KeyValueStore& Store() { return *_store; }

    // A pooled template: an inactive-in-play template object carrying T and a PoolObject.
    template <class... Components>
    Template MakeTemplate(const std::string& name) {
        Object* object = _world.CreateTemplateObject(name);
        (object->AddComponent<Components>(), ...);
        object->AddComponent<PoolObject>();
        return Template(object, name);
    }
    static PoolManager::Pool MakePool(const std::string& name, const Template& source, int count);

    // Builds a pool manager as a scene would: its list is filled before it is set up.
    PoolManager* MakePoolManager(std::vector<PoolManager::Pool> pools, Object* parent = nullptr);

    // Every copy of pool k that is active in the hierarchy, in creation order.
    static std::vector<Object*> ActiveCopies(const PoolManager& manager, std::size_t pool);

    void RunFrames(int count, float frameTime = 1.0f / 60.0f);
    // Runs 0.01 s frames until the world has taken `steps` more physics steps.
    void RunPhysicsSteps(int steps);

    std::filesystem::path _folder;
    std::unique_ptr<KeyValueStore> _store;
    LogCapture _log;
    World _world;
};

}  // namespace ww::test
