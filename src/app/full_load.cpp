#include "app/full_load.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace app {
namespace {

constexpr float kArrivedWithin = 0.8f;      // metres, on the floor
constexpr float kGiveUpAfter = 25.0f;       // game seconds on the way to one stop
constexpr float kFingerReach = 90.0f;       // pixels from the press, within the joystick's drag
constexpr int kFinger = 1;

template <class T>
void Zero(std::vector<T>& prices) {
    std::fill(prices.begin(), prices.end(), T{});
}

ww::Vec2 ScreenCentre() {
    return ww::Vec2(static_cast<float>(ww::Screen::kDefaultWidth) * 0.5f,
                    static_cast<float>(ww::Screen::kDefaultHeight) * 0.3f);
}

}  // namespace

// ------------------------------------------------------------------ the record

SaveData FullLoadRecord() {
    SaveData data;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.CompleteTutorialAds = true;
    data.CompleteTutorialMap = true;
    data.FirstTimeTutorialMap = false;
    data.Money = 5000;
    for (auto* prices : {&data.LeftPriceToUnlockCarBoxing1, &data.LeftPriceToUnlockCarBoxing2,
                         &data.LeftPriceToUnlockCarBoxing3, &data.LeftPriceToUnlockCarBoxing4,
                         &data.Building2Boxing1LeftPrice, &data.Building2Boxing2LeftPrice}) {
        Zero(*prices);
    }
    data.LeftPriceToUnlockCashier1 = 0;
    data.LeftPriceToUnlockCashier2 = 0;
    data.LeftPriceToUnlockBuilding2Cashier1 = 0;
    data.LeftPriceToUnlockBuilding2Cashier2 = 0;
    data.LeftPriceToUnlockZone2 = 0;
    data.LeftPriceToUnlockZone3 = 0;
    data.LeftPriceToUnlockZone4 = 0;
    data.Building2Zone2LeftPrice = 0;
    data.LeftPriceToUnlockToolWrench = 0;
    for (auto* hired : {&data.Zone1UnlockWorkers, &data.Zone2UnlockWorkers, &data.Zone3UnlockWorkers,
                        &data.Building2Zone1UnlockWorkers, &data.Building2Zone2UnlockWorkers}) {
        std::fill(hired->begin(), hired->end(), true);
    }
    data.UpgradeWorkersSpeedLevel = 2;
    data.UpgradePlayerSpeedLevel = 2;
    data.UpgradePlayerMagnetLevel = 2;
    data.UpgradePlayerPickUpItemsLevel = 4;
    data.PassiveBox1LeftPriceToUnlock = 0;
    data.PassiveBox2LeftPriceToUnlock = 0;
    data.PassiveBox3LeftPriceToUnlock = 0;
    data.PassiveBox1Level = 4;
    data.PassiveBox2Level = 4;
    data.PassiveBox3Level = 4;
    data.Building2LeftPrice = 0;
    data.Building3LeftPrice = 0;
    return data;
}

// ------------------------------------------------------------------ the walk

std::vector<std::string> RoundWalker::Building1Round() {
    return {"/CashDesk1/MoneySpot", "/PassiveBoxes/PassiveBox1", "/Zone2/CashDesk2/MoneySpot",
            "/PassiveBoxes/PassiveBox2"};
}

void RoundWalker::Walk(std::vector<std::string> stopPaths, float standSeconds) {
    _paths = std::move(stopPaths);
    _standSeconds = standSeconds;
    _stops.clear();
    _next = 0;
    _standUntil = -1.0;
}

bool RoundWalker::FindPlayer() {
    if (_player.Get() && !_stops.empty()) {
        return true;
    }
    _player = ww::Ref<ww::Object>(_world.FindByPath("/Player"));
    _stops.clear();
    for (const std::string& path : _paths) {
        if (ww::Object* stop = _world.FindByPath(path)) {
            _stops.emplace_back(stop);
        }
    }
    return _player.Get() && !_stops.empty();
}

void RoundWalker::PressAt(const ww::Vec2& position) {
    auto& input = _world.System<ww::input::InputSystem>();
    if (!_pressed) {
        input.Inject(ww::input::PointerDown{kFinger, ScreenCentre(), 0});
        _pressed = true;
    }
    input.Inject(ww::input::PointerMove{kFinger, position});
}

void RoundWalker::Release() {
    if (_pressed) {
        _world.System<ww::input::InputSystem>().Inject(ww::input::PointerUp{kFinger, ScreenCentre(), 0});
        _pressed = false;
    }
}

void RoundWalker::NextStop() {
    _next = (_next + 1) % _stops.size();
    if (_next == 0) {
        ++_rounds;
    }
    _standUntil = -1.0;
    _leftAt = _world.GetTime().time;
}

void RoundWalker::BeginFrame() {
    if (_paths.empty() || !FindPlayer()) {
        return;
    }
    const double now = _world.GetTime().time;
    ww::Object* stop = _stops[_next].Get();
    if (!stop) {
        _stops.clear();  // the scene changed: look the stops up again
        return;
    }
    if (_standUntil >= 0.0) {
        if (now >= _standUntil) {
            NextStop();
        }
        return;
    }
    const ww::Vec3 to = stop->Position() - _player.Get()->Position();
    const ww::Vec2 flat(to.x, to.z);
    const float distance = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    if (distance < kArrivedWithin || now - _leftAt > kGiveUpAfter) {
        Release();
        _standUntil = now + _standSeconds;
        return;
    }
    // Screen right is world +x and screen up world +z.
    PressAt(ScreenCentre() + flat / distance * kFingerReach);
}

}  // namespace app
