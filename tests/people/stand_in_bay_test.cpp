// A player who waits in a bay with the item before the car is there, played
// through the joystick alone in the whole scene, for jobs with and without a
// set-up animation: he fetches two items or more, stands in the bay before it is open,
// the bay opens round him and its car drives in; the car is repaired from his
// hands, its driver pays the cashier and the car leaves; the next car comes in
// and is served from his hands the same way, while he never moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "people/scene_repair_support.h"
#include "people/thumb_support.h"
#include "roads/zone_layouts.h"
#include "roads/zone_path.h"
#include "service/tool_box.h"

namespace {

struct BayCase {
    const char* name;
    const char* scene;
    std::function<void(SaveData&)> record;  // what is bought: the bay's zone and its cashier
    const char* bay;
    PortableType job;
    ww::Vec3 at{0.0f};  // where a newcomer waits, from the parking spot in the bay's own frame
};
void PrintTo(const BayCase& c, std::ostream* os) {
    *os << c.name;
}

void Building1Zone1(SaveData& data) {
    data.LeftPriceToUnlockToolWrench = 0;
    data.LeftPriceToUnlockCashier1 = 0;
}
void Building1Zone2(SaveData& data) {
    data.LeftPriceToUnlockZone2 = 0;
    data.LeftPriceToUnlockCashier2 = 0;
}
void Building2(SaveData& data) {
    data.CurrentBuildingId = 1;
    data.Building2LeftPrice = 0;
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
}

class StandInBay : public people_test::SceneRepairTest, public ::testing::WithParamInterface<BayCase> {
protected:
    StandInBay() : SceneRepairTest(7) { GetParam().record(SaveManager::Data()); }

    void SetUpScene() {
        const BayCase& c = GetParam();
        ASSERT_NO_FATAL_FAILURE(LoadScene(c.scene));
        _bay = _world.FindByPath(c.bay);
        ASSERT_NE(_bay, nullptr);
        _boxing = _bay->GetComponent<CarBoxing>();
        _zone = _boxing->GetZonePath();
        ASSERT_NE(_zone, nullptr);
        // Only the case's job comes in.
        if (auto* tuning = dynamic_cast<ZonePath2_1*>(_zone)) {
            std::vector<SeparateCarDiagnosis> sets = tuning->SeparateCarDiagnoses();
            for (SeparateCarDiagnosis& set : sets) {
                set._diagnosises = {c.job};
            }
            tuning->SetSeparateCarDiagnoses(sets);
        }
        _zone->SetDiagnoses({c.job});
        ASSERT_FALSE(_bay->ActiveSelf()) << "the bay is not bought yet";
        ASSERT_NE(_zone->Cash(), nullptr);
        _desk = _zone->Cash()->GetComponent<Cash>();
        _payCount = _desk->OnDriverPay.Subscribe([this](Cash*) { ++_paid; });
        _repairCount = _zone->OnFixCarAction.Subscribe([this](Car* car) { _repaired.emplace_back(car); });
        _mechanic = _world.FindByPath("/Player");
        ASSERT_NE(_mechanic, nullptr);
    }

    const ToolBox* BoxFor(PortableType job) const {
        const ToolBox* nearest = nullptr;
        for (const ToolBox* box : _world.FindAll<ToolBox>()) {
            if (box->PortableObjectType() == job && !box->Locked() &&
                (!nearest || ww::math::Distance(box->TakePoint(), _bay->Position()) <
                                 ww::math::Distance(nearest->TakePoint(), _bay->Position()))) {
                nearest = box;
            }
        }
        return nearest;
    }
    int HeldOf(PortableType job) const {
        const std::vector<PortableType> held = HeldBy(*_mechanic);
        return static_cast<int>(std::count(held.begin(), held.end(), job));
    }
    static std::vector<PortableType> HeldBy(const ww::Object& mechanic) {
        std::vector<PortableType> kinds;
        for (const ww::Object* item : mechanic.Find("Body/TakePoint")->Children()) {
            if (const Portable* portable = item->GetComponent<Portable>();
                portable && !item->IsDestroyQueued()) {
                kinds.push_back(portable->ItemType());
            }
        }
        return kinds;
    }
    // Steps frames while the thumb walks; true once there.
    bool WalkTo(const ww::Vec3& goal, double seconds) {
        const double end = ww::Time::TimeSinceStart() + seconds;
        while (ww::Time::TimeSinceStart() < end) {
            if (_thumb.WalkTo(*_mechanic, goal)) {
                return true;
            }
            _world.RunFrame(kFrame);
        }
        return false;
    }

    static constexpr float kFrame = 1.0f / 30.0f;
    people_test::Thumb _thumb{_world};
    ZonePath* _zone = nullptr;
    CarBoxing* _boxing = nullptr;
    ww::Object* _mechanic = nullptr;
    Cash* _desk = nullptr;
    int _paid = 0;
    std::vector<ww::Ref<Car>> _repaired;
    ww::Subscription _payCount;
    ww::Subscription _repairCount;

    // Two items or more from the box.
    void FetchTwo() {
        const ToolBox* box = BoxFor(GetParam().job);
        ASSERT_NE(box, nullptr) << "an open box hands out " << ww::EnumName(GetParam().job);
        ASSERT_TRUE(WalkTo(box->TakePoint(), 40.0)) << "the mechanic reached the box";
        const double filling = ww::Time::TimeSinceStart() + 20.0;
        while (HeldOf(GetParam().job) < 2 && ww::Time::TimeSinceStart() < filling) {
            _world.RunFrame(kFrame);
        }
        ASSERT_GE(HeldOf(GetParam().job), 2) << "two items in hand";
    }
    void StandInTheBay() { StandAt(_boxing->BotFixPoint()); }
    void StandAt(const ww::Vec3& place) {
        ASSERT_TRUE(WalkTo(place, 40.0)) << "the mechanic reached the bay";
        _thumb.Lift();
        _standing = _mechanic->Position();
    }
    // Frames until two repaired cars have gone, then what the scene shows.
    void ExpectTwoCarsServedPaidForAndGone() {
        const double end = ww::Time::TimeSinceStart() + 150.0;
        int gone = 0;
        while (ww::Time::TimeSinceStart() < end && gone < 2) {
            _world.RunFrame(kFrame);
            gone = static_cast<int>(std::count_if(
                _repaired.begin(), _repaired.end(),
                [](const ww::Ref<Car>& car) { return !car || car->Finish() == FinishType::exit; }));
        }
        std::printf("[ bay ] %s: %zu repaired, %d paid, %d gone at %.1f game-seconds\n", GetParam().name,
                    _repaired.size(), _paid, gone, ww::Time::TimeSinceStart());
        EXPECT_EQ(_repaired.size(), 2u) << "two cars repaired from his hands";
        EXPECT_EQ(_paid, 2) << "both drivers paid at the desk";
        EXPECT_EQ(gone, 2) << "both repaired cars left";
        EXPECT_LT(glm::distance(_standing, _mechanic->Position()), 0.5f) << "he never moved";
        for (const CarDriver* driver : _world.FindAll<CarDriver>()) {
            EXPECT_NE(driver->GetCarBoxing(), _boxing) << "no driver of the bay is left behind";
        }
        EXPECT_FALSE(_log.HasErrors()) << _log.Text();
    }

    ww::Vec3 _standing{0.0f};
};

// He is in the bay before it opens: the first car is repaired the moment it is ready.
TEST_P(StandInBay, HeWaitsInTheBayBeforeItOpens) {
    ASSERT_NO_FATAL_FAILURE(SetUpScene());
    ASSERT_NO_FATAL_FAILURE(FetchTwo());
    ASSERT_NO_FATAL_FAILURE(StandInTheBay());
    _boxing->SetUnlock(true, true);  // bought round him
    ExpectTwoCarsServedPaidForAndGone();
}

// He walks in while the first car waits, and stays for the next.
TEST_P(StandInBay, HeWalksInWhileTheCarWaitsAndStays) {
    ASSERT_NO_FATAL_FAILURE(SetUpScene());
    _boxing->SetUnlock(true, true);
    ASSERT_NO_FATAL_FAILURE(FetchTwo());
    const double waiting = ww::Time::TimeSinceStart() + 30.0;
    while (!_boxing->NeedTool() && ww::Time::TimeSinceStart() < waiting) {
        _world.RunFrame(kFrame);
    }
    ASSERT_TRUE(_boxing->NeedTool()) << "the first car waits for its item";
    ASSERT_NO_FATAL_FAILURE(StandInTheBay());
    ExpectTwoCarsServedPaidForAndGone();
}

// The paints and the wash, and the disks and spoilers of the tuning shop, have no
// set-up animation; the oil opens the hood first.
INSTANTIATE_TEST_SUITE_P(
    Jobs, StandInBay,
    ::testing::Values(
        BayCase{"building1Oil", "Building1", Building1Zone1, "/Zone1/Bays/Bay0", PortableType::oil},
        BayCase{"building1PaintRed", "Building1", Building1Zone2, "/Zone2/Bays/Bay0", PortableType::paintRed},
        BayCase{"building1Wash", "Building1", Building1Zone2, "/Zone2/Bays/Bay0", PortableType::wash},
        BayCase{"building2Spoiler", "Building2", Building2, "/Zone1/Bays/Bay0", PortableType::spoiler},
        BayCase{"building2Disk", "Building2", Building2, "/Zone1/Bays/Bay0", PortableType::disk}),
    [](const auto& info) { return std::string(info.param.name); });

// A newcomer waits where the car will come: just inside the bay's mouth, or on
// the very spot it parks on. The car drives in past him (he is the one it comes
// to), is repaired from his hands, and so is the next.
class StandWhereTheCarComes : public StandInBay {};

TEST_P(StandWhereTheCarComes, TheCarDrivesInPastHim) {
    ASSERT_NO_FATAL_FAILURE(SetUpScene());
    ASSERT_NO_FATAL_FAILURE(FetchTwo());
    const ww::Vec3 place = _bay->Position() + _bay->Rotation() * GetParam().at;
    ASSERT_NO_FATAL_FAILURE(StandAt(place));
    _boxing->SetUnlock(true, true);
    ExpectTwoCarsServedPaidForAndGone();
}

// The bays' cars come in from the bay's back (local -z); the bay is 7 m long.
INSTANTIATE_TEST_SUITE_P(
    Places, StandWhereTheCarComes,
    ::testing::Values(BayCase{"building1OilAtTheMouth", "Building1", Building1Zone1, "/Zone1/Bays/Bay0",
                              PortableType::oil, ww::Vec3(0.0f, 0.0f, -3.0f)},
                      BayCase{"building1OilOnTheSpot", "Building1", Building1Zone1, "/Zone1/Bays/Bay0",
                              PortableType::oil, ww::Vec3(0.0f)},
                      BayCase{"building1WashAtTheMouth", "Building1", Building1Zone2, "/Zone2/Bays/Bay0",
                              PortableType::wash, ww::Vec3(0.0f, 0.0f, -3.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
