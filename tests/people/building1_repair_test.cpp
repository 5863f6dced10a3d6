// The repair loop played in the first garage through scripted input alone: the
// mechanic walks to the wrench box, takes oil cans, walks into the bay of a car
// that needs oil and repairs it, and the car drives away. Only the set-up (bay 0
// and the wrench box opened, oil jobs, the first lesson done) is made in code;
// everything else is judged from what the scene shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/scene_repair_support.h"
#include "platform/ui/graphics.h"
#include "roads/zone_layouts.h"
#include "service/tool_box.h"

namespace {

class Building1Repair : public people_test::SceneRepairTest {
protected:
    Building1Repair() : SceneRepairTest(3) {
        // Zone 1's cashier bought, so the driver pays at the desk without the mechanic.
        SaveManager::Data().LeftPriceToUnlockCashier1 = 0;
    }

    void SetUpScene() {
        ASSERT_NO_FATAL_FAILURE(LoadScene("Building1"));
        ZonePath1* zone = _world.FindFirst<ZonePath1>();
        ASSERT_NE(zone, nullptr);
        zone->SetDiagnoses({PortableType::oil});
        ASSERT_NO_FATAL_FAILURE(OpenBayZero());
        _world.FindByPath("/ToolBoxes/WrenchBox")->GetComponent<ToolBox>()->Unlock();
        ASSERT_NO_FATAL_FAILURE(PlayScript("building1_oil_repair.script"));
    }

    const ww::Object* RingPart(const char* part) const {
        return _world.FindByPath(std::string("/ToolBoxes/WrenchBox/Ring/") + part);
    }
    std::string RingText() const { return RingPart("Count")->GetComponent<ww::ui::Label>()->Text(); }
};

TEST_F(Building1Repair, TheMechanicFetchesOilAndRepairsTheCarThatNeedsIt) {
    SetUpScene();
    PlayUntil(1.5);
    ww::Ref<Car> car(CarInBay());
    ASSERT_TRUE(car) << "the restored bay has its car at once, and its hood is up";
    const ww::Object* bubble = _bay->Find("NeedBubble");
    EXPECT_TRUE(bubble->ActiveInHierarchy()) << "the bay asks for its item";
    EXPECT_EQ(bubble->Find("Pop/Icon")->GetComponent<ww::ui::Image>()->Sprite(), "oil");
    EXPECT_TRUE(car->GetObject().Find("OilSmoke")->ActiveSelf()) << "the engine smokes";

    // At the wrench box: the ring fills, one can a second, until the hands are full.
    PlayUntil(2.9);
    EXPECT_TRUE(RingPart("")->ActiveSelf());
    EXPECT_EQ(RingText(), "1/3");
    EXPECT_EQ(Held(), (std::vector<PortableType>{PortableType::oil}));
    PlayUntil(4.6);
    EXPECT_EQ(Held(), (std::vector<PortableType>(3, PortableType::oil)));
    EXPECT_EQ(RingText(), "3/3");
    EXPECT_EQ(RingPart("Background")->GetComponent<ww::ui::Image>()->GetColor(),
              ww::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f))
        << "a full stack turns the ring red";
    EXPECT_FALSE(_player->Find("Body/Torso/Tablet")->ActiveSelf()) << "the tablet is put away";

    // Into the bay beside the car: one can goes into the engine.
    PlayUntil(9.0);
    EXPECT_FALSE(RingPart("")->ActiveSelf()) << "the ring went when the mechanic walked off";
    EXPECT_LT(ww::math::Distance(_player->Position(), _bay->Position()), 3.5f);
    EXPECT_EQ(Held(), (std::vector<PortableType>(2, PortableType::oil)));
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->GetObject().Find("OilSmoke")->ActiveSelf()) << "repaired: no more smoke";
    EXPECT_FALSE(bubble->ActiveSelf());

    // The hood comes down; the driver walks to the desk, pays the cashier and runs
    // back; the car drives off along the way out, to its end.
    PlayUntil(12.5);
    ASSERT_TRUE(car);
    EXPECT_LT(ww::math::Distance(car->GetObject().Position(), _bay->Position()), 0.5f)
        << "waiting for its driver";
    PlayUntil(45.0);
    ASSERT_TRUE(car);
    EXPECT_GT(ww::math::Distance(car->GetObject().Position(), _bay->Position()), 3.0f)
        << "the car has left the bay";
    PlayUntil(90.0);
    EXPECT_FALSE(car) << "the car reached the end of the way out";
    // The mechanic stays in the bay: the next cars that need oil are served from
    // his hands without his stepping out and in again.
    EXPECT_LT(Held().size(), 2u);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

}  // namespace
