// Car looks: the colour a car comes with, the gold car of the bonus and its triple
// pay, the repaint and the wash at the end of those jobs, and the shared settings
// loaded from their fixed places in the resource store.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/content/resources.h"
#include "platform/render/mesh_renderer.h"
#include "roads/car_customizer.h"
#include "roads/roads_test_support.h"
#include "service/car_boxing_animator.h"
#include "state/global_values.h"

namespace {

// Puts single cars on the road of a small zone and checks how they look and what their job pays.
// Make starts a car from a template, IntoTheBay brings it to the point where the bay asks for its
// item, and HandOver then sets off the job that repaints or washes it. The gold bonus is a global
// switch and would reach later tests, so the destructor turns it off.
class CarLooks : public roads_test::RoadsTest {
protected:
    CarLooks() {
        _zone = MakeZone<ZonePath3>(1, SpawnType::afterFix);
        _bay = _bays[0];
        _world.CreateObject("Animator", &_bay->GetObject())->AddComponent<CarBoxingAnimator>();
        _bay->SetUnlock(true, true);
        CarCustomizer::LoadShared();
    }
    ~CarLooks() override { GlobalValues::SetGoldCarsBonus(false); }

    // A car of a content template on the main road, after its first frame.
    Car* Make(const char* templateName, PortableType job) {
        ww::Object* source = ww::Resources::LoadTemplate(templateName);
        EXPECT_NE(source, nullptr);
        Car* car = _world.Instantiate(*source)->GetComponent<Car>();
        // The car takes its look from the bonus as it stands when it comes. A test that wants a
        // gold car must switch the bonus on before calling Make; switching it on later leaves the
        // car as it was.
        car->Init(_zone->MainPath(), job, 1.0f);
        _world.RunFrame(0.02f);
        return car;
    }

    // The car has driven into the bay and the bay asks for its item.
    void IntoTheBay(Car* car) {
        // Skips the drive by placing the car at 99 percent of the entry path, which must be set
        // first because the percentage refers to it. The loop then allows at most 100 frames of
        // 0.02 s, or 2 s, for the bay to ask for its item.
        car->SetPath(_zone->EnterPath(0), FinishType::boxing, _bay);
        _bay->SetIsEmpty(false);
        car->SetTravelDistanceInPercent(0.99f);
        for (int frame = 0; frame < 100 && !_bay->NeedTool(); ++frame) {
            _world.RunFrame(0.02f);
        }
        // A failed ASSERT ends only this helper; the calling test goes on.
        ASSERT_TRUE(_bay->NeedTool());
    }

    // Colours come in the order of BodyRenderers, so two snapshots of one car can be compared
    // element by element. The car must have a CarCustomizer.
    static std::vector<ww::Color> BodyColors(const Car* car) {
        std::vector<ww::Color> colors;
        for (const ww::MeshRenderer* r : car->GetComponent<CarCustomizer>()->BodyRenderers()) {
            colors.push_back(r->GetColor());
        }
        return colors;
    }

    ZonePath3* _zone = nullptr;
    CarBoxing* _bay = nullptr;
};

TEST_F(CarLooks, SharedSettingsComeFromTheirFixedPlaces) {
    const CarCustomizerParams* params = CarCustomizer::Params();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->StartColors().size(), 30u);
    EXPECT_EQ(params->GoldMaterial(), "gold");
    EXPECT_NE(ww::Resources::LoadTemplate(CarCustomizer::kGoldAuraPath), nullptr);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(CarLooks, OrdinaryCarTakesOnePaletteColourOnEveryBodyPart) {
    const std::vector<ww::Color>& palette = CarCustomizer::Params()->StartColors();
    for (int i = 0; i < 5; ++i) {
        const Car* car = Make("cars/Sedan", PortableType::oil);
        const std::vector<ww::Color> colors = BodyColors(car);
        ASSERT_EQ(colors.size(), 2u) << "the sedan's two painted parts";
        EXPECT_EQ(colors[0], colors[1]);
        EXPECT_NE(std::find(palette.begin(), palette.end(), colors[0]), palette.end());
        EXPECT_FALSE(car->GoldCarBonus());
    }
    const Car* taxi = Make("cars/Taxi", PortableType::oil);
    const ww::Color yellow = BodyColors(taxi)[0];
    // Neither colour can come from GeneratePalette: their blue of 0.1 or 0.08 lies below its
    // lowest channel value, 100/255 or about 0.39.
    EXPECT_TRUE(yellow == ww::Color(1.0f, 0.8f, 0.1f, 1.0f) || yellow == ww::Color(0.98f, 0.68f, 0.08f, 1.0f))
        << "the taxi keeps to its own colours";
}

TEST_F(CarLooks, CarOfTheGoldBonusIsGoldCleanAndPaysThreeTimes) {
    GlobalValues::SetGoldCarsBonus(true);
    Car* car = Make("cars/Sedan", PortableType::wheel);
    EXPECT_TRUE(car->GoldCarBonus());
    for (const ww::MeshRenderer* r : car->GetComponent<CarCustomizer>()->BodyRenderers()) {
        EXPECT_EQ(r->MaterialName(), "gold");
    }
    EXPECT_NE(car->Model()->Find("GoldAura"), nullptr) << "the aura hangs below the body";
    EXPECT_FALSE(car->GetObject().Find("Body/Dirt")->ActiveSelf());
    EXPECT_TRUE(car->GetObject().Find("Body/Clean")->ActiveSelf());
    IntoTheBay(car);
    // Three times the 15 that the same sedan with the same wheel job pays without the bonus, as
    // the next test shows.
    EXPECT_EQ(_bay->GetRepairMoney(), 45);
}

TEST_F(CarLooks, CarThatCameBeforeTheBonusKeepsItsColourAndPay) {
    Car* car = Make("cars/Sedan", PortableType::wheel);
    const std::vector<ww::Color> before = BodyColors(car);
    GlobalValues::SetGoldCarsBonus(true);
    // Frames are run after the switch so that a car reacting late to the bonus would have time to
    // change.
    RunSeconds(0.5f);
    EXPECT_FALSE(car->GoldCarBonus());
    EXPECT_EQ(BodyColors(car), before);
    IntoTheBay(car);
    EXPECT_EQ(_bay->GetRepairMoney(), 15);
}

struct PaintCase {
    const char* name;
    PortableType paint;
    float r, g, b;  // 0..255
};
// GoogleTest finds this overload through the argument's type and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const PaintCase& c, std::ostream* os) {
    *os << c.name;
}

class Repaint : public CarLooks, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(Repaint, PaintJobFadesTheBodyToExactlyThePaintsColour) {
    const PaintCase& c = GetParam();
    Car* car = Make("cars/Hatchback", c.paint);
    const ww::Color start = BodyColors(car)[0];
    IntoTheBay(car);
    roads_test::HandOver(_world, *_bay);
    // Half a second is inside the fade, so the colour must differ from both its start and its
    // target. The further 0.7 s makes 1.2 s in all, past the end of a fade of about a second.
    RunSeconds(0.5f);
    const ww::Color halfway = BodyColors(car)[0];
    EXPECT_NE(halfway, start) << "the colour fades over about a second";
    const ww::Color target(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    EXPECT_NE(halfway, target);
    RunSeconds(0.7f);
    // The comparison has no tolerance, so the fade must finish on the target itself and not merely
    // close to it. The paint's blue, for example, must be exactly 66/255, 170/255 and 1.
    for (const ww::Color& color : BodyColors(car)) {
        EXPECT_EQ(color, target) << "to the last bit";
    }
}

INSTANTIATE_TEST_SUITE_P(Paints, Repaint,
                         ::testing::Values(PaintCase{"red", PortableType::paintRed, 255, 0, 0},
                                           PaintCase{"blue", PortableType::paintBlue, 66, 170, 255},
                                           PaintCase{"green", PortableType::paintGreen, 0, 255, 0},
                                           PaintCase{"pink", PortableType::paintPink, 255, 100, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarLooks, GoldCarKeepsItsGoldThroughAPaintJob) {
    GlobalValues::SetGoldCarsBonus(true);
    Car* car = Make("cars/Sedan", PortableType::paintBlue);
    const std::vector<ww::Color> before = BodyColors(car);
    IntoTheBay(car);
    roads_test::HandOver(_world, *_bay);
    // Longer than the 1.2 s after which the repaint test finds the fade complete, so a colour
    // change would have shown by now.
    RunSeconds(1.5f);
    EXPECT_EQ(BodyColors(car), before);
    for (const ww::MeshRenderer* r : car->GetComponent<CarCustomizer>()->BodyRenderers()) {
        EXPECT_EQ(r->MaterialName(), "gold");
    }
}

TEST_F(CarLooks, WashedCarIsCleanTwoSecondsLater) {
    Car* car = Make("cars/Pickup", PortableType::wash);
    const ww::Object* dirt = car->GetObject().Find("Body/Dirt");
    const ww::Object* clean = car->GetObject().Find("Body/Clean");
    EXPECT_TRUE(dirt->ActiveSelf());
    EXPECT_FALSE(clean->ActiveSelf());
    IntoTheBay(car);
    roads_test::HandOver(_world, *_bay);
    // The looks at 1.9 s and 2.1 s bracket the change, so a wash delay off by more than 0.1 s
    // fails on one side or the other.
    RunSeconds(1.9f);
    EXPECT_TRUE(dirt->ActiveSelf());
    RunSeconds(0.2f);
    EXPECT_FALSE(dirt->ActiveSelf());
    EXPECT_TRUE(clean->ActiveSelf());
}

TEST_F(CarLooks, CarWithoutDirtOrCleanLooksShowsNoChangeOnAWashOrForGold) {
    // A bare object with only the two components, so there are no Dirt or Clean children to
    // switch.
    ww::Object* plain = _world.CreateObject("Plain");
    Car* car = plain->AddComponent<Car>();
    CarCustomizer* looks = plain->AddComponent<CarCustomizer>();
    GlobalValues::SetGoldCarsBonus(true);
    car->Init(_zone->MainPath(), PortableType::wash, 1.0f);
    RunSeconds(0.1f);
    looks->Wash();
    // Waits past the two seconds a wash takes, so that its delayed step has also run before the
    // log is checked for errors.
    RunSeconds(2.5f);
    EXPECT_TRUE(car->GoldCarBonus());
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(CarLooks, PaletteWalksRoundTheColourWheelWithEveryChannelFrom100To255) {
    const std::vector<ww::Color> palette = CarCustomizerParams::GeneratePalette();
    ASSERT_EQ(palette.size(), 30u);
    const float low = 100.0f / 255.0f;
    for (const ww::Color& c : palette) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(c[k], low - 1e-6f);
            EXPECT_LE(c[k], 1.0f);
        }
        EXPECT_EQ(c.w, 1.0f);
    }
    // Green first; red rises over the first group, green falls over the second.
    EXPECT_NEAR(palette[0].x, low, 1e-6f);
    EXPECT_NEAR(palette[0].y, 1.0f, 1e-6f);
    // Red climbs from 100/255 at index 0 to full at index 5. Indices 6 and 9 are then compared
    // inside the second group, where green falls.
    EXPECT_NEAR(palette[5].x, 1.0f, 1e-5f);
    EXPECT_LT(palette[9].y, palette[6].y);
    EXPECT_EQ(_log.Count(ww::LogLevel::info), 30) << "one line per colour";
    // The wording of the log lines is checked too, so changing their format in GeneratePalette
    // breaks this test even if the colours stay the same.
    EXPECT_TRUE(_log.Contains(ww::LogLevel::info, "0 r - 100"));
    EXPECT_TRUE(_log.Contains(ww::LogLevel::info, "5 cg - 255// g - 1.2"));
}

}  // namespace
