// Records what a repair sounds like, in the first garage, headless: the
// mechanic fetches oil at the wrench box (a pop per can) and repairs the car in
// bay 0 (the ratchet, the bells) through scripted input, the steps a player's
// finger would make, with the engines of the queue humming. The mix is written
// as a WAV file; nothing is heard meanwhile.
//
//   wrench_sound_demo OUT.wav
//
// The save record is a fresh one in memory; nothing is written to disk. The run
// takes as long as the recording (the mixer sets the pace).

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/sound_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "sound/game_sounds.h"
#include "state/save_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLongest = 40.0;     // seconds of game time at most
constexpr double kAfterRepair = 4.0;  // how long the recording goes on after the bells

// The repair: to the wrench box, three oil cans, into bay 0 beside the car.
// Positions are pixels of the 1280x720 screen; the joystick takes the whole screen.
constexpr const char* kRepairScript = R"(
0.2    drag   640 170   579.5 249.6 0.93
+3.4   drag   640 170   700 170     0.45
+0.2   drag   640 170   652 269.3   3.0
)";

bool LoadGarage(ww::World& world) {
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    GameSounds::InstallOnLaunch(world);
    std::vector<std::string> problems;
    if (!ww::SceneLoader::LoadScene(world, "Building1", problems)) {
        std::cerr << "wrench_sound_demo: Building1 cannot be loaded:\n";
        for (const std::string& problem : problems) {
            std::cerr << "  " << problem << "\n";
        }
        return false;
    }
    ZonePath1* zone = world.FindFirst<ZonePath1>();
    ww::Object* bay = world.FindByPath("/Zone1/Bays/Bay0");
    ww::Object* box = world.FindByPath("/ToolBoxes/WrenchBox");
    if (!zone || !bay || !box) {
        std::cerr << "wrench_sound_demo: Building1 has no zone 1, bay 0 or wrench box\n";
        return false;
    }
    zone->SetDiagnoses({PortableType::oil});
    bay->GetComponent<CarBoxing>()->SetUnlock(true, false);
    box->GetComponent<ToolBox>()->Unlock();
    ww::input::InputScript script;
    if (!ww::input::InputScript::Parse(kRepairScript, "repair", script, problems)) {
        std::cerr << "wrench_sound_demo: the repair script cannot be read\n";
        return false;
    }
    world.System<ww::input::InputScriptPlayer>().Play(script);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wrench_sound_demo OUT.wav\n";
        return 2;
    }
    ww::Log::SetQuiet(true);
    ww::Random::Seed(3);
    ww::audio::OutputOptions output;
    output.recordFile = argv[1];
    output.silentDevice = true;
    const std::unique_ptr<ww::audio::AudioOutput> sound = ww::audio::AudioOutput::Open(output);
    if (!sound) {
        std::cerr << "wrench_sound_demo: the mixer cannot be started\n";
        return 1;
    }
    sound->SetVolumes(0.8f, 1.0f);
    ww::World world;
    world.System<ww::audio::SoundSystem>().SetSink(sound.get());
    if (!LoadGarage(world)) {
        return 1;
    }
    bool repaired = false;
    world.FindByPath("/Zone1/Bays/Bay0")->GetComponent<CarBoxing>()->OnPlayerFixCar.Subscribe(
        [&repaired](CarBoxing*) { repaired = true; });

    const double mixAtStart = sound->MixedSeconds();
    double doneAt = kLongest;
    while (world.GetTime().time < doneAt) {
        world.RunFrame(kFrame);
        if (repaired && doneAt == kLongest) {
            doneAt = world.GetTime().time + kAfterRepair;
        }
        while (sound->MixedSeconds() - mixAtStart < world.GetTime().unscaledTime) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string error;
    if (!sound->FinishRecording(error)) {
        std::cerr << "wrench_sound_demo: " << error << "\n";
        return 1;
    }
    std::cout << (repaired ? "repaired" : "NOT repaired") << " after " << world.GetTime().time << " s\n";
    return repaired ? 0 : 1;
}
