#include "world/loading_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(LoadingScene)

LoadingScene::SceneChange LoadingScene::_change;

namespace {

bool SceneExists(const std::string& name) {
    std::error_code code;
    return std::filesystem::is_regular_file(ww::Resources::ContentDir() / "scenes" / (name + ".json"), code);
}

void LogProblems(const std::string& lead, const std::vector<std::string>& problems) {
    std::string message = lead;
    for (const std::string& problem : problems) {
        message += "\n  " + problem;
    }
    ww::Log::Error(message);
}

}  // namespace

void LoadingScene::Describe(ww::TypeBuilder<LoadingScene>& type) {
    type.Field("_loadingBar", &LoadingScene::_loadingBar);
    type.Field("_loadingText", &LoadingScene::_loadingText);
}

// ------------------------------------------------------------------ scene changes

void LoadingScene::LoadScene(const std::string& name) {
    SceneChange& change = _change;
    change.firstLoading = false;
    change.nextLoadScene = name;
    ww::World* world = ww::World::Current();
    change.prevScene = world ? world->ActiveSceneName() : std::string();
    ChangeSceneAtEndOfFrame();
}

void LoadingScene::LoadMap() {
    LoadScene(kMapSceneName);
}

void LoadingScene::LoadBuilding(int id) {
    SaveManager::Data().CurrentBuildingId = id;
    LoadScene(GetBuildingSceneName(id));
}

const std::string& LoadingScene::PrevScene() {
    return _change.prevScene;
}

const std::string& LoadingScene::NextLoadScene() {
    return _change.nextLoadScene;
}

void LoadingScene::ResetForLaunch() {
    _change = SceneChange();
}

std::string LoadingScene::GetBuildingSceneName(int id) {
    return "Building" + std::to_string(id + 1);
}

// The loading screen replaces the scene "at once" -- but never in the middle of a
// frame: the player's trigger report that asks for the change runs inside the
// physics step, among the very objects the change frees.
void LoadingScene::ChangeSceneAtEndOfFrame() {
    ww::World* world = ww::World::Current();
    if (!world) {
        ww::Log::Error("No world to change the scene in; wanted " + _change.nextLoadScene);
        return;
    }
    SceneChange& change = _change;
    const std::uint64_t frame = world->GetTime().frameCount;
    if (change.queuedWorld == world && change.queuedFrame == frame) {
        return;  // asked twice in one frame: the latest target counts
    }
    change.queuedWorld = world;
    change.queuedFrame = frame;
    world->RequestAtEndOfFrame([world] {
        _change.queuedWorld = nullptr;
        std::vector<std::string> problems;
        if (ww::SceneLoader::LoadScene(*world, kLoadingSceneName, problems)) {
            return;
        }
        // Without a loading screen, go straight to the target rather than nowhere.
        LogProblems("The loading screen cannot be loaded; going to " + _change.nextLoadScene + " directly:",
                    problems);
        problems.clear();
        if (!ww::SceneLoader::LoadScene(*world, _change.nextLoadScene, problems)) {
            LogProblems("Scene " + _change.nextLoadScene + " cannot be loaded:", problems);
        }
    });
}

// ------------------------------------------------------------------ the loading screen

void LoadingScene::Start() {
    SceneChange& change = _change;
    if (change.firstLoading) {
        change.firstLoading = false;
        change.nextLoadScene = SavedBuildingSceneName();
    }
    StartRoutine(LoadRoutine());
}

// The save record is already loaded here: the launch hook runs before any start.
// A building id that names no scene (a damaged or hand-edited save) starts the
// player in the first building rather than on a screen that never ends.
std::string LoadingScene::SavedBuildingSceneName() {
    int& id = SaveManager::Data().CurrentBuildingId;
    const std::string name = GetBuildingSceneName(id);
    if (id >= 0 && SceneExists(name)) {
        return name;
    }
    ww::Log::Error("No building scene for the saved building id " + std::to_string(id) +
                   "; starting in the first building");
    id = 0;
    return GetBuildingSceneName(0);
}

ww::Routine LoadingScene::LoadRoutine() {
    while (true) {
        const std::shared_ptr<ww::SceneLoadOperation> load =
            ww::SceneLoader::LoadSceneAsync(GetWorld(), _change.nextLoadScene);
        while (!load->IsDone()) {
            _lerpLoadValue +=
                (load->Progress() - _lerpLoadValue) * std::min(1.0f, 2.0f * ww::Time::DeltaTime());
            ShowProgress(_lerpLoadValue);
            co_await ww::NextFrame();
        }
        // A load that worked has already replaced this screen (and ended this routine).
        if (!FallBackAfter(*load)) {
            co_return;
        }
    }
}

void LoadingScene::ShowProgress(float value) {
    if (ww::ui::Scrollbar* bar = _loadingBar.Get()) {
        bar->SetSize(value);
    }
    if (ww::ui::Label* text = _loadingText.Get()) {
        text->SetText(ProgressText(value));
    }
}

// "0.%" rounds the value times 100 to a whole number.
std::string LoadingScene::ProgressText(float value) {
    const long percent = std::lround(static_cast<double>(value) * 100.0);
    return "Loading " + std::to_string(percent) + "%";
}

// A target that cannot be loaded sends the player to the first building; if even
// that fails, the screen says so and stays.
bool LoadingScene::FallBackAfter(const ww::SceneLoadOperation& failed) {
    LogProblems("Scene " + failed.SceneName() + " cannot be loaded:", failed.Problems());
    const std::string first = GetBuildingSceneName(0);
    if (failed.SceneName() == first) {
        if (ww::ui::Label* text = _loadingText.Get()) {
            text->SetText("Loading failed");
        }
        return false;
    }
    SaveManager::Data().CurrentBuildingId = 0;
    _change.nextLoadScene = first;
    return true;
}
