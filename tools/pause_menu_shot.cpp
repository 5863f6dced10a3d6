// A picture of the pause menu over the first garage at work: loads "Building1"
// with zone 1's bays and the wrench box open, plays the mechanic's walk to the
// wrench box and, carrying three oil cans, towards bay 0 by scripted input, then
// presses Esc through the input system as a player would, and writes the window
// to a PNG: the garage with its mechanic and HUD dimmed behind the menu, seen by
// the mechanic's follow camera.
//
//   wrench_menu_shot OUT.png
//
// The save record is a fresh one in memory; nothing is written to disk.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "menu/pause_menu.h"
#include "people/main_camera.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "shot_support.h"
#include "state/save_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesBeforeEsc = 456;  // 7.6 s: the cans in hand, just short of the bay
constexpr int kFramesAfterEsc = 10;
constexpr float kSlideSideways = 8.0f;  // metres: the mechanic left of the menu

// To the wrench box, three oil cans, through the gap between the boxes, north
// towards bay 0. Pixels of the 1280x720 screen; the joystick takes all of it.
constexpr const char* kWalkScript = R"(
0.2    drag   640 170   579.5 249.6 0.93
+3.4   drag   640 170   700 170     0.45
+0.2   drag   640 170   652 269.3   3.0
)";

// Zone 1 from high behind, as the player's camera sees a zone (a scene without
// a mechanic has no follow camera).
void FrameZoneOne(ww::World& world) {
    if (ww::Camera* camera = ww::Camera::Main(world)) {
        ww::Object& object = camera->GetObject();
        object.SetEulerAngles(ww::Vec3(50.0f, 0.0f, 0.0f));
        object.SetPosition(ww::Vec3(-28.5f, 0.0f, 7.5f) - object.Forward() * 30.0f);
    }
}

// The game stands still behind the menu, the follow camera too: the view slides
// sideways so that the mechanic stands beside the menu instead of under it.
void LookPastTheMenu(ww::World& world) {
    if (ww::Camera* camera = ww::Camera::Main(world); camera && world.FindFirst<MainCamera>()) {
        ww::Object& object = camera->GetObject();
        object.SetPosition(object.Position() + object.Right() * kSlideSideways);
    }
}

bool LoadGarage(ww::World& world) {
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    // Zone 1's bays and the wrench box bought: no price pads under the cars.
    std::fill(SaveManager::Data().LeftPriceToUnlockCarBoxing1.begin(),
              SaveManager::Data().LeftPriceToUnlockCarBoxing1.end(), 0);
    SaveManager::Data().LeftPriceToUnlockToolWrench = 0;
    PauseMenu::InstallOnLaunch(world);
    if (!shots::LoadScene(world, "Building1", "wrench_menu_shot")) {
        return false;
    }
    if (ZonePath1* zone = world.FindFirst<ZonePath1>()) {
        zone->SetDiagnoses({PortableType::oil});
    }
    if (!world.FindFirst<MainCamera>()) {
        FrameZoneOne(world);
    }
    return shots::PlayScript(world, kWalkScript, "walk", "wrench_menu_shot");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wrench_menu_shot OUT.png\n";
        return 2;
    }
    ww::Random::Seed(20261223);
    ww::World world;
    if (!LoadGarage(world)) {
        return 1;
    }
    ww::render::Window window;
    ww::render::Renderer renderer;
    if (!window.Open(1280, 720, "Wrenchworks", false, true) || !renderer.Init(window)) {
        std::cerr << "wrench_menu_shot: cannot draw: " << window.Error() << renderer.Error() << "\n";
        return 1;
    }
    for (int frame = 0; frame < kFramesBeforeEsc + kFramesAfterEsc; ++frame) {
        if (frame == kFramesBeforeEsc) {
            auto& input = world.System<ww::input::InputSystem>();
            input.Inject(ww::input::KeyDown{ww::input::Key::escape});
            input.Inject(ww::input::KeyUp{ww::input::Key::escape});
        }
        if (frame == kFramesBeforeEsc + 1) {
            LookPastTheMenu(world);
        }
        world.RunFrame(kFrame);
        renderer.Render(world);
        window.SwapBuffers();
    }
    const PauseMenu* menu = PauseMenu::Instance();
    if (!menu || !menu->IsOpen()) {
        std::cerr << "wrench_menu_shot: Esc did not open the pause menu\n";
        return 1;
    }
    if (!renderer.SaveScreenshot(argv[1])) {
        std::cerr << "wrench_menu_shot: " << renderer.Error() << "\n";
        return 1;
    }
    return 0;
}
