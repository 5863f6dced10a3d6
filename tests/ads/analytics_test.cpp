// The game's reports: the level cycle every 40 s with the saved level, the first
// analytics object winning, ad offers and unlocks, the fixed numbers of the value
// sets, and the analytics file kept across launches.

#include "ads/analytics.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "ads/ads_test_support.h"
#include "platform/core/object.h"
#include "state/save_manager.h"

namespace ww::test {
namespace {

using nlohmann::json;

// Compares an enum's name table with the expected list entry by entry, so position, spelling and
// number all count: swapping two entries fails even if both keep their numbers.
template <class E>
void ExpectValues(const std::vector<std::pair<std::string, int>>& expected) {
    // A failed ASSERT returns from this helper alone. That keeps the loop from indexing past a
    // shorter table, while the calling test still goes on to its next value set.
    ASSERT_EQ(std::size(EnumNames<E>::entries), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [value, name] = EnumNames<E>::entries[i];
        EXPECT_EQ(name, expected[i].first);
        EXPECT_EQ(static_cast<int>(value), expected[i].second) << name;
    }
}

TEST(AdValues, TheNumbersThatReachThePublisherAreFixed) {
    ExpectValues<AdRewardType>({{"revive", 0},
                                {"multiply", 1},
                                {"skin", 2},
                                {"skin_1", 3},
                                {"skin_2", 4},
                                {"skin_3", 5},
                                {"coins_1", 6},
                                {"coins_2", 7},
                                {"coins_3", 8},
                                {"bonus_level", 9},
                                {"bonus_goldCars", 10},
                                {"bonus_moneyX3", 11},
                                {"bonus_speedUp", 12},
                                {"upgrade_attack", 13},
                                {"upgrade_def", 14},
                                {"upgrade_speed", 15},
                                {"upgrade_moneyRadius", 16},
                                {"upgrade_hp", 17},
                                {"upgrade_income", 18},
                                {"upgrade_pickUpItems", 19},
                                {"upgrade_workersPickUpMoney", 20},
                                {"upgrade_workersSpeed", 21},
                                {"passive_income", 22},
                                {"passive_box2", 23},
                                {"passive_box3", 24},
                                {"other", 25}});
    ExpectValues<LevelFinishedResult>({{"win", 0}, {"lose", 1}, {"manual_restart", 2}});
    ExpectValues<ChangeCondition>({{"milestone", 0}, {"buy", 1}, {"ad_watch", 2}});
}

class AnalyticsTest : public AdsTest {
protected:
    // An analytics object as a scene places it: built, set up, then started.
    Analytics* PlaceAnalytics(const std::string& name = "Analytics") {
        // Everything between BeginBuild and FinishBuild belongs to one build, so the component is
        // added to an object that already has its name and its parent.
        _world.BeginBuild();
        Object* holder = _world.CreateObject("Holder");
        // The object starts as a child of Holder on purpose: a null parent later proves that it
        // detached itself.
        Analytics* analytics = _world.CreateObject(name, holder)->AddComponent<Analytics>();
        _world.FinishBuild();
        return analytics;
    }

    // "event level" for each level event of the file, in order.
    std::vector<std::string> LevelEvents() const {
        // Events at the same time keep their file order, which lets the tests check that a level's
        // finish is written before the next level's start.
        std::vector<std::string> events;
        for (const json& line : AnalyticsLines()) {
            const std::string event = line.value("event", "");
            if (event == "level_start" || event == "level_finished") {
                // The level is read as a JSON string, and the time is dumped as JSON text. A
                // floating-point 40 gives "40.0", so the expected strings need the decimal.
                events.push_back(event + " " + line.value("level", "") + " " + line["time"].dump());
            }
        }
        return events;
    }
};

TEST_F(AnalyticsTest, TheLevelCycleStartsAndFinishesALevelEveryFortySecondsAndSavesTheCount) {
    StartOffline();
    PlaceAnalytics();
    // The run ends exactly on the third 40 s boundary, which must already count: the finish of
    // level 2 and the start of level 3 are both expected at 120.0.
    RunSeconds(120.0);
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{"level_start 0 0.0", "level_finished 0 40.0", "level_start 1 40.0",
                                        "level_finished 1 80.0", "level_start 2 80.0",
                                        "level_finished 2 120.0", "level_start 3 120.0"}));
    // Three finished levels, 0, 1 and 2, leave 3 in the save, the number of the level now running.
    EXPECT_EQ(SaveManager::Data().Level, 3);

    const auto starts = Events("level_start");
    EXPECT_EQ(starts[0]["measureFps"], true);
    EXPECT_EQ(starts[0]["skin"], "");
    EXPECT_EQ(starts[0]["gameType"], "");
    const auto finishes = Events("level_finished");
    EXPECT_EQ(finishes[0]["result"], (json{{"name", "win"}, {"value", 0}}));
    EXPECT_EQ(finishes[0]["reason"], "");
    EXPECT_EQ(finishes[0]["enemy"], "");
}

TEST_F(AnalyticsTest, ALaunchGoesOnFromTheSavedLevelWithoutFinishingTheInterruptedOne) {
    // The save is changed before the object is placed, because the first level_start, at 0.0, must
    // already report level 5.
    SaveManager::Data().Level = 5;
    StartOffline();
    PlaceAnalytics();
    // Stops a quarter second short of the first finish at 40 s, so a level_finished here could
    // only be one wrongly written for the interrupted level.
    RunSeconds(39.75);
    EXPECT_EQ(LevelEvents(), std::vector<std::string>{"level_start 5 0.0"});
}

// The highest level a record may hold: the cycle goes on at it, never past it.
TEST_F(AnalyticsTest, TheLevelCountStopsAtItsTop) {
    SaveManager::Data().Level = 10000000;
    StartOffline();
    PlaceAnalytics();
    // Passes two cycle ends, 40 s and 80 s, so the count has two chances to go past the top.
    // Finishes and starts must still be reported, with the same number.
    RunSeconds(80.5);
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{"level_start 10000000 0.0", "level_finished 10000000 40.0",
                                        "level_start 10000000 40.0", "level_finished 10000000 80.0",
                                        "level_start 10000000 80.0"}));
    EXPECT_EQ(SaveManager::Data().Level, 10000000);
}

TEST_F(AnalyticsTest, TheFirstObjectLivesAcrossScenesAndASecondOneRemovesItself) {
    StartOffline();
    Analytics* first = PlaceAnalytics();
    EXPECT_EQ(Analytics::Instance(), first);
    EXPECT_EQ(first->GetObject().Parent(), nullptr);  // a root of its own now
    RunSeconds(10.0);

    _world.BeginScene("Building1");
    Analytics* second = PlaceAnalytics("Analytics (Building1)");
    // The Ref reads null once its object is destroyed, so it can be checked after the removal,
    // when the plain pointer may no longer be used. It has to be taken while the object still
    // exists.
    const Ref<Object> secondObject(&second->GetObject());
    RunSeconds(0.25);
    EXPECT_EQ(secondObject.Get(), nullptr);
    EXPECT_EQ(Analytics::Instance(), first);
    // 10 + 0.25 + 30 s makes 40.25 s. One finish at 40.0 shows that the scene change did not
    // restart the first object's timer, and the lack of a level_start near 10 s shows that the
    // second began no cycle.
    RunSeconds(30.0);  // 40.25 s
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{"level_start 0 0.0", "level_finished 0 40.0", "level_start 1 40.0"}));
}

TEST_F(AnalyticsTest, AdOffersAndUnlocksCarryTheirValuesNamesAndNumbers) {
    StartOffline();
    // No analytics object is placed in this test: these static calls need just the installed
    // publisher.
    Analytics::AdOffer(AdRewardType::passive_box3);
    Analytics::AdOffer(AdRewardType::upgrade_workersPickUpMoney);
    Analytics::Unlock("carBoxing1_2");
    const auto offers = Events("ad_offer");
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0]["placement"], (json{{"name", "passive_box3"}, {"value", 24}}));
    EXPECT_EQ(offers[1]["placement"], (json{{"name", "upgrade_workersPickUpMoney"}, {"value", 20}}));
    const auto unlocks = Events("unlock");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]["contentId"], "carBoxing1_2");
    // The caller passes the content id alone; the "buy" condition is filled in by
    // Analytics::Unlock.
    EXPECT_EQ(unlocks[0]["condition"], (json{{"name", "buy"}, {"value", 1}}));
}

TEST_F(AnalyticsTest, TheFileIsAppendedToAcrossLaunchesNeverRewritten) {
    for (int launch = 0; launch < 2; ++launch) {
        // Each pass stands for a launch with its own world and publisher. Both are given the
        // fixture's file path, which is also where Events reads from.
        World world;
        publishing::OfflineSettings settings;
        settings.analyticsFile = AnalyticsFile();
        auto& publisher = publishing::OfflinePublisher::Install(world, settings);
        publisher.Unlock("launch" + std::to_string(launch), {"buy", 1});
        world.RunFrame(kFrame);
    }
    const auto unlocks = Events("unlock");
    // Had the second launch truncated the file, just one unlock would be left, and this stops the
    // test before the second is indexed.
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0]["contentId"], "launch0");
    EXPECT_EQ(unlocks[1]["contentId"], "launch1");
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsNamedAndTheGameGoesOn) {
    publishing::OfflineSettings settings;
    // The parent folder does not exist, and opening a file for writing does not create folders, so
    // the open fails.
    settings.analyticsFile = _folder / "no-such-folder" / "analytics.jsonl";
    StartOffline(settings);
    EXPECT_TRUE(_log.Contains(LogLevel::error, "no-such-folder/analytics.jsonl")) << _log.Text();
    Analytics::AdOffer(AdRewardType::multiply);
    // Without a file the event must still show up in the info log, which proves that reporting
    // carries on after the error.
    EXPECT_TRUE(_log.Contains(LogLevel::info, "\"ad_offer\"")) << _log.Text();
}

}  // namespace
}  // namespace ww::test
