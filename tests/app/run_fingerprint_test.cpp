// The same save, seed and input give the same game, to the bit. "Building1" at
// full load (everything bought, the lessons done) is played from a fixed seed
// for five game minutes by a player walking between the desks and the passive
// boxes through the joystick; the state at the end is reduced to a fingerprint
// and compared with a recorded one (taken once ties between equally near hits and
// between walkers on one spot were broken by registration order, not by address).
// Work that makes the game faster must leave it unchanged; content or behaviour
// that changes the garage legitimately changes it too: then check the new value
// with the code from before the change and record it again.
//
// The run must be the first launch of its process, as the program's own is: a
// second world in one process starts from what the first left in the game's
// static state and does not repeat it (ctest runs each test in a process of its own).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/full_load.h"
#include "app/run_fingerprint.h"
#include "payments/passive_income.h"
#include "platform/content/scene_loader.h"
#include "platform/core/random.h"
#include "roads/car_customizer.h"
#include "state/save_manager.h"
#include "state/state_test_support.h"
#include "world/loading_scene.h"

namespace {

constexpr std::uint64_t kSeed = 20261223;
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint64_t kRecorded = 0x0c6547ce26d35681ull;

class RunFingerprintTest : public ww::test::StateTest {
protected:
    RunFingerprintTest() {
        ww::Random::Seed(kSeed);
        SaveManager::Data() = app::FullLoadRecord();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
    }
    ~RunFingerprintTest() override {
        SaveManager::Data() = SaveData();
        PassiveIncome::ResetForLaunch();
        LoadingScene::ResetForLaunch();
    }
};

// Plays Building1 at full load in a world of its own for the given game seconds;
// with the launch's save loader, too, when asked.
app::RunFingerprint PlayBuilding1(double seconds, int& rounds, int& moneyAtStart, bool withSaving = false) {
    ww::World world;
    if (withSaving) {
        SaveManager::LoadOnLaunch(world);
    }
    CarCustomizer::LoadOnLaunch(world);
    std::vector<std::string> problems;
    EXPECT_TRUE(ww::SceneLoader::LoadScene(world, "Building1", problems))
        << ::testing::PrintToString(problems);
    moneyAtStart = SaveManager::Data().Money;
    auto& walker = world.System<app::RoundWalker>();
    walker.Walk(app::RoundWalker::Building1Round(), 1.5f);
    const auto frames = static_cast<long>(seconds * 60.0 + 0.5);
    for (long i = 0; i < frames; ++i) {
        world.RunFrame(kFrame);
    }
    rounds = walker.RoundsWalked();
    if (withSaving) {
        // The listener itself is one object more than the recorded run had.
        world.DestroyImmediate(world.FindByName("SaveManager Events"));
    }
    return app::TakeFingerprint(world);
}

TEST_F(RunFingerprintTest, FiveMinutesOfBuilding1AtFullLoadEndAsRecorded) {
    int rounds = 0;
    int moneyAtStart = 0;
    const app::RunFingerprint print = PlayBuilding1(300.0, rounds, moneyAtStart);
    // The run is the load it claims to be: the player went round and collected.
    EXPECT_GE(rounds, 3);
    EXPECT_GT(print.money, moneyAtStart);
    EXPECT_EQ(print.frames, 18000u);
    std::printf("%s\n", print.Describe().c_str());
    // Nothing of the run may follow where the heap puts things: the same run
    // under a scrambled heap (ctest's RunFingerprintTest.ScrambledHeap) and the
    // sanitizers' own allocator (in their unoptimised build) ends here too.
    EXPECT_EQ(print.hash, kRecorded) << print.Describe();
}

// Saving reads the record and writes the store, nothing else: the same run with
// the launch's save loader, which saves every minute of play, ends on the same
// fingerprint. (A suite of its own: the heap-scrambled replay runs the one above
// alone in its process.)
using RunFingerprintSavingTest = RunFingerprintTest;

TEST_F(RunFingerprintSavingTest, SavingEveryMinuteLeavesTheRunAsRecorded) {
    ASSERT_TRUE(Store().Set(SaveManager::kSaveKey, app::FullLoadRecord().ToJson()));
    int rounds = 0;
    int moneyAtStart = 0;
    const app::RunFingerprint print = PlayBuilding1(300.0, rounds, moneyAtStart, true);
    int saves = 0;
    for (const ww::LogEntry& entry : _log.Entries()) {
        saves += entry.text.starts_with("Save Data: ") ? 1 : 0;
    }
    EXPECT_EQ(saves, 5) << "one a minute";
    EXPECT_EQ(Store().Get(SaveManager::kSaveKey), SaveManager::Data().ToJson()) << "the last was at 300 s";
    EXPECT_EQ(print.hash, kRecorded) << print.Describe();
}

}  // namespace
