#pragma once
// Changing scenes. Every change names its target and goes through the loading
// screen: "Loading" replaces the current scene at once, then loads the target in
// the background while its bar and text show how far it has got. At launch the
// loading screen is the first scene and takes the player straight into the last
// building entered (SaveData::CurrentBuildingId), never to the map.
//
// The static part (LoadScene, LoadMap, LoadBuilding, PrevScene) lives for the whole
// run; the component lives on the loading screen's HUD.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace ww {
class SceneLoadOperation;
namespace ui {
class Label;
class Scrollbar;
}  // namespace ui
}  // namespace ww

class LoadingScene : public ww::Component {
    WW_COMPONENT(LoadingScene, ww::Component)
public:
    static void Describe(ww::TypeBuilder<LoadingScene>& type);

    // ---- scene changes (from anywhere in the game)
    // Changes to the named scene through the loading screen, at the end of this frame.
    static void LoadScene(const std::string& name);
    // A building's door to the map: the building id stays, so the map knows where the player came from.
    static void LoadMap();
    // An entrance on the map: that building becomes the current one and is loaded.
    static void LoadBuilding(int id);
    // The scene that was active when the last change was asked for; empty before any.
    static const std::string& PrevScene();
    // The scene the next loading screen loads.
    static const std::string& NextLoadScene();

    // A fresh launch: the next loading screen goes to the saved building. Called
    // by the program before its first scene (and by tests).
    static void ResetForLaunch();

    // The progress text: "Loading " and the value in whole percent, 0.456 giving "Loading 46%".
    static std::string ProgressText(float value);

    static constexpr const char* kLoadingSceneName = "Loading";
    static constexpr const char* kMapSceneName = "Map";

    // ---- the loading screen
    void Start() override;
    float LerpLoadValue() const { return _lerpLoadValue; }

private:
    // The static part: one per run, across every scene.
    struct SceneChange {
        bool firstLoading = true;  // until the first change is decided
        std::string nextLoadScene;
        std::string prevScene;
        // "Loading" is already asked for at the end of this frame of this world.
        const ww::World* queuedWorld = nullptr;
        std::uint64_t queuedFrame = 0;
    };
    static SceneChange _change;

    static std::string GetBuildingSceneName(int id);
    static std::string SavedBuildingSceneName();
    static void ChangeSceneAtEndOfFrame();

    ww::Routine LoadRoutine();
    void ShowProgress(float value);
    bool FallBackAfter(const ww::SceneLoadOperation& failed);

    ww::Ref<ww::ui::Scrollbar> _loadingBar;
    ww::Ref<ww::ui::Label> _loadingText;
    float _lerpLoadValue = 0.0f;
};
