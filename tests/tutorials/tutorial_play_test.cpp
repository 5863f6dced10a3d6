// The whole first-garage tutorial played from a new game through the input alone:
// a finger steers the joystick towards what the scene shows (the pointer's goal,
// the need over a bay, notes on the desk, bundles on the floor) and taps the HUD,
// as a new player would. Half-way the game is saved and started again. The play
// must reach the tutorial's end within a bounded number of game-minutes, and
// prints the game time it took.

#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "payments/cash.h"
#include "payments/money.h"
#include "platform/input/input_system.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "roads/car.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "service/tool_box.h"
#include "tutorials/tutorial_caption.h"
#include "tutorials/tutorial_secretary.h"
#include "tutorials_test_support.h"

namespace tutorials_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr ww::Vec2 kStickCentre{640.0f, 300.0f};
constexpr float kStickReach = 100.0f;

// A sanitizer build plays the first stages only, with the same restart in them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLastStage = 4;
constexpr double kGameMinutes = 6.0;
#else
constexpr int kLastStage = 1000000;
constexpr double kGameMinutes = 30.0;
#endif
constexpr int kRestartStage = 3;

ww::Vec2 Flat(const ww::Vec3& v) {
    return {v.x, v.z};
}

class TutorialPlay : public TutorialTest {
protected:
    // --- the finger on the joystick and on the HUD

    // Screen up is world +z. A mechanic held up by a desk or a car is walked
    // round it: a while to the side, then on again.
    void SteerTowards(const ww::Vec3& goal) {
        const ww::Vec2 here = Flat(Mechanic().Position());
        const ww::Vec2 to = Flat(goal) - here;
        if (glm::length(to) < 0.4f) {
            Lift();
            return;
        }
        ww::Vec2 direction = glm::normalize(to);
        const double now = ww::Time::TimeSinceStart();
        if (now >= _detourUntil && now - _lastProgressTime > 1.0) {
            _detourUntil = now + 0.8;
            _detourSide = -_detourSide;
        }
        if (glm::distance(here, _lastProgressAt) > 0.3f) {
            _lastProgressAt = here;
            _lastProgressTime = now;
        }
        if (now < _detourUntil) {
            direction = ww::Vec2(-direction.y, direction.x) * _detourSide;
            _lastProgressTime = now;
        }
        const ww::Vec2 at = kStickCentre + direction * kStickReach;
        auto& input = _world.System<ww::input::InputSystem>();
        if (!_fingerDown) {
            input.Inject(ww::input::PointerDown{1, kStickCentre});
            _fingerDown = true;
        }
        input.Inject(ww::input::PointerMove{1, at});
    }
    void Lift() {
        if (_fingerDown) {
            _world.System<ww::input::InputSystem>().Inject(ww::input::PointerUp{1, kStickCentre});
            _fingerDown = false;
        }
    }
    void Tap(const ww::Object& button) {
        Lift();
        const ww::Vec2 at = button.GetComponent<ww::ui::Widget>()->Rect().Center();
        auto& input = _world.System<ww::input::InputSystem>();
        input.Inject(ww::input::PointerDown{0, at, 0});
        _world.RunFrame(kFrame);
        input.Inject(ww::input::PointerUp{0, at, 0});
    }

    // --- what the scene shows

    ww::Object& Mechanic() const { return *Find("/Player"); }
    Porter* Hands() const { return Mechanic().GetComponentInChildren<Porter>(); }
    int Carrying(PortableType type) const {
        int count = 0;
        for (const Portable* item : Hands()->Items()) {
            count += item->ItemType() == type ? 1 : 0;
        }
        return count;
    }
    static int PriceShownOn(const UnlockZone& spot) {
        const ww::Object* label = spot.GetObject().Find("Price/Amount");
        const std::string text = label ? label->GetComponent<ww::ui::Label>()->Text() : "";
        return text.empty() ? 0 : std::stoi(text);
    }
    Cash& Desk() const { return *Find("/CashDesk1")->GetComponent<Cash>(); }
    ww::Vec3 DeskSeam() const {
        return (Find("/CashDesk1/Service")->Position() + Find("/CashDesk1/MoneySpot")->Position()) * 0.5f;
    }
    bool DeskHasMoney() const {
        const Cash& desk = Desk();
        if (!desk.GetObject().ActiveInHierarchy()) {
            return false;
        }
        return !desk.Stack().empty() || (desk.WaiterForPayCash() != nullptr && !desk.ExistCashier());
    }
    // The side of a bay the mechanic steps into to hand over an item.
    static ww::Vec3 BaySide(const CarBoxing& bay) {
        return bay.GetObject().Position() + ww::Vec3(2.0f, 0.0f, -2.6f);
    }

    // --- what a player does next

    // A panel over the game is answered first: the office by its lesson's button.
    bool AnswerPanels() {
        if (Shown("/OfficeHud/Panel")) {
            const auto* overlay =
                Find("/OfficeHud/Panel/Window/TutorialOverlay")->GetComponent<TutorialSecretary>();
            if (overlay->GetObject().ActiveInHierarchy()) {
                if (const ww::ui::Button* copy = overlay->CopyBuyWorkerButton()) {
                    Tap(copy->GetObject());
                }
                return true;
            }
            Tap(*Find("/OfficeHud/Panel/Window/Close"));
            return true;
        }
        for (const char* button :
             {"/HUD/Money/SuitcasePanel/Window/Take", "/Passive Box Panel/Panel/Card/Close",
              "/Time Away Panel/Panel/Card/Claim"}) {
            if (Shown(button)) {
                Tap(*Find(button));
                return true;
            }
        }
        return false;
    }

    // Where to go to earn: notes on the desk, a bay that needs an item, bundles on the floor.
    ww::Vec3 EarnGoal() const {
        if (DeskHasMoney()) {
            return DeskSeam();
        }
        for (const CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            if (!bay->NeedTool()) {
                continue;
            }
            const PortableType need = bay->NeedObjectType();
            if (Carrying(need) > 0) {
                return BaySide(*bay);
            }
            for (const ToolBox* box : _world.FindAll<ToolBox>()) {
                if (box->PortableObjectType() == need && !box->Locked()) {
                    return box->TakePoint();
                }
            }
        }
        const Money* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Money* bundle : _world.FindAll<Money>()) {
            const float distance =
                glm::distance(Flat(bundle->GetObject().Position()), Flat(Mechanic().Position()));
            if (bundle->CanBeCollected() && distance < best) {
                best = distance;
                nearest = bundle;
            }
        }
        return nearest ? nearest->GetObject().Position() : DeskSeam();
    }

    // A spot is worth walking to once the wallet pays what is left on it.
    ww::Vec3 SpotOrEarn(const UnlockZone& spot) const {
        return Monies::Money() >= PriceShownOn(spot) ? spot.GetObject().Position() : EarnGoal();
    }

    ww::Vec3 NextGoal() const {
        if (const ww::Object* goal = PointedAt()) {
            if (const UnlockZone* spot = goal->GetComponent<UnlockZone>()) {
                return SpotOrEarn(*spot);
            }
            if (const ToolBox* box = goal->GetComponent<ToolBox>()) {
                return box->TakePoint();
            }
            if (goal->GetComponent<Car>()) {
                return BaySide(*Find("/Zone1/Bays/Bay0")->GetComponent<CarBoxing>());
            }
            if (goal->GetComponent<Cash>()) {
                return DeskSeam();
            }
            return goal->Find("Trigger") ? goal->Find("Trigger")->Position()
                                         : goal->Position();  // the office desk
        }
        // No pointer: on a fresh game the two spots on the floor are the whole lesson.
        for (const UnlockZone* spot : _world.FindAll<UnlockZone>()) {
            if (Monies::Money() >= PriceShownOn(*spot)) {
                return spot->GetObject().Position();
            }
        }
        return EarnGoal();
    }

    void PlayOneStep() {
        if (!AnswerPanels()) {
            SteerTowards(NextGoal());
        }
        _world.RunFrame(kFrame);
    }

    void SaveAndStartAgain() {
        Lift();
        _world.RunFrame(kFrame);
        SaveManager::SaveGame();
        SaveManager::Data() = SaveData();
        SaveManager::LoadGame();
        LoadBuilding1();
    }

    bool _fingerDown = false;
    ww::Vec2 _lastProgressAt{0.0f};
    double _lastProgressTime = 0.0;
    double _detourUntil = 0.0;
    float _detourSide = 1.0f;
};

TEST_F(TutorialPlay, ANewGameIsLedThroughTheFirstGarageByItsPointerAlone) {
    LoadBuilding1();
    ASSERT_EQ(SaveManager::Data().TutorialStage, 0);
    bool restarted = false;
    int lastStage = 0;
    std::map<int, std::set<std::string>> linesRead;  // by stage
    const double limit = kGameMinutes * 60.0;
    while (SaveManager::Data().TutorialStage < kLastStage && ww::Time::TimeSinceStart() < limit) {
        PlayOneStep();
        const int stage = SaveManager::Data().TutorialStage;
        if (const std::string line = TutorialCaption::Showing(); !line.empty()) {
            linesRead[stage].insert(line);
        }
        if (stage != lastStage) {
            EXPECT_EQ(TutorialCaption::Showing(), "") << "stage " << lastStage << "'s line goes with it";
            std::printf("[ tutorial ] stage %d at %.1f game-seconds, wallet %d\n", stage,
                        ww::Time::TimeSinceStart(), Monies::Money());
            lastStage = stage;
        }
        if (!restarted && stage == kRestartStage && PointedAt() == nullptr && Shown("/ToolBoxes/WheelBox")) {
            // In the middle of the wheel lesson: the wheel box is out, the car not yet repaired.
            const int money = Monies::Money();
            SaveAndStartAgain();
            restarted = true;
            EXPECT_EQ(SaveManager::Data().TutorialStage, kRestartStage) << "the stage is kept";
            EXPECT_EQ(Monies::Money(), money) << "and the wallet";
            EXPECT_TRUE(Shown("/ToolBoxes/WheelBox")) << "the wheel box is not hidden again";
            EXPECT_FALSE(Shown("/PurchaseSpots/Spot1")) << "the second bay stays bought";
        }
    }
    const double minutes = ww::Time::TimeSinceStart() / 60.0;
    std::printf("[ tutorial ] reached stage %d in %.2f game-minutes (%.0f game-seconds)\n",
                SaveManager::Data().TutorialStage, minutes, ww::Time::TimeSinceStart());
    EXPECT_TRUE(restarted) << "saved and started again in the middle";
    const std::map<int, std::set<std::string>> lines = {
        {0, {"Grab the cash, buy the pads"}},
        {1, {"Take the oil", "Bring it to the car", "Collect the money"}},
        {2, {"Buy the next bay"}},
        {3, {"Bring a wheel to the car"}},
        {4, {"Buy the money box"}},
        {5, {"Buy the next bay"}},
        {6, {"Hire a worker at the office"}},
        {7, {"Buy a cashier"}},
        {8, {"Open the second hall"}},
    };
    for (const auto& [stage, expected] : lines) {
        if (stage >= kLastStage) {
            break;
        }
        for (const std::string& line : expected) {
            EXPECT_EQ(linesRead[stage].count(line), 1u) << "stage " << stage << " said \"" << line << "\"";
        }
    }
    ASSERT_GE(SaveManager::Data().TutorialStage, kLastStage) << "within " << kGameMinutes << " game-minutes";
    if (kLastStage == 1000000) {
        EXPECT_TRUE(SaveManager::Data().CompleteTutorial);
        EXPECT_TRUE(Shown("/Zone2/Bays")) << "the second zone is open";
        EXPECT_EQ(PointedAt(), nullptr);
    }
}

}  // namespace
}  // namespace tutorials_test
