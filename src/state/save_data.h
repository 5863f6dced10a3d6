#pragma once
// The player's whole progress: one record, saved as one JSON text. A new record
// (a first launch) starts from the prices of the tuning table; every system reads
// and changes the members directly.

#include <string>
#include <string_view>
#include <vector>

#include "state/global_values.h"

// What reading a stored text ran into. An unreadable text gives a new record; a
// damaged member keeps its new-record value while the rest still loads.
struct SaveLoadReport {
    bool unreadable = false;
    std::string reason;                       // why the text could not be read at all
    std::vector<std::string> problems;        // one line per member that kept its new value
    std::vector<std::string> unknownMembers;  // names that are not the record's: dropped on the next save
    int membersFound = 0;                     // of the record's own members
};

struct SaveData {
    // The counters' ranges. A stored value outside its range is damage (the member
    // keeps its new-record value), and what the game adds to a counter stops at the
    // top of its range instead of running over.
    static constexpr int kMaxLevel = 10000000;  // one level per 40 s of play: over twelve years
    static constexpr int kCompleteTutorialStage = 1000000;
    static constexpr int kMaxUpgradeLevel = 4;
    static constexpr int kMaxPassiveBoxLevel = 4;
    static constexpr int kLastBuildingId = 2;  // three buildings, counted from 0

    // `counter` + `step`, kept within 0 and `highest`.
    static int SaturatingAdd(int counter, int step, int highest);

    // The members in the order they are saved in.
    bool FirstGame = false;  // cleared before every save; nothing depends on it
    int Money = 0;
    bool CompleteTutorial = false;
    int TutorialStage = 0;  // 1000000 once the first-building tutorial is complete
    bool CompleteTutorialAds = false;
    bool CompleteTutorialMap = false;
    bool FirstTimeTutorialMap = true;
    int Level = 0;
    // Money still to pay for each repair bay of a group; 0 or less means unlocked.
    std::vector<int> LeftPriceToUnlockCarBoxing1 = GlobalValues::Building1Boxing1Price();
    std::vector<int> LeftPriceToUnlockCarBoxing2 = GlobalValues::Building1Boxing2Price();
    std::vector<int> LeftPriceToUnlockCarBoxing3 = GlobalValues::Building1Boxing3Price();
    std::vector<int> LeftPriceToUnlockCarBoxing4 = GlobalValues::Building1Boxing4Price();
    std::vector<int> Building2Boxing1LeftPrice = GlobalValues::Building2Boxing1Price();
    std::vector<int> Building2Boxing2LeftPrice = GlobalValues::Building2Boxing2Price();
    // Money still to pay for a cashier, zone or tool box; 0 means bought.
    int LeftPriceToUnlockCashier1 = GlobalValues::Cashier1Price();
    int LeftPriceToUnlockCashier2 = GlobalValues::Cashier2Price();
    int LeftPriceToUnlockBuilding2Cashier1 = GlobalValues::Building2Cashier1Price();
    int LeftPriceToUnlockBuilding2Cashier2 = GlobalValues::Building2Cashier2Price();
    int LeftPriceToUnlockZone2 = GlobalValues::Building1Zone2Price();
    int LeftPriceToUnlockZone3 = GlobalValues::Building1Zone3Price();
    int LeftPriceToUnlockZone4 = GlobalValues::Building1Zone4Price();
    int Building2Zone2LeftPrice = GlobalValues::Building2Zone2Price();
    int LeftPriceToUnlockToolWrench = GlobalValues::ToolWrenchPrice();
    // One hired flag per worker of the zone.
    std::vector<bool> Zone1UnlockWorkers = NoneHired(GlobalValues::Zone1PriceWorkers());
    std::vector<bool> Zone2UnlockWorkers = NoneHired(GlobalValues::Zone2PriceWorkers());
    std::vector<bool> Zone3UnlockWorkers = NoneHired(GlobalValues::Zone3PriceWorkers());
    std::vector<bool> Building2Zone1UnlockWorkers = NoneHired(GlobalValues::Building2Zone1WorkersPrice());
    std::vector<bool> Building2Zone2UnlockWorkers = NoneHired(GlobalValues::Building2Zone2WorkersPrice());
    bool UpgradeWorkersPickUpMoney = false;
    int UpgradeWorkersSpeedLevel = 0;
    int UpgradePlayerSpeedLevel = 0;
    int UpgradePlayerMagnetLevel = 0;
    int UpgradePlayerPickUpItemsLevel = 0;
    int PassiveBox1LeftPriceToUnlock = GlobalValues::PassiveBox1UnlockPrice().front();
    int PassiveBox2LeftPriceToUnlock = GlobalValues::PassiveBox2UnlockPrice().front();
    int PassiveBox3LeftPriceToUnlock = GlobalValues::PassiveBox3UnlockPrice().front();
    int PassiveBox1Level = 0;  // 0 to 4
    int PassiveBox2Level = 0;
    int PassiveBox3Level = 0;
    int CurrentBuildingId = 0;  // 0 is the first building
    int Building2LeftPrice = GlobalValues::Building2Price();
    int Building3LeftPrice = GlobalValues::Building3Price();

    // One line of JSON without whitespace, the members in the order above.
    std::string ToJson() const;

    // Starts from a new record and lets every member the text holds overwrite its
    // namesake; missing members keep their new values, stored arrays keep their
    // stored length, unknown names are ignored. Damage is described in `report`;
    // logging it is the caller's business.
    static SaveData FromJson(std::string_view text, SaveLoadReport& report);

    bool operator==(const SaveData&) const = default;

private:
    static std::vector<bool> NoneHired(const std::vector<int>& workerPrices) {
        return std::vector<bool>(workerPrices.size(), false);
    }
};
