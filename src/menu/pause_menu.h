#pragma once
// The pause menu: Esc or the pause button in the HUD's corner (a phone has no
// Esc) opens it, Esc closes it, and losing the window's focus opens it; none of them opens it while an
// advertisement card is up (the card holds the game until it is closed). While it is open the game waits
// (time stands still, the engines hold their breath). It offers Resume, the Sound and Effects volumes, full
// screen, the graphics level (Auto, High, Medium, Low in turn) and Quit (not in the browser, where a page
// cannot quit), and writes the settings when it closes.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"  // before controls.h, whose inline setters need it

namespace ww {
class World;
}
namespace ww::input {
enum class Key;
}

class PauseMenu : public ww::Component {
    WW_COMPONENT(PauseMenu, ww::Component)
public:
    static constexpr const char* kTemplate = "PauseMenu";

    static void Describe(ww::TypeBuilder<PauseMenu>& type);

    // Makes the menu from its template once the first scene is built, and keeps
    // it across scene loads.
    static void InstallOnLaunch(ww::World& world);
    static PauseMenu* Instance() { return _instance; }

    bool IsOpen() const { return _open; }
    void Open();
    void Close();

    void SetUp() override;
    void OnDestroy() override;

private:
    void OnKeyDown(ww::input::Key key);
    void OnAppPause(bool paused);

    void Pause_BtnClick();
    void Resume_BtnClick();
    void FullScreen_BtnClick();
    void Graphics_BtnClick();
    void Quit_BtnClick();
    void LeaveOutQuit();
    void OnSoundVolume(float volume);
    void OnEffectsVolume(float volume);

    void HoldTheGame();
    void ReleaseTheGame();
    void ShowSettings();

    friend class PauseMenuHold;

    ww::Ref<ww::Object> _page;
    ww::Ref<ww::ui::Button> _pauseButton;  // hidden while the menu is open
    ww::Ref<ww::ui::Button> _resumeButton;
    ww::Ref<ww::ui::Button> _fullScreenButton;
    ww::Ref<ww::ui::Label> _fullScreenLabel;
    ww::Ref<ww::ui::Button> _graphicsButton;
    ww::Ref<ww::ui::Label> _graphicsLabel;
    ww::Ref<ww::ui::Button> _quitButton;
    ww::Ref<ww::ui::Slider> _soundSlider;
    ww::Ref<ww::ui::Label> _soundValue;
    ww::Ref<ww::ui::Slider> _effectsSlider;
    ww::Ref<ww::ui::Label> _effectsValue;

    bool _open = false;
    bool _settingsChanged = false;
    float _timeScaleBefore = 1.0f;
    std::vector<ww::Subscription> _listening;  // the keys, the window, its controls and the settings

    static inline PauseMenu* _instance = nullptr;
};

// On the menu's page, so it ticks only while the menu is open: the game stays
// held even when something else sets the time scale meanwhile (an advertisement
// card closing under the menu), and the scale it set is the one the game comes
// back to.
class PauseMenuHold : public ww::Component {
    WW_COMPONENT(PauseMenuHold, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PauseMenuHold>& type);
    void Tick() override;

private:
    ww::Ref<PauseMenu> _menu;
};
