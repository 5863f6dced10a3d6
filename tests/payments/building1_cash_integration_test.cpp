// A repair paid for, played in the first garage through the joystick alone: the
// mechanic takes oil at the wrench box and repairs the car in bay 0; its driver
// walks to the cash desk while the mechanic serves it and pays in notes; the
// mechanic steps into the money spot and the balance grows by the repair's price;
// the car leaves along its way out. Only the set-up (bay 0 and the wrench box
// bought, no cashier, oil jobs, the first lesson done) is made in code; the
// finger re-aims every frame at the next point of the walk, as a player's thumb
// would, so the walk does not hang on the mechanic's exact speed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/ui_controller.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/graphics.h"
#include "roads/car.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/porter.h"
#include "state/save_manager.h"

namespace {

using ww::Vec2;
using ww::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
const Vec2 kThumb(640.0f, 200.0f);  // where the finger goes down on the joystick's area
constexpr float kReach = 90.0f;     // how far it leans, in pixels

class Building1CashIntegration : public ::testing::Test {
protected:
    Building1CashIntegration() {
        ww::Random::Seed(5);
        SaveData& data = SaveManager::Data();
        data = SaveData();
        data.CompleteTutorial = true;
        data.TutorialStage = 1000000;
        data.LeftPriceToUnlockToolWrench = 0;
        data.LeftPriceToUnlockCarBoxing1[0] = 0;
    }
    ~Building1CashIntegration() override { SaveManager::Data() = SaveData(); }

    ww::input::InputSystem& Input() { return _world.System<ww::input::InputSystem>(); }
    Vec3 Mechanic() const { return _player->Position(); }

    // Steers with one finger on the joystick towards a floor point, re-aiming every
    // frame, and lifts the finger there. False when it did not get there in time.
    bool WalkTo(const Vec3& target, float seconds = 20.0f) {
        Input().Inject(ww::input::PointerDown{1, kThumb});
        bool there = false;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !there; ++frame) {
            const Vec3 to = target - Mechanic();
            const Vec2 flat(to.x, to.z);
            there = glm::length(flat) < 0.25f;
            const Vec2 lean = there ? Vec2(0.0f) : glm::normalize(flat) * kReach;
            Input().Inject(ww::input::PointerMove{1, kThumb + lean});
            _world.RunFrame(kFrame);
        }
        Input().Inject(ww::input::PointerUp{1, kThumb});
        _world.RunFrame(kFrame);
        return there;
    }
    void Wait(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            _world.RunFrame(kFrame);
        }
    }
    template <class Done>
    bool WaitFor(Done done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            if (done()) {
                return true;
            }
            _world.RunFrame(kFrame);
        }
        return done();
    }

    // The centre of the trigger volume tagged tag on object or below it. A missing
    // one fails the test here: walking to the object's own centre would run the
    // mechanic into its solid body until the walk timed out.
    static Vec3 VolumeOf(const ww::Object& object, const char* tag) {
        for (const ww::Collider* collider : object.GetComponentsInChildren<ww::Collider>()) {
            if (collider->CompareTag(tag) && collider->IsTrigger()) {
                return collider->GetObject().Position();
            }
        }
        ADD_FAILURE() << object.Name() << " has no trigger volume tagged " << tag;
        return object.Position();
    }

    ww::LogCapture _log;
    ww::World _world;
    ww::Object* _player = nullptr;
};

TEST_F(Building1CashIntegration, ARepairIsPaidAtTheDeskAndCollected) {
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, "Building1", problems))
        << ::testing::PrintToString(problems);
    _player = _world.FindByPath("/Player");
    ww::Object* wrenchBox = _world.FindByPath("/ToolBoxes/WrenchBox");
    ASSERT_NE(_player, nullptr);
    ASSERT_NE(wrenchBox, nullptr);
    ASSERT_TRUE(wrenchBox->ActiveInHierarchy()) << "the wrench box is restored as bought";
    const UIController* hud = _world.FindFirst<UIController>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->MoneyText(), nullptr);
    _world.FindFirst<ZonePath1>()->SetDiagnoses({PortableType::oil});
    CarBoxing* bay = _world.FindByPath("/Zone1/Bays/Bay0")->GetComponent<CarBoxing>();
    Cash* desk = _world.FindByPath("/CashDesk1")->GetComponent<Cash>();
    Porter* hands = _player->GetComponent<Porter>();
    ASSERT_NE(hands, nullptr);
    int paid = 0;
    const ww::Subscription counting = desk->OnDriverPay.Subscribe([&paid](Cash*) { ++paid; });

    // Oil from the wrench box.
    ASSERT_TRUE(WaitFor([&] { return bay->NeedTool(); }, 10.0f)) << "bay 0 asks for oil";
    ww::Ref<Car> car(bay->ActiveCar());
    ASSERT_TRUE(WalkTo(VolumeOf(*wrenchBox, "ToolBox"))) << "the mechanic reached the wrench box's pad";
    ASSERT_TRUE(WaitFor([&] { return hands->ItemsInHands() > 0; }, 6.0f)) << "the mechanic holds oil";
    Wait(0.5f);

    // Into bay 0 beside the car: the repair; the driver sets off for the desk.
    ASSERT_TRUE(WalkTo(Vec3(-26.0f, 0.0f, 9.5f)));
    ASSERT_TRUE(WalkTo(bay->GetObject().Position() + Vec3(2.4f, 0.0f, -1.0f)));
    ASSERT_TRUE(WaitFor([&] { return !bay->NeedTool(); }, 3.0f)) << "the oil went into the car";
    const auto* driver = bay->CarDriver() ? bay->CarDriver()->GetComponent<CarDriver>() : nullptr;
    ASSERT_NE(driver, nullptr) << "the car's driver stepped out";
    const int price = bay->GetRepairMoney();
    EXPECT_EQ(price, 10) << "an oil job";

    // Round the queue and behind the counter: the mechanic serves the desk.
    ASSERT_TRUE(WalkTo(Vec3(-18.0f, 0.0f, 4.0f)));
    ASSERT_TRUE(WalkTo(Vec3(1.45f, 0.0f, -2.5f)));
    ASSERT_TRUE(WalkTo(desk->CashierPoint()));
    EXPECT_TRUE(desk->CanPayMoney());
    ASSERT_TRUE(WaitFor([&] { return paid == 1; }, 30.0f)) << "the driver reached the counter and paid";
    ASSERT_TRUE(WaitFor([&] { return desk->Stack().size() == 2; }, 1.0f)) << "two notes on the stack";
    EXPECT_EQ(hud->MoneyText()->Text(), "0") << "paying does not touch the wallet";

    // Into the money spot: the notes fly to the mechanic, 5 each.
    const Vec3 moneySpot = VolumeOf(desk->GetObject(), "CashMoney");
    ASSERT_TRUE(WalkTo(Vec3(moneySpot.x, 0.0f, moneySpot.z - 0.4f)));
    ASSERT_TRUE(WaitFor([&] { return hud->MoneyText()->Text() == "10"; }, 2.0f)) << hud->MoneyText()->Text();
    EXPECT_TRUE(desk->Stack().empty());

    // The driver is back in the car, which leaves along its way out.
    ASSERT_TRUE(WaitFor([&] { return !bay->CarDriver(); }, 20.0f)) << "the driver got back in";
    ASSERT_TRUE(car);
    EXPECT_EQ(car->Finish(), FinishType::exit);
    ASSERT_TRUE(WaitFor([&] { return !car; }, 40.0f)) << "the car reached the end of its way out";
    EXPECT_EQ(hud->MoneyText()->Text(), "10");
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
