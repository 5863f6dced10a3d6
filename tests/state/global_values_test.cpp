/*
 * Checks the game's fixed tables and switches through their static getters. Price and capacity
 * tables must come back by value, with the lengths other code indexes by, and a few exact values
 * are pinned. The bonus switches are static state shared by the whole process, so their test turns
 * each one off again before it goes on.
 */
#include "state/global_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Table = std::function<std::vector<int>()>;

TEST(GlobalValuesTest, TablesAreFreshCopiesOnEveryCall) {
    std::vector<int> first = GlobalValues::Building1Boxing1Price();
    const std::vector<int> second = GlobalValues::Building1Boxing1Price();
    EXPECT_EQ(first, second);
    // Both vectors are alive here, so different addresses prove separate storage and not just
    // equal contents.
    EXPECT_NE(first.data(), second.data());

    // The first copy becomes {0, 20, 40, 60, 80, 7}. Neither a later call nor the second copy may
    // show the change.
    first[0] = 0;
    first.push_back(7);
    EXPECT_EQ(GlobalValues::Building1Boxing1Price(), (std::vector<int>{5, 20, 40, 60, 80}));
    EXPECT_EQ(second, (std::vector<int>{5, 20, 40, 60, 80}));
}

TEST(GlobalValuesTest, TableLengthsThatTheGameCountsOn) {
    EXPECT_EQ(GlobalValues::Building1Boxing4Price(), std::vector<int>{2000});

    // Three hiring flags per zone in a new save record.
    const std::vector<std::pair<const char*, Table>> workerTables = {
        {"Zone1PriceWorkers", GlobalValues::Zone1PriceWorkers},
        {"Zone2PriceWorkers", GlobalValues::Zone2PriceWorkers},
        {"Zone3PriceWorkers", GlobalValues::Zone3PriceWorkers},
        {"Building2Zone1WorkersPrice", GlobalValues::Building2Zone1WorkersPrice},
        {"Building2Zone2WorkersPrice", GlobalValues::Building2Zone2WorkersPrice},
    };
    // Tables are called through a list of functions, so the name is added to the message to tell
    // which one has the wrong length.
    for (const auto& [name, table] : workerTables) {
        EXPECT_EQ(table().size(), 3u) << name;
    }

    // Passive boxes have levels 0 to 4.
    const std::vector<std::pair<const char*, Table>> passiveBoxTables = {
        {"PassiveBox1UnlockPrice", GlobalValues::PassiveBox1UnlockPrice},
        {"PassiveBox2UnlockPrice", GlobalValues::PassiveBox2UnlockPrice},
        {"PassiveBox3UnlockPrice", GlobalValues::PassiveBox3UnlockPrice},
        {"PassiveBox1MaxCapacity", GlobalValues::PassiveBox1MaxCapacity},
        {"PassiveBox2MaxCapacity", GlobalValues::PassiveBox2MaxCapacity},
        {"PassiveBox3MaxCapacity", GlobalValues::PassiveBox3MaxCapacity},
    };
    for (const auto& [name, table] : passiveBoxTables) {
        EXPECT_EQ(table().size(), 5u) << name;
    }
}

TEST(GlobalValuesTest, OddlySpelledNamesAreKept) {
    EXPECT_EQ(GlobalValues::Buidling1PassiveIncome(), 5);
    EXPECT_EQ(GlobalValues::AdsAfkIntersitialTime(), 45);
}

TEST(GlobalValuesTest, BonusSwitchesStartOffAndAreIndependent) {
    struct Switch {
        const char* name;
        bool (*get)();
        void (*set)(bool);
    };
    const Switch switches[] = {
        {"MoveSpeedBonus", GlobalValues::MoveSpeedBonus, GlobalValues::SetMoveSpeedBonus},
        {"TripleMoneyBonus", GlobalValues::TripleMoneyBonus, GlobalValues::SetTripleMoneyBonus},
        {"GoldCarsBonus", GlobalValues::GoldCarsBonus, GlobalValues::SetGoldCarsBonus},
    };
    for (const Switch& turnedOn : switches) {
        SCOPED_TRACE(turnedOn.name);
        // From the second round on, this also proves that the previous switch really went off
        // again.
        for (const Switch& each : switches) {
            EXPECT_FALSE(each.get()) << each.name;
        }
        turnedOn.set(true);
        for (const Switch& each : switches) {
            // Entries are told apart by address, so both loops must take references; a copied
            // entry would match nothing.
            EXPECT_EQ(each.get(), &each == &turnedOn) << each.name;
        }
        turnedOn.set(false);
    }
}

}  // namespace
