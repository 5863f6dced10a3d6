#pragma once
// The game's balance in one place: every speed, waiting time, price, capacity and
// advertising interval, fixed in code and read whenever needed, plus the three
// switches of the rewarded bonuses that are running. Nothing here is saved; the save
// record's starting prices are copies of these values.
//
// Units: speeds in metres per second, times in seconds, money in whole coins. Every
// table returns a new vector on each call, so a caller may change what it got.

#include <vector>

class GlobalValues {
public:
    GlobalValues() = delete;

    // --- speeds and timings
    static float PlayerSpeed();
    static float BotSpeed();
    static float CashierSpeed();
    static float CarDriverSpeed();  // doubled on the way back to the car
    static float CarSpeed();
    static float ToolBoxTakeTime();
    static float PassiveBoxTakeTime();
    static float UnlockZoneHoldTime();
    static float UnlockZoneMoneyMissSpeed();
    static float TakeMoneyRadius();
    static float UpgradePlayerMagnetAddPower();
    static float UpgradePlayerSpeedAddPower();  // speed × (1 + level × this)
    static float UpgradeWorkersSpeedAddPower();
    static float MoveSpeedBonusValue();
    static float Building1Zone1CarRespawnTime();
    static float Building1Zone2CarRespawnTime();
    static float Building1Zone3CarRespawnTime();
    static float Building2Zone1CarRespawnTime();
    static float SuperCarRespawnTime();

    // --- money and prices
    static int MoneyInBundle();  // what one cash-desk note is worth
    static int WheelPrice();
    static int WrenchPrice();  // the oil job
    static int PaintPrice();
    static int WashPrice();
    static int MalletPrice();
    static int TurbinePrice();
    static int AzotePrice();
    static int DiskPrice();
    static int SpoilerPrice();
    static int SuperCarSuitcaseMoneyBoxing1();
    static int SuperCarSuitcaseMoneyBoxing2();
    static int SuperCarSuitcaseMoneyBoxing3();
    static int ToolWrenchPrice();
    static int Cashier1Price();
    static int Cashier2Price();
    static int Building2Cashier1Price();
    static int Building2Cashier2Price();
    static int Building1Zone2Price();
    static int Building1Zone3Price();
    static int Building1Zone4Price();
    static int Building2Zone2Price();
    static int Building2Price();
    static int Building3Price();
    static int UpgradeWorkersPickUpMoneyPrice();
    static int PassiveBoxRestoreTime();
    static int Buidling1PassiveIncome();  // sic: the name the rest of the game uses
    static int AdsStartInterstitialDelay();
    static int AdsCarFixInterstitialTime();
    static int AdsAfkIntersitialTime();  // sic
    static int AdsBonusButtonShowDelay();
    static int AdsBonusButtonAfterAdsShowDelay();
    static int AdsBonusTime();

    // --- price and capacity tables
    static std::vector<int> Building1Boxing1Price();
    static std::vector<int> Building1Boxing2Price();
    static std::vector<int> Building1Boxing3Price();
    static std::vector<int> Building1Boxing4Price();
    static std::vector<int> Building2Boxing1Price();
    static std::vector<int> Building2Boxing2Price();
    // One element per worker of the zone: the length is the zone's worker count.
    static std::vector<int> Zone1PriceWorkers();
    static std::vector<int> Zone2PriceWorkers();
    static std::vector<int> Zone3PriceWorkers();
    static std::vector<int> Building2Zone1WorkersPrice();
    static std::vector<int> Building2Zone2WorkersPrice();
    // Indexed by the level already bought.
    static std::vector<int> UpgradeWorkersSpeedPrice();
    static std::vector<int> UpgradePlayerSpeedPrice();
    static std::vector<int> UpgradePlayerMagnetPrice();
    static std::vector<int> UpgradePlayerPickUpItemsPrice();
    static std::vector<int> UpgradePlayerMaxPickUpItemsCount();
    // Element 0 is the purchase price of the box; element L the upgrade bought at level L.
    static std::vector<int> PassiveBox1UnlockPrice();
    static std::vector<int> PassiveBox2UnlockPrice();
    static std::vector<int> PassiveBox3UnlockPrice();
    // Capacity by the box's level.
    static std::vector<int> PassiveBox1MaxCapacity();
    static std::vector<int> PassiveBox2MaxCapacity();
    static std::vector<int> PassiveBox3MaxCapacity();

    // --- the running rewarded bonuses; all off at launch, kept across scenes
    static bool MoveSpeedBonus();
    static void SetMoveSpeedBonus(bool on);
    static bool TripleMoneyBonus();
    static void SetTripleMoneyBonus(bool on);
    static bool GoldCarsBonus();
    static void SetGoldCarsBonus(bool on);

private:
    // The bonus switches live for the process only; a new launch starts with all off.
    static inline bool _moveSpeedBonus = false;
    static inline bool _tripleMoneyBonus = false;
    static inline bool _goldCarsBonus = false;
};
