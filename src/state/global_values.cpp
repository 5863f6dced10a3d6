/*
 * Answers questions about the game's balance from literals compiled into each getter, so a
 * number's answer is the same at any moment and needs no set-up call. The three bonus switches at
 * the end are the exception: they are shared static state, written by the setters and read back by
 * the getters. The two halves do not meet here. No number looks at a switch, so code that wants a
 * bonus to count must read both the switch and the number and combine them itself.
 */
#include "state/global_values.h"

float GlobalValues::PlayerSpeed() {
    return 6.0f;
}
float GlobalValues::BotSpeed() {
    return 3.0f;
}
float GlobalValues::CashierSpeed() {
    return 3.0f;
}
// The base pace; doubled for the way back to the car, it gives 6, the same as PlayerSpeed.
float GlobalValues::CarDriverSpeed() {
    return 3.0f;
}
float GlobalValues::CarSpeed() {
    return 4.0f;
}
float GlobalValues::ToolBoxTakeTime() {
    return 1.0f;
}
float GlobalValues::PassiveBoxTakeTime() {
    return 2.0f;
}
float GlobalValues::UnlockZoneHoldTime() {
    return 1.0f;
}
float GlobalValues::UnlockZoneMoneyMissSpeed() {
    return 100.0f;
}
float GlobalValues::TakeMoneyRadius() {
    return 2.0f;
}
float GlobalValues::UpgradePlayerMagnetAddPower() {
    return 0.1f;
}
// A fraction added per level, not compounded: at level 2 the factor is 1 + 2 × 0.15 = 1.3, which
// takes a player speed of 6 to 7.8.
float GlobalValues::UpgradePlayerSpeedAddPower() {
    return 0.15f;
}
float GlobalValues::UpgradeWorkersSpeedAddPower() {
    return 0.15f;
}
float GlobalValues::MoveSpeedBonusValue() {
    return 1.5f;
}
float GlobalValues::Building1Zone1CarRespawnTime() {
    return 3.0f;
}
float GlobalValues::Building1Zone2CarRespawnTime() {
    return 3.0f;
}
float GlobalValues::Building1Zone3CarRespawnTime() {
    return 3.0f;
}
float GlobalValues::Building2Zone1CarRespawnTime() {
    return 3.0f;
}
float GlobalValues::SuperCarRespawnTime() {
    return 60.0f;
}

// The job prices from WheelPrice to SpoilerPrice are multiples of this, so whole notes can make up
// each exactly: 15 is three notes, 40 is eight. A price of 12 would leave a remainder of 2.
int GlobalValues::MoneyInBundle() {
    return 5;
}
int GlobalValues::WheelPrice() {
    return 15;
}
int GlobalValues::WrenchPrice() {
    return 10;
}
int GlobalValues::PaintPrice() {
    return 30;
}
int GlobalValues::WashPrice() {
    return 40;
}
int GlobalValues::MalletPrice() {
    return 250;
}
int GlobalValues::TurbinePrice() {
    return 150;
}
int GlobalValues::AzotePrice() {
    return 150;
}
int GlobalValues::DiskPrice() {
    return 150;
}
int GlobalValues::SpoilerPrice() {
    return 150;
}
int GlobalValues::SuperCarSuitcaseMoneyBoxing1() {
    return 30;
}
int GlobalValues::SuperCarSuitcaseMoneyBoxing2() {
    return 75;
}
int GlobalValues::SuperCarSuitcaseMoneyBoxing3() {
    return 150;
}
int GlobalValues::ToolWrenchPrice() {
    return 5;
}
int GlobalValues::Cashier1Price() {
    return 100;
}
int GlobalValues::Cashier2Price() {
    return 300;
}
int GlobalValues::Building2Cashier1Price() {
    return 100;
}
int GlobalValues::Building2Cashier2Price() {
    return 300;
}
int GlobalValues::Building1Zone2Price() {
    return 500;
}
int GlobalValues::Building1Zone3Price() {
    return 2000;
}
int GlobalValues::Building1Zone4Price() {
    return 2000;
}
int GlobalValues::Building2Zone2Price() {
    return 20000;
}
int GlobalValues::Building2Price() {
    return 5000;
}
int GlobalValues::Building3Price() {
    return 25000;
}
int GlobalValues::UpgradeWorkersPickUpMoneyPrice() {
    return 10000;
}
// Whole seconds in an int, unlike the float timings above. Dividing an int by it drops the
// fraction: 44 / 45 is 0, so a progress share needs a cast to float first.
int GlobalValues::PassiveBoxRestoreTime() {
    return 45;
}
int GlobalValues::Buidling1PassiveIncome() {
    return 5;
}
int GlobalValues::AdsStartInterstitialDelay() {
    return 50;
}
int GlobalValues::AdsCarFixInterstitialTime() {
    return 40;
}
int GlobalValues::AdsAfkIntersitialTime() {
    return 45;
}
int GlobalValues::AdsBonusButtonShowDelay() {
    return 60;
}
int GlobalValues::AdsBonusButtonAfterAdsShowDelay() {
    return 60;
}
int GlobalValues::AdsBonusTime() {
    return 60;
}

// The boxing tables differ in length, so take the bound from the table in hand: index 4 exists
// here and in Building1Boxing2Price, but is past the end of Building1Boxing3Price, and
// Building1Boxing4Price has index 0 alone.
std::vector<int> GlobalValues::Building1Boxing1Price() {
    return {5, 20, 40, 60, 80};
}
std::vector<int> GlobalValues::Building1Boxing2Price() {
    return {100, 250, 450, 650, 1000};
}
std::vector<int> GlobalValues::Building1Boxing3Price() {
    return {350, 1000, 1500, 2000};
}
std::vector<int> GlobalValues::Building1Boxing4Price() {
    return {2000};
}
std::vector<int> GlobalValues::Building2Boxing1Price() {
    return {2000, 4000, 5000, 10000};
}
std::vector<int> GlobalValues::Building2Boxing2Price() {
    return {2000, 4000, 5000, 10000};
}
// The result is a temporary: keep it in a local before taking references or iterators, since those
// from two calls belong to different vectors. Adding or removing a price also changes the number
// of workers, here three.
std::vector<int> GlobalValues::Zone1PriceWorkers() {
    return {50, 550, 5000};
}
std::vector<int> GlobalValues::Zone2PriceWorkers() {
    return {1000, 5000, 10000};
}
std::vector<int> GlobalValues::Zone3PriceWorkers() {
    return {1500, 15000, 20000};
}
std::vector<int> GlobalValues::Building2Zone1WorkersPrice() {
    return {50, 550, 5000};
}
std::vector<int> GlobalValues::Building2Zone2WorkersPrice() {
    return {10000, 15000, 20000};
}
std::vector<int> GlobalValues::UpgradeWorkersSpeedPrice() {
    return {500, 1500, 3000, 5000, 10000};
}
std::vector<int> GlobalValues::UpgradePlayerSpeedPrice() {
    return {500, 1500, 3000, 5000, 10000};
}
std::vector<int> GlobalValues::UpgradePlayerMagnetPrice() {
    return {500, 1500, 3000, 5000, 10000};
}
// At level 0 the next upgrade costs 200, at level 4 it costs 10000. Check the level against the
// size first, as level 5 has no element.
std::vector<int> GlobalValues::UpgradePlayerPickUpItemsPrice() {
    return {200, 1500, 3000, 5000, 10000};
}
std::vector<int> GlobalValues::UpgradePlayerMaxPickUpItemsCount() {
    return {3, 5, 8, 12, 18};
}
// Buying the box costs 40; the upgrade bought at level 1 then costs element 1, which is 500.
std::vector<int> GlobalValues::PassiveBox1UnlockPrice() {
    return {40, 500, 1500, 2500, 10000};
}
std::vector<int> GlobalValues::PassiveBox2UnlockPrice() {
    return {500, 1500, 5000, 10000, 20000};
}
std::vector<int> GlobalValues::PassiveBox3UnlockPrice() {
    return {500, 1500, 5000, 10000, 20000};
}
std::vector<int> GlobalValues::PassiveBox1MaxCapacity() {
    return {30, 50, 100, 250, 400};
}
std::vector<int> GlobalValues::PassiveBox2MaxCapacity() {
    return {100, 200, 350, 1000, 1500};
}
std::vector<int> GlobalValues::PassiveBox3MaxCapacity() {
    return {100, 200, 500, 1000, 2000};
}

bool GlobalValues::MoveSpeedBonus() {
    return _moveSpeedBonus;
}
// Stores the flag and does nothing more: no timer starts and PlayerSpeed still returns 6. Whoever
// turns the bonus on must also arrange for it to be turned off.
void GlobalValues::SetMoveSpeedBonus(bool on) {
    _moveSpeedBonus = on;
}
bool GlobalValues::TripleMoneyBonus() {
    return _tripleMoneyBonus;
}
// Calls are not counted: after two with true, a single false ends the bonus. Prices read from this
// class stay unmultiplied meanwhile.
void GlobalValues::SetTripleMoneyBonus(bool on) {
    _tripleMoneyBonus = on;
}
bool GlobalValues::GoldCarsBonus() {
    return _goldCarsBonus;
}
// Raises no event, so code that depends on the switch has to ask GoldCarsBonus again to notice a
// change.
void GlobalValues::SetGoldCarsBonus(bool on) {
    _goldCarsBonus = on;
}
