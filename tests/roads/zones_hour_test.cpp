// Every zone of the first garage and of the tuning shop played for an hour of game
// time with every bay open and every car served as soon as its bay asks: each bay keeps taking cars
// in, none of them stands still for long, and no two cars end up locked against
// each other. (A run of this kind jammed the tow zone within seconds when a new car
// could appear half on top of the one before it.)

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "roads/car_customizer.h"
#include "roads/roads_test_support.h"
#include "roads/zone_path.h"
#include "service/car_boxing.h"
#include "state/save_manager.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr float kPlaySeconds = 600.0f;  // the sanitizer build runs ten times slower
#else
constexpr float kPlaySeconds = 3600.0f;
#endif
constexpr float kFrame = 0.05f;
constexpr float kServeAfter = 2.0f;       // the item comes this long after the bay asks
constexpr float kDriverBackAfter = 3.0f;  // the driver is back this long after the repair
constexpr float kWindow = 600.0f;         // every bay takes cars in every ten minutes

// Hands every bay its item and brings every driver back, a little later each time.
// The items come from one carrier's stack, kept well away from the roads.
class Servant {
public:
    explicit Servant(ww::World& world) : _world(world) {
        _carrier = roads_test::MakeCarrier(world, Character::Identefier::player, {});
        _carrier->GetObject().SetPosition(ww::Vec3(0.0f, -100.0f, 0.0f));
    }

    void Serve(CarBoxing& bay, double now) {
        Bay& state = _bays[&bay];
        Car* car = bay.ActiveCar();
        if (car != state.car.Get()) {
            state = Bay{ww::Ref<Car>(car), -1.0, -1.0};
        }
        if (!car) {
            return;
        }
        if (bay.NeedTool()) {
            if (state.askedAt < 0.0) {
                state.askedAt = now;
            } else if (now - state.askedAt >= kServeAfter) {
                state.askedAt = -1.0;
                HandOver(bay);
                if (car->RepairElements() <= 0) {
                    state.repairedAt = now;
                }
            }
        } else if (state.repairedAt >= 0.0 && !car->DropSuitcase() &&
                   now - state.repairedAt >= kDriverBackAfter) {
            state.repairedAt = -1.0;
            bay.OnDriverComeBack();
        }
    }

private:
    void HandOver(CarBoxing& bay) {
        Portable* item = _world.CreateObject("Item")->AddComponent<Portable>();
        item->SetType(bay.NeedObjectType());
        _carrier->AddPortableObject(item);
        bay.RequestPortableObject(_carrier);
        bay.CancelRequestPortableObject(_carrier);
    }

    struct Bay {
        ww::Ref<Car> car;
        double askedAt = -1.0;
        double repairedAt = -1.0;
    };
    ww::World& _world;
    Porter* _carrier = nullptr;
    std::map<const CarBoxing*, Bay> _bays;
};

// When each car last moved.
struct Stillness {
    struct Seen {
        ww::Ref<Car> car;
        ww::Vec3 position;
        double movedAt;
    };
    std::vector<Seen> cars;
    double longest = 0.0;
    std::string longestCar;

    void Look(const std::vector<Car*>& live, double now) {
        std::erase_if(cars, [](const Seen& s) { return !s.car; });
        for (Car* car : live) {
            auto it = std::find_if(cars.begin(), cars.end(), [car](const Seen& s) { return s.car == car; });
            const ww::Vec3 at = car->GetObject().Position();
            if (it == cars.end()) {
                cars.push_back({ww::Ref<Car>(car), at, now});
                continue;
            }
            if (ww::math::Distance(at, it->position) > 0.01f) {
                it->position = at;
                it->movedAt = now;
            } else if (now - it->movedAt > longest) {
                longest = now - it->movedAt;
                longestCar =
                    car->GetObject().Name() + " near " + std::to_string(at.x) + ", " + std::to_string(at.z);
            }
        }
    }
};

// A garage with the zones it opens by purchase, how many zones it runs and how many bays they have.
struct Garage {
    const char* scene;
    std::vector<const char*> boughtZones;
    std::size_t zones;
    std::size_t bays;
};

void PlayEveryZoneForAnHour(const Garage& garage) {
    ww::Random::Seed(20261223);
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    ww::LogCapture log;
    ww::World world;
    std::vector<std::string> problems;
    ASSERT_TRUE(ww::SceneLoader::LoadScene(world, garage.scene, problems))
        << ::testing::PrintToString(problems);
    CarCustomizer::LoadShared();
    for (const char* zonePath : garage.boughtZones) {
        ww::Object* zone = world.FindByPath(zonePath);
        ASSERT_NE(zone, nullptr) << zonePath;
        zone->SetActive(true);
        zone->GetComponent<ZonePath>()->Unlock();
    }
    std::vector<ZonePath*> zones = world.FindAll<ZonePath>();
    ASSERT_EQ(zones.size(), garage.zones);
    std::vector<CarBoxing*> bays;
    for (ZonePath* zone : zones) {
        for (CarBoxing* bay : CarBoxing::OfZone(*zone)) {
            bay->SetUnlock(true, true);
            bays.push_back(bay);
        }
    }
    ASSERT_EQ(bays.size(), garage.bays);
    std::map<const CarBoxing*, std::vector<double>> exits;
    std::vector<ww::Subscription> exitsHeard;
    for (CarBoxing* bay : bays) {
        exitsHeard.push_back(bay->OnCarExit.Subscribe(
            [&exits](CarBoxing* b) { exits[b].push_back(ww::Time::TimeSinceStart()); }));
    }

    Servant servant(world);
    Stillness stillness;
    const int frames = static_cast<int>(kPlaySeconds / kFrame + 0.5f);
    for (int frame = 0; frame < frames; ++frame) {
        world.RunFrame(kFrame);
        const double now = ww::Time::TimeSinceStart();
        for (CarBoxing* bay : bays) {
            servant.Serve(*bay, now);
        }
        if (frame % 10 == 0) {
            stillness.Look(world.FindAll<Car>(), now);
        }
    }

    for (const CarBoxing* bay : bays) {
        const std::string name = bay->GetObject().Path();
        const std::vector<double>& times = exits[bay];
        std::printf("[ served   ] %s %s: %zu cars\n", garage.scene, name.c_str(), times.size());
        for (double from = 0.0; from + kWindow <= kPlaySeconds; from += kWindow) {
            const auto served = std::count_if(times.begin(), times.end(),
                                              [from](double t) { return t >= from && t < from + kWindow; });
            EXPECT_GE(served, 5) << name << " between " << from << " s and " << from + kWindow << " s";
        }
    }
    EXPECT_LT(stillness.longest, 150.0) << "longest standing car: " << stillness.longestCar;
    EXPECT_FALSE(log.HasErrors()) << log.Text();
    SaveManager::Data() = SaveData();
}

TEST(ZonesForAnHour, EveryZoneOfTheFirstGarageKeepsServingCars) {
    PlayEveryZoneForAnHour({"Building1", {"/Zone2", "/TowZone"}, 3, 11});
}

// The tuning shop's first zone sends its cars off at ten times the usual speed;
// its second zone is the first garage's kind.
TEST(ZonesForAnHour, EveryZoneOfTheTuningShopKeepsServingCars) {
    PlayEveryZoneForAnHour({"Building2", {"/Zone2"}, 2, 8});
}

}  // namespace
