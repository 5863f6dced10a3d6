#include "sound/game_sounds.h"

#include "platform/audio/sound_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/widget.h"  // before controls.h, whose inline setters need it
#include "platform/ui/controls.h"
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
}

void GameSounds::OnDestroy() {
    ww::ui::Button::OnAnyClick().UnsubscribeAll(this);
    if (auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>()) {
        sound->SetListener({});
    }
}

// ---------------------------------------------------------------- the HUD

void GameSounds::ListenForTheHud() {
    ww::ui::Button::OnAnyClick().Subscribe(this, [](ww::ui::Button&) { Sound::PlayOnHud(Effect::buttonClick); });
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
