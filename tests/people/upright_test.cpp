// People stay on their feet whatever runs into them, in the whole first garage:
// the player standing where a car parks as it drives in, or in a walker's way;
// a driver and a worker run into by the player at full speed, or walked through
// by another walker. Every frame the person and each part of its body stand
// within a few degrees of upright. A person knocked over in code (as a push, or
// a spawn beside a tilted car, might leave it) is stood up by its next step.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "payments/car_driver.h"
#include "people/bot_controller.h"
#include "people/scene_repair_support.h"
#include "people/thumb_support.h"
#include "platform/nav/nav.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Upright : public people_test::SceneRepairTest {
protected:
    Upright() : SceneRepairTest(9) {
        SaveManager::Data().LeftPriceToUnlockCashier1 = 0;
        SaveManager::Data().Zone1UnlockWorkers = {true, false, false};
    }

    void SetUpScene() {
        ASSERT_NO_FATAL_FAILURE(LoadScene("Building1"));
        _mechanic = _world.FindByPath("/Player");
        _boxing = _world.FindByPath("/Zone1/Bays/Bay0")->GetComponent<CarBoxing>();
        ASSERT_NE(_mechanic, nullptr);
        ASSERT_NE(FirstWorker(), nullptr) << "the hired worker is in the hall";
    }
    ww::Object* FirstWorker() const {
        for (BotController* bot : _world.FindAll<BotController>()) {
            return &bot->GetObject();
        }
        return nullptr;
    }
    // Bay 0 opens, its car drives in and its driver steps out to watch.
    ww::Object* StandingDriver() {
        _boxing->SetUnlock(true, true);
        for (int frame = 0; frame < 60 * 30; ++frame) {
            _world.RunFrame(kFrame);
            const ww::Object* driver = _boxing->CarDriver();
            if (driver && !driver->GetComponent<CarDriver>()->Moving()) {
                return _boxing->CarDriver();
            }
        }
        return nullptr;
    }

    // How far from upright the person or any part of its body leans, the worst so far.
    void Watch(const ww::Object& person) {
        Lean(person);
        for (const ww::Object* part : person.Children()) {
            Lean(*part);
        }
    }
    void Lean(const ww::Object& o) { _leastUp = std::min(_leastUp, (o.Rotation() * ww::math::kUp).y); }

    // Frames while `push` acts, watching the person and how near the pusher came.
    void PushFor(double seconds, const ww::Object& person, const std::function<void()>& push,
                 const std::function<ww::Vec3()>& pusher) {
        const double end = ww::Time::TimeSinceStart() + seconds;
        while (ww::Time::TimeSinceStart() < end) {
            push();
            _world.RunFrame(kFrame);
            Watch(person);
            const ww::Vec3 d = pusher() - person.Position();
            _closest = std::min(_closest, glm::length(ww::Vec2(d.x, d.z)));
        }
    }
    // The thumb pushed all the way, straight through the person and on beyond.
    void RunThrough(const ww::Object& person) {
        const ww::Vec3 from = _mechanic->Position();
        const ww::Vec3 beyond = person.Position() + ww::math::Normalized(person.Position() - from) * 4.0f;
        PushFor(
            6.0, person,
            [&] {
                const ww::Vec3 to = beyond - _mechanic->Position();
                _thumb.Finger().Steer(ww::Vec2(to.x, to.z));
            },
            [&] { return _mechanic->Position(); });
        _thumb.Lift();
    }
    // A walker sent straight at the person, wherever it goes, and on through.
    void WalkThrough(ww::Object& walker, const ww::Object& person) {
        ww::NavAgent* agent = walker.GetComponent<ww::NavAgent>();
        PushFor(
            8.0, person,
            [&] {
                const ww::Vec3 ahead = person.Position() - walker.Position();
                agent->SetDestination(person.Position() + ww::math::Normalized(ahead) * 1.0f);
            },
            [&] { return walker.Position(); });
    }

    ww::Object* _mechanic = nullptr;
    CarBoxing* _boxing = nullptr;
    people_test::Thumb _thumb{_world};
    float _leastUp = 1.0f;
    float _closest = 1e9f;  // on the floor, between the pusher and the person
};

constexpr float kUpright = 0.99f;  // within about 8 degrees

TEST_F(Upright, ThePlayerWhereACarParksAsItDrivesIn) {
    SetUpScene();
    const ww::Vec3 spot = _boxing->GetObject().Position();
    ASSERT_TRUE([&] {
        for (int frame = 0; frame < 60 * 40; ++frame) {
            if (_thumb.WalkTo(*_mechanic, spot, 0.5f)) {
                return true;
            }
            _world.RunFrame(kFrame);
        }
        return false;
    }()) << "the mechanic reached the bay's parking place";
    _boxing->SetUnlock(true, true);
    PushFor(
        15.0, *_mechanic, [] {},
        [&] {
            for (const Car* car : _world.FindAll<Car>()) {
                if (car->TargetBoxing() == _boxing) {
                    return car->GetObject().Position();
                }
            }
            return ww::Vec3(1e6f);
        });
    EXPECT_LT(_closest, 5.0f) << "the car drove up to him (cars stop for people in their way)";
    EXPECT_GE(_leastUp, kUpright);
}

TEST_F(Upright, ThePlayerInAWalkersWay) {
    SetUpScene();
    ww::Object* driver = StandingDriver();
    ASSERT_NE(driver, nullptr);
    WalkThrough(*driver, *_mechanic);
    EXPECT_LT(_closest, 1.0f) << "the walker came into him";
    EXPECT_GE(_leastUp, kUpright);
}

TEST_F(Upright, ADriverRunIntoByThePlayerAtFullSpeedAndWalkedThroughByTheWorker) {
    SetUpScene();
    ww::Object* driver = StandingDriver();
    ASSERT_NE(driver, nullptr);
    RunThrough(*driver);
    EXPECT_LT(_closest, 1.0f) << "the player ran into him";
    EXPECT_GE(_leastUp, kUpright) << "run into";
    _leastUp = 1.0f;
    _closest = 1e9f;
    WalkThrough(*FirstWorker(), *driver);
    EXPECT_LT(_closest, 1.0f) << "the worker came into him";
    EXPECT_GE(_leastUp, kUpright) << "walked through";
}

TEST_F(Upright, AWorkerRunIntoByThePlayerAtFullSpeedAndWalkedThroughByADriver) {
    SetUpScene();
    ww::Object* driver = StandingDriver();
    ASSERT_NE(driver, nullptr);
    ww::Object* worker = FirstWorker();
    RunThrough(*worker);
    EXPECT_LT(_closest, 1.0f) << "the player ran into him";
    EXPECT_GE(_leastUp, kUpright) << "run into";
    _leastUp = 1.0f;
    _closest = 1e9f;
    WalkThrough(*driver, *worker);
    EXPECT_LT(_closest, 1.0f) << "the driver came into him";
    EXPECT_GE(_leastUp, kUpright) << "walked through";
}

// Knocked onto its side in code: the walker stands again on its next step, facing
// the same way; the player turns upright with his next move.
TEST_F(Upright, AWalkerKnockedOverStandsUpAtItsNextStep) {
    SetUpScene();
    ww::Object* driver = StandingDriver();
    ASSERT_NE(driver, nullptr);
    const ww::Vec3 facing = driver->Forward();
    driver->SetRotation(driver->Rotation() * ww::math::AngleAxis(90.0f, ww::math::kForward));
    _world.RunFrame(kFrame);
    EXPECT_GE((driver->Rotation() * ww::math::kUp).y, 0.9999f);
    EXPECT_GT(glm::dot(driver->Forward(), facing), 0.999f);
}

}  // namespace
