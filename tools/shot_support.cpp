/*
 * Sets up a world for the screenshot tools: loads a scene, parks the camera, places the mechanic,
 * starts scripted input and reads floor coordinates. The functions work on the caller's world, and
 * the scene has to be loaded first, because the camera and the mechanic are looked up in it; when
 * a lookup finds nothing, the call does nothing. Loading and script parsing report failure on
 * stderr, while number reading only returns false and leaves the message to the caller.
 */
#include "shot_support.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "people/main_camera.h"
#include "platform/content/scene_loader.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/render/camera.h"

namespace shots {

bool LoadScene(ww::World& world, const char* scene, const char* tool) {
    app::StartUpGame();  // as the program does at its start
    std::vector<std::string> problems;
    if (ww::SceneLoader::LoadScene(world, scene, problems)) {
        return true;
    }
    std::cerr << tool << ": " << scene << " cannot be loaded:\n";
    for (const std::string& problem : problems) {
        std::cerr << "  " << problem << "\n";
    }
    return false;
}

void LookDownOn(ww::World& world, const ww::Vec3& centre, float pitch, float distance) {
    ww::Camera* camera = ww::Camera::Main(world);
    if (!camera) {
        return;
    }
    ww::Object& object = camera->GetObject();
    if (MainCamera* follow = object.GetComponent<MainCamera>()) {
        follow->SetEnabled(false);
    }
    // The rotation goes first because Forward() on the next line is read from it. Pitch 58 and
    // distance 78 put the camera about 66 above the centre and 41 behind it.
    object.SetEulerAngles(ww::Vec3(pitch, 0.0f, 0.0f));
    object.SetPosition(centre - object.Forward() * distance);
    camera->SetFieldOfView(60.0f);
}

bool PlayScript(ww::World& world, const char* text, const char* name, const char* tool) {
    ww::input::InputScript script;
    std::vector<std::string> problems;
    if (!ww::input::InputScript::Parse(text, name, script, problems)) {
        std::cerr << tool << ": the " << name << " script cannot be read\n";
        return false;
    }
    world.System<ww::input::InputScriptPlayer>().Play(script);
    return true;
}

namespace {
bool ReadNumber(const char* text, float& value) {
    char* end = nullptr;
    value = std::strtof(text, &end);
    // Refuses text with no number at its start and text with anything after it, such as "3m".
    return end != text && *end == '\0';
}
}  // namespace

bool ReadFloorPlace(const char* xText, const char* zText, float& x, float& z) {
    return ReadNumber(xText, x) && ReadNumber(zText, z);
}

void PlaceMechanic(ww::World& world, float x, float z) {
    if (ww::Object* mechanic = world.FindByPath("/Player")) {
        mechanic->SetPosition(ww::Vec3(x, 0.0f, z));
    }
}

}  // namespace shots
