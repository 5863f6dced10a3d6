#include "sound/game_sounds.h"

#include "platform/audio/sound_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/widget.h"  // before controls.h, whose inline setters need it
#include "platform/ui/controls.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "state/game_links.h"

WW_REGISTER_COMPONENT(GameSounds)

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
    GetWorld().OnActiveSceneChanged.Subscribe(this, [this](const std::string&) { ListenToTheGarage(); });
}

void GameSounds::OnDestroy() {
    ww::ui::Button::OnAnyClick().UnsubscribeAll(this);
    GetWorld().OnActiveSceneChanged.UnsubscribeAll(this);
    if (auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>()) {
        sound->SetListener({});
    }
}

// ---------------------------------------------------------------- the HUD

void GameSounds::ListenForTheHud() {
    ww::ui::Button::OnAnyClick().Subscribe(this, [](ww::ui::Button&) { Sound::PlayOnHud(Effect::buttonClick); });
}

// ---------------------------------------------------------------- the garage

// Tool boxes and bays are scene objects, some inactive until bought: every one
// is heard from the scene's start. (The bay's ratchet plays from the bay itself,
// as each item goes in.)
void GameSounds::ListenToTheGarage() {
    for (ToolBox* box : GetWorld().FindAll<ToolBox>(true)) {
        box->OnPlayerTakeObject.UnsubscribeAll(this);
        box->OnPlayerTakeObject.Subscribe(this, [](ToolBox* from) {
            Sound::PlayAt(Effect::itemPickedUp, from->GetObject().Position());
        });
    }
    for (CarBoxing* bay : GetWorld().FindAll<CarBoxing>(true)) {
        bay->OnPlayerFixCar.UnsubscribeAll(this);
        bay->OnPlayerFixCar.Subscribe(this, [](CarBoxing* fixed) {
            Sound::PlayAt(Effect::repairDone, fixed->EffectsPosition());
        });
    }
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
