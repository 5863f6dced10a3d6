// A repair in the tuning shop played through scripted input alone: the mechanic
// walks from the door to the spoiler box, takes a spoiler, walks into the bay of
// the coupe that wants one and fits it; the driver pays at the desk, and the car
// leaves in its blast, at ten times a car's normal top speed. Only the set-up (bay 0
// opened, the tuning set's spoiler jobs, cashier 1 at the desk) is made in code.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "payments/cash.h"
#include "people/scene_repair_support.h"
#include "platform/ui/graphics.h"
#include "roads/tuning_cars.h"
#include "roads/zone_layouts.h"

namespace {

class Building2Repair : public people_test::SceneRepairTest {
protected:
    Building2Repair() : SceneRepairTest(5) {
        SaveManager::Data().CurrentBuildingId = 1;
        SaveManager::Data().Building2LeftPrice = 0;
        SaveManager::Data().LeftPriceToUnlockBuilding2Cashier1 = 0;
    }

    void SetUpScene() {
        ASSERT_NO_FATAL_FAILURE(LoadScene("Building2"));
        ZonePath2_1* zone = _world.FindFirst<ZonePath2_1>();
        ASSERT_NE(zone, nullptr);
        // Only the tuning set's cars, and only for a spoiler.
        SeparateCarDiagnosis tuning = zone->SeparateCarDiagnoses().at(0);
        tuning._diagnosises = {PortableType::spoiler};
        zone->SetSeparateCarDiagnoses({tuning});
        ASSERT_NO_FATAL_FAILURE(OpenBayZero());
        ASSERT_NO_FATAL_FAILURE(PlayScript("building2_spoiler_repair.script"));
        _desk = _world.FindByPath("/CashDesk1")->GetComponent<Cash>();
    }

    Cash* _desk = nullptr;
};

TEST_F(Building2Repair, ASpoilerFittedInBayZeroIsPaidForAndTheCoupeLeavesInABlast) {
    SetUpScene();
    PlayUntil(1.5);
    ww::Ref<Car> car(CarInBay());
    ASSERT_TRUE(car) << "the opened bay has its car at once";
    ASSERT_NE(car->GetObject().GetComponent<CarDiskSpoiler>(), nullptr) << "a car of the tuning set";
    const ww::Object* bubble = _bay->Find("NeedBubble");
    EXPECT_TRUE(bubble->ActiveInHierarchy());
    EXPECT_EQ(bubble->Find("Pop/Icon")->GetComponent<ww::ui::Image>()->Sprite(), "spoiler");
    EXPECT_FALSE(car->GetObject().Find("Spoiler")->ActiveSelf());

    // On the spoiler box's pad: spoilers come into the hands.
    PlayUntil(10.9);
    const std::vector<PortableType> held = Held();
    ASSERT_FALSE(held.empty()) << "the mechanic took from the spoiler box";
    EXPECT_TRUE(
        std::all_of(held.begin(), held.end(), [](PortableType t) { return t == PortableType::spoiler; }));

    // Into the bay beside the car: the spoiler goes on.
    PlayUntil(16.0);
    EXPECT_LT(ww::math::Distance(_player->Position(), _bay->Position()), 3.5f);
    EXPECT_EQ(Held().size(), held.size() - 1);
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->GetObject().Find("Spoiler")->ActiveSelf()) << "the new spoiler shows";
    EXPECT_FALSE(bubble->ActiveSelf());

    // The driver pays the cashier, comes back, and the car goes: 40 m/s within a
    // second of setting off, where a car that was not tuned tops out at 4 m/s.
    const std::size_t notesBefore = _desk->Stack().size();
    bool paid = false;
    float fastest = 0.0f;  // over half-second stretches, which even out the physics steps within frames
    ww::Vec3 last = car->GetObject().Position();
    for (int frame = 1; car && ww::Time::TimeSinceStart() < 75.0; ++frame) {
        _world.RunFrame(1.0f / 60.0f);
        paid = paid || _desk->Stack().size() > notesBefore;
        if (car && frame % 30 == 0) {
            const ww::Vec3 now = car->GetObject().Position();
            fastest = std::max(fastest, ww::math::Distance(now, last) * 2.0f);
            last = now;
        }
    }
    EXPECT_TRUE(paid) << "the driver's money lies on the desk";
    EXPECT_FALSE(car) << "the car reached the end of the way out";
    EXPECT_GT(fastest, 36.0f);
    EXPECT_LT(fastest, 40.5f);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
