#include "sound/game_sounds.h"

#include "ads/purchase_reports.h"
#include "payments/money.h"
#include "platform/audio/sound_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/publishing/publisher.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"  // before controls.h, whose inline setters need it
#include "progression/unlock_zone.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "state/game_links.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(GameSounds)

using ww::audio::Effect;
namespace Sound = ww::audio::Sound;

void GameSounds::InstallOnLaunch(ww::World& world) {
    world.AddLaunchHook([&world] {
        if (!world.FindSystem<ww::audio::SoundSystem>()) {
            return;
        }
        ww::Object* object = world.CreateObject("Game Sounds");
        object->AddComponent<GameSounds>();
        world.KeepAcrossScenes(object);
    });
}

void GameSounds::SetUp() {
    ListenForTheHud();
    PutTheEarsOnThePlayer();
    ListenToTheGarage();
    ListenToTheWallet();
    ListenToTheMoney();
    ListenToPurchases();
    _listening.push_back(
        GetWorld().OnActiveSceneChanged.Subscribe([this](const std::string&) { ListenToTheGarage(); }));
}

void GameSounds::OnDestroy() {
    if (auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>()) {
        sound->SetListener({});
    }
}

// ---------------------------------------------------------------- the HUD

void GameSounds::ListenForTheHud() {
    _listening.push_back(ww::ui::Button::OnAnyClick().Subscribe(
        [](ww::ui::Button&) { Sound::PlayOnHud(Effect::buttonClick); }));
}

// ---------------------------------------------------------------- the garage

// Tool boxes and bays are scene objects, some inactive until bought: every one
// is heard from the scene's start. (The bay's ratchet plays from the bay itself,
// as each item goes in.)
void GameSounds::ListenToTheGarage() {
    _garage.clear();
    for (ToolBox* box : GetWorld().FindAll<ToolBox>(true)) {
        _garage.push_back(box->OnPlayerTakeObject.Subscribe(
            [](ToolBox* from) { Sound::PlayAt(Effect::itemPickedUp, from->GetObject().Position()); }));
    }
    for (CarBoxing* bay : GetWorld().FindAll<CarBoxing>(true)) {
        _garage.push_back(bay->OnPlayerFixCar.Subscribe(
            [](CarBoxing* fixed) { Sound::PlayAt(Effect::repairDone, fixed->EffectsPosition()); }));
    }
    // The advertising service starts some frames into the launch: by the first
    // scene change it is there.
    if (ww::publishing::Publisher* ads = ww::publishing::Publisher::Instance()) {
        _garage.push_back(ads->OnInterstitialDisplayed.Subscribe(
            [](const std::string&, const ww::publishing::AdInfo&) { Sound::PlayOnHud(Effect::adCard); }));
    }
    for (UnlockZone* spot : GetWorld().FindAll<UnlockZone>(true)) {
        _garage.push_back(spot->OnPlayerUnlockZone.Subscribe([](UnlockZone* bought) {
            Sound::PlayAt(Effect::purchaseCompleted, bought->GetObject().Position());
        }));
    }
}

// ---------------------------------------------------------------- money and purchases

// Money paid into a purchase spot is heard as a ripple of ticks; money that
// comes in without flying there (a suitcase, a passive box's income) as a clink.
// The sound system keeps every stream pleasant.
void GameSounds::ListenToTheWallet() {
    _lastBalance = Monies::Money();
    _listening.push_back(Monies::OnChangeMoney().Subscribe([this](int balance) { OnChangeMoney(balance); }));
}

void GameSounds::OnChangeMoney(int balance) {
    const int change = balance - _lastBalance;
    _lastBalance = balance;
    if (change > 0 && !_arrivalHeard) {
        Sound::PlayOnHud(Effect::noteCollected);
    } else if (change < 0) {
        Sound::PlayOnHud(Effect::purchaseDraining);
    }
    _arrivalHeard = false;
}

// Notes and bundles are heard where they are: a soft flap as a payment lands on
// the desk, a clink for each note that reaches the mechanic, a fuller chink for
// each bundle a magnet pulls in (a worker's too, quieter with the distance).
void GameSounds::ListenToTheMoney() {
    _listening.push_back(MoneyCash::OnAnyLanded().Subscribe(
        [](MoneyCash& note) { Sound::PlayAt(Effect::noteOnDesk, note.GetObject().Position()); }));
    _listening.push_back(MoneyCash::OnAnyCollected().Subscribe(
        [this](MoneyCash& note) { OnMoneyCollected(Effect::noteCollected, note.GetObject().Position()); }));
    _listening.push_back(Money::OnAnyCollected().Subscribe(
        [this](Money& bundle) { OnMoneyCollected(Effect::bundleCollected, bundle.GetObject().Position()); }));
}

void GameSounds::OnMoneyCollected(Effect effect, const ww::Vec3& where) {
    Sound::PlayAt(effect, where);
    _arrivalHeard = true;
}

void GameSounds::ListenToPurchases() {
    _listening.push_back(
        PurchaseReports::OnUnlock().Subscribe([this](const std::string& contentId) { OnUnlock(contentId); }));
    _listening.push_back(
        PurchaseReports::OnAdOffer().Subscribe([](AdRewardType) { Sound::PlayOnHud(Effect::adCard); }));
}

// A whole zone or building bought gets its fanfare once the register has rung.
void GameSounds::OnUnlock(const std::string& contentId) {
    const bool zone =
        contentId.find("zone") != std::string::npos && contentId.find("boxing") == std::string::npos;
    const bool building = contentId == "building2" || contentId == "building3";
    if (zone || building) {
        StartRoutine(FanfareAfterTheRing());
    }
}

ww::Routine GameSounds::FanfareAfterTheRing() {
    co_await ww::WaitSeconds(0.45f);
    Sound::PlayOnHud(Effect::zoneOpened);
}

// ---------------------------------------------------------------- the ears

// The camera hangs high behind the mechanic: distances are heard from the
// mechanic (when there is one), sides as the camera sees them.
void GameSounds::PutTheEarsOnThePlayer() {
    auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>();
    if (!sound) {
        return;
    }
    ww::World* world = &GetWorld();
    sound->SetListener([world] {
        ww::audio::Listener ears;
        if (const ww::Camera* camera = ww::Camera::Main(*world)) {
            ears.position = camera->GetObject().Position();
            ears.right = camera->GetObject().Right();
        }
        if (const IPlayerLocator* player = GameLinks::Player()) {
            ears.position = player->PlayerPosition();
        }
        return ears;
    });
}
