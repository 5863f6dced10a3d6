/*
 * Gives each game-state test a folder of its own with a new store in it, installs that store as
 * the game's preferences and takes everything down afterwards. Constructor and destructor mirror
 * each other around what the whole process shares: the quiet log, the installed store and the live
 * save record. The other helpers build pools and move the world on by frames or physics steps.
 */
#include "state_test_support.h"

#include <unistd.h>

#include <cctype>

#include "state/save_manager.h"

namespace ww::test {

namespace fs = std::filesystem;

StateTest::StateTest() {
    Log::SetQuiet(true);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Keeps the name a single folder: the slash in a parameterised test's name, for instance,
    // would otherwise start a subfolder.
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    }
    _folder = fs::temp_directory_path() / ("wrench-state-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    std::string error;
    _store = KeyValueStore::Open(_folder / "prefs.sqlite3", &error);
    if (!_store) {
        ADD_FAILURE() << error;
    }
    KeyValueStore::SetPrefs(_store.get());
    // The live record outlives a test: every test starts from a new one.
    SaveManager::Data() = SaveData();
}

StateTest::~StateTest() {
    // Uninstalled before the store is destroyed, so no dangling pointer stays installed; the store
    // in turn goes before the folder its file lies in.
    KeyValueStore::SetPrefs(nullptr);
    _store.reset();
    fs::remove_all(_folder);
    SaveManager::Data() = SaveData();
    Log::SetQuiet(false);
}

PoolManager::Pool StateTest::MakePool(const std::string& name, const Template& source, int count) {
    PoolManager::Pool pool;
    pool._name = name;
    pool._gameObject = source;
    pool._count = count;
    return pool;
}

PoolManager* StateTest::MakePoolManager(std::vector<PoolManager::Pool> pools, Object* parent) {
    _world.BeginBuild();
    Object* object = _world.CreateObject("Pool Manager", parent);
    auto* manager = object->AddComponent<PoolManager>();
    manager->poolList = std::move(pools);
    _world.FinishBuild();
    return manager;
}

std::vector<Object*> StateTest::ActiveCopies(const PoolManager& manager, std::size_t pool) {
    std::vector<Object*> active;
    for (Object* copy : manager.CopiesOf(pool)) {
        if (copy->ActiveInHierarchy()) {
            active.push_back(copy);
        }
    }
    return active;
}

void StateTest::RunFrames(int count, float frameTime) {
    for (int i = 0; i < count; ++i) {
        _world.RunFrame(frameTime);
    }
}

void StateTest::RunPhysicsSteps(int steps) {
    // Relative to the steps already taken. Frames are run until the count is reached, so a frame
    // that takes several steps can overshoot it.
    const std::uint64_t until = _world.GetTime().physicsStepCount + static_cast<std::uint64_t>(steps);
    while (_world.GetTime().physicsStepCount < until) {
        _world.RunFrame(0.01f);
    }
}

}  // namespace ww::test
