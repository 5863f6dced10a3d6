// Shows zone 1's cash desk at work, for screenshots: loads "Building1" with the
// first lesson done and zone 1's bays bought, hands every bay its item a second
// after it asks (quick mechanics), and lets the mechanic serve the desk. Once a
// few payments lie stacked on the desk, the mechanic steps to where the service
// spot meets the money spot just as the next driver pays; a fifth of a second
// later one frame is drawn: that driver's notes coming down onto the stack, the
// stack, and a dozen of its top notes (one leaves a frame) arcing to the mechanic.
//
//   wrench_cash_showcase --screenshot FILE [--stacked N]
//
// The save record is a fresh one in memory; nothing is written to disk.

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "app/windowed_runner.h"
#include "payments/cash.h"
#include "payments/money.h"
#include "people/character.h"
#include "people/main_camera.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "shot_support.h"
#include "state/save_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const ww::Vec3 kServiceSpot(1.45f, 0.0f, -8.9f);  // behind the counter, only serving
// The far corner of the money spot, two metres from the stack: the notes' arcs
// there are long enough to read. (The payment is made; the desk need not be served.)
const ww::Vec3 kMoneyCorner(1.7f, 0.0f, -10.9f);
// A note's flight takes 0.3 s: after 0.27 s the payment's notes are coming down
// onto the stack and the notes taken since (one a frame) fill their arc to the
// mechanic, the first about to arrive.
constexpr double kShotAfterStep = 0.27;
constexpr float kShotFieldOfView = 34.0f;  // the follow camera's is 60

// A carrier far below the floor that gives each bay what it asks for.
class QuickMechanics {
public:
    explicit QuickMechanics(ww::World& world) : _world(world) {
        ww::Object* object = world.CreateObject("QuickMechanic");
        object->SetPosition(ww::Vec3(0.0f, -100.0f, 0.0f));
        Character* character = object->AddComponent<Character>();
        character->SetIdentefier(Character::Identefier::player);
        _carrier = object->AddComponent<Porter>();
        _carrier->Init(character);
    }

    void Serve() {
        for (CarBoxing* bay : _world.FindAll<CarBoxing>()) {
            if (!bay->NeedTool()) {
                continue;
            }
            if (++_asking[bay] < 60) {
                continue;
            }
            _asking[bay] = 0;
            Portable* item = _world.CreateObject("Item")->AddComponent<Portable>();
            item->SetType(bay->NeedObjectType());
            _carrier->AddPortableObject(item);
            bay->RequestPortableObject(_carrier);
            bay->CancelRequestPortableObject(_carrier);
        }
    }

private:
    ww::World& _world;
    Porter* _carrier = nullptr;
    std::map<CarBoxing*, int> _asking;
};

// The desk from the front and above, the way the follow camera would see it.
void FrameTheDesk(ww::World& world, const ww::Vec3& desk) {
    ww::Camera* camera = ww::Camera::Main(world);
    if (!camera) {
        return;
    }
    ww::Object& object = camera->GetObject();
    object.SetParent(nullptr, true);
    object.SetEulerAngles(ww::Vec3(45.0f, 60.0f, 0.0f));
    object.SetPosition(desk + ww::Vec3(0.0f, 1.0f, 0.0f) - object.Forward() * 11.0f);
    camera->SetFieldOfView(50.0f);
}

}  // namespace

int main(int argc, char** argv) {
    app::WindowedOptions options;
    int stacked = 36;  // enough to outlast the dozen notes already taken
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--stacked" && i + 1 < argc) {
            stacked = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: wrench_cash_showcase --screenshot FILE [--stacked N]\n";
            return 2;
        }
    }
    ww::Random::Seed(20261223);
    SaveData& data = SaveManager::Data();
    data = SaveData();
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.LeftPriceToUnlockToolWrench = 0;
    for (int& left : data.LeftPriceToUnlockCarBoxing1) {
        left = 0;
    }

    ww::World world;
    if (!shots::LoadScene(world, "Building1", "wrench_cash_showcase")) {
        return 1;
    }
    ww::Object* deskObject = world.FindByPath("/CashDesk1");
    Cash* desk = deskObject ? deskObject->GetComponent<Cash>() : nullptr;
    ww::Object* mechanic = world.FindByPath("/Player");
    if (!desk) {
        std::cerr << "wrench_cash_showcase: Building1 has no /CashDesk1\n";
        return 1;
    }
    if (!mechanic) {
        std::cerr << "wrench_cash_showcase: Building1 has no /Player; the desk is served without one\n";
        desk->PlayerActivate();
    }

    // Serve until enough notes lie on the stack, then step onto the seam with the next payment.
    QuickMechanics mechanics(world);
    bool stepped = false;
    double steppedAt = 0.0;
    ww::Subscription stepping = desk->OnDriverPay.Subscribe([&](Cash*) {
        if (!stepped && static_cast<int>(desk->Stack().size()) >= stacked && mechanic) {
            mechanic->SetPosition(kMoneyCorner);
            stepped = true;
            steppedAt = ww::Time::TimeSinceStart();
        }
    });
    const double giveUp = 240.0;
    while (ww::Time::TimeSinceStart() < giveUp &&
           !(stepped && ww::Time::TimeSinceStart() - steppedAt >= kShotAfterStep)) {
        if (mechanic && !stepped) {
            mechanic->SetPosition(kServiceSpot);
        }
        mechanics.Serve();
        world.RunFrame(kFrame);
        if (!mechanic && static_cast<int>(desk->Stack().size()) >= stacked) {
            break;
        }
    }
    stepping.Reset();  // the shot's frames step no one
    // The mechanic's follow camera frames the desk, looking closer than in play so
    // that the notes in the air read; without one, a view of our own.
    if (!world.FindFirst<MainCamera>()) {
        FrameTheDesk(world, deskObject->Position());
    } else if (ww::Camera* camera = ww::Camera::Main(world)) {
        camera->SetFieldOfView(kShotFieldOfView);
    }
    // One frame of a 60th more, whatever the software drawing's pace.
    options.frameTime = kFrame;
    options.seconds = ww::Time::TimeSinceStart() + kFrame * 0.5;
    return app::RunWindowed(world, options);
}
