#include "menu/pause_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/app/app_notices.h"
#include "platform/audio/sound_system.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/publishing/publisher.h"
#include "state/settings.h"

WW_DEFINE_COMPONENT(PauseMenu)
WW_DEFINE_COMPONENT(PauseMenuHold)

namespace {

// "Graphics: Auto", "Graphics: High", ...
std::string GraphicsText(std::string choice) {
    if (!choice.empty()) {
        choice[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(choice[0])));
    }
    return "Graphics: " + choice;
}

// Rounds to the nearest whole number: 0.567 shows as 57%, where the cast alone would give 56%.
std::string Percent(float volume) {
    return std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

// An advertisement card holds the game by itself, above everything else.
bool AdCardOnScreen() {
    const ww::publishing::Publisher* service = ww::publishing::Publisher::Instance();
    return service && service->AdOnScreen();
}

}  // namespace

void PauseMenu::Describe(ww::TypeBuilder<PauseMenu>& type) {
    type.Field("_page", &PauseMenu::_page);
    type.Field("_pauseButton", &PauseMenu::_pauseButton);
    type.Field("_resumeButton", &PauseMenu::_resumeButton);
    type.Field("_fullScreenButton", &PauseMenu::_fullScreenButton);
    type.Field("_fullScreenLabel", &PauseMenu::_fullScreenLabel);
    type.Field("_graphicsButton", &PauseMenu::_graphicsButton);
    type.Field("_graphicsLabel", &PauseMenu::_graphicsLabel);
    type.Field("_quitButton", &PauseMenu::_quitButton);
    type.Field("_soundSlider", &PauseMenu::_soundSlider);
    type.Field("_soundValue", &PauseMenu::_soundValue);
    type.Field("_effectsSlider", &PauseMenu::_effectsSlider);
    type.Field("_effectsValue", &PauseMenu::_effectsValue);
    type.Operation("Open", &PauseMenu::Open);
    type.Operation("Close", &PauseMenu::Close);
}

void PauseMenu::InstallOnLaunch(ww::World& world) {
    // The hook runs later and holds the world by reference, so the world has to outlive it. If the
    // template fails to load, the game goes on without a menu and Instance() stays null.
    world.AddLaunchHook([&world] {
        ww::Object* source = ww::Resources::LoadTemplate(kTemplate);
        if (!source) {
            ww::Log::Error("The pause menu cannot be made: its template \"PauseMenu\" did not load");
            return;
        }
        world.KeepAcrossScenes(world.Instantiate(*source));
    });
}

// ---------------------------------------------------------------- life

void PauseMenu::SetUp() {
    _instance = this;
    _listening.push_back(GetWorld().System<ww::input::InputSystem>().OnKeyDown.Subscribe(
        [this](ww::input::Key key) { OnKeyDown(key); }));
    _listening.push_back(
        ww::AppNotices::OnWindowPause().Subscribe([this](bool paused) { OnAppPause(paused); }));
    if (auto* button = _pauseButton.Get()) {
        _listening.push_back(button->OnClick.Subscribe([this] { Pause_BtnClick(); }));
    }
    if (auto* button = _resumeButton.Get()) {
        _listening.push_back(button->OnClick.Subscribe([this] { Resume_BtnClick(); }));
    }
    if (auto* button = _fullScreenButton.Get()) {
        _listening.push_back(button->OnClick.Subscribe([this] { FullScreen_BtnClick(); }));
    }
    if (auto* button = _graphicsButton.Get()) {
        _listening.push_back(button->OnClick.Subscribe([this] { Graphics_BtnClick(); }));
    }
    if (auto* button = _quitButton.Get()) {
        _listening.push_back(button->OnClick.Subscribe([this] { Quit_BtnClick(); }));
    }
    if (auto* slider = _soundSlider.Get()) {
        _listening.push_back(
            slider->OnValueChanged.Subscribe([this](float volume) { OnSoundVolume(volume); }));
    }
    if (auto* slider = _effectsSlider.Get()) {
        _listening.push_back(
            slider->OnValueChanged.Subscribe([this](float volume) { OnEffectsVolume(volume); }));
    }
    _listening.push_back(Settings::OnChanged().Subscribe([this] { ShowSettings(); }));
}

void PauseMenu::OnDestroy() {
    if (_open) {
        ReleaseTheGame();
    }
    if (_instance == this) {
        _instance = nullptr;
    }
}

// ---------------------------------------------------------------- opening and closing

void PauseMenu::OnKeyDown(ww::input::Key key) {
    if (key != ww::input::Key::escape) {
        return;
    }
    if (_open) {
        Close();
    } else {
        Open();
    }
}

// Losing the window opens the menu (other pauses, such as an advertisement
// card, do not); getting it back leaves it open, so the
// player comes back to a waiting game and resumes when ready. Lost while a
// card is up, it opens nothing, then or later: the player comes back to the
// card, which still holds the game, and closing it is the way back in.
void PauseMenu::OnAppPause(bool paused) {
    if (paused) {
        Open();
    }
}

// Never over an advertisement card (Esc, the pause button, the window lost):
// the card holds the game until the player closes it, and a menu under it would
// hold the game again once it closes.
void PauseMenu::Open() {
    if (_open || AdCardOnScreen()) {
        return;
    }
    _open = true;
    ShowSettings();
    if (!ww::AppNotices::CanQuit()) {
        LeaveOutQuit();
    }
    if (ww::Object* page = _page.Get()) {
        page->SetActive(true);
    }
    if (auto* button = _pauseButton.Get()) {
        button->GetObject().SetActive(false);
    }
    HoldTheGame();
}

void PauseMenu::Close() {
    // Without a hold there is nothing to release: going on would overwrite the running time scale
    // with an old one.
    if (!_open) {
        return;
    }
    _open = false;
    if (ww::Object* page = _page.Get()) {
        page->SetActive(false);
    }
    if (auto* button = _pauseButton.Get()) {
        button->GetObject().SetActive(true);
    }
    ReleaseTheGame();
    // Dragging a slider can change a volume many times; the flag turns all of that into one save
    // on closing, and none if nothing changed.
    if (_settingsChanged) {
        _settingsChanged = false;
        Settings::Save();
    }
}

void PauseMenu::HoldTheGame() {
    // Read before it is set to 0. The game need not have been at 1: opened at 0.5, it goes back to
    // 0.5.
    _timeScaleBefore = ww::Time::TimeScale();
    ww::Time::SetTimeScale(0.0f);
    if (auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>()) {
        sound->SetPaused(true);
    }
}

void PauseMenu::ReleaseTheGame() {
    ww::Time::SetTimeScale(_timeScaleBefore);
    if (auto* sound = GetWorld().FindSystem<ww::audio::SoundSystem>()) {
        sound->SetPaused(false);
    }
}

// ---------------------------------------------------------------- the menu's controls

void PauseMenu::Pause_BtnClick() {
    Open();
}

void PauseMenu::Resume_BtnClick() {
    Close();
}

void PauseMenu::FullScreen_BtnClick() {
    // Flipped in place; the label follows through the change notice and ShowSettings.
    Settings::Current().fullscreen = !Settings::Current().fullscreen;
    _settingsChanged = true;
    Settings::RaiseChanged();
}

// The window's runner hears the change and draws at the new level.
void PauseMenu::Graphics_BtnClick() {
    Settings::Current().graphics = GameSettings::NextGraphicsChoice(Settings::Current().graphics);
    _settingsChanged = true;
    Settings::RaiseChanged();
}

// In the browser there is nothing to quit to: the button is left out and the card
// closes up over its place, keeping its margins (done as the menu first opens, so
// that a run that never opens it is the same on every platform).
void PauseMenu::LeaveOutQuit() {
    ww::ui::Button* button = _quitButton.Get();
    if (!button || !button->GetObject().ActiveSelf()) {
        return;
    }
    ww::Object& quit = button->GetObject();
    quit.SetActive(false);
    ww::Object* card = quit.Parent();
    auto* cardWidget = card ? card->GetComponent<ww::ui::Widget>() : nullptr;
    const auto* quitWidget = quit.GetComponent<ww::ui::Widget>();
    if (!cardWidget || !quitWidget) {
        return;
    }
    const auto bottom = [](const ww::ui::Widget& widget) {
        return widget.AnchoredPosition().y - widget.Size().y * 0.5f;
    };
    float lowestOther = cardWidget->Size().y * 0.5f;
    for (ww::Object* child : card->Children()) {
        const auto* widget = child->GetComponent<ww::ui::Widget>();
        if (child != &quit && child->ActiveSelf() && widget) {
            lowestOther = std::min(lowestOther, bottom(*widget));
        }
    }
    const float freed = std::max(0.0f, lowestOther - bottom(*quitWidget));
    cardWidget->SetSize(cardWidget->Size() - ww::Vec2(0.0f, freed));
    for (ww::Object* child : card->Children()) {
        if (auto* widget = child->GetComponent<ww::ui::Widget>()) {
            widget->SetAnchoredPosition(widget->AnchoredPosition() - ww::Vec2(0.0f, freed * 0.5f));
        }
    }
}

// Quitting saves the game, as every quit does.
void PauseMenu::Quit_BtnClick() {
    // Quitting does not pass through Close, so pending changes are saved here first. Clearing the
    // flag keeps a later Close from saving them again.
    if (_settingsChanged) {
        _settingsChanged = false;
        Settings::Save();
    }
    ww::AppNotices::RaiseQuit();
}

void PauseMenu::OnSoundVolume(float volume) {
    // Takes effect in Settings at once, while the flag leaves the saving to Close or Quit.
    Settings::Current().soundVolume = volume;
    _settingsChanged = true;
    Settings::RaiseChanged();
}

void PauseMenu::OnEffectsVolume(float volume) {
    Settings::Current().effectsVolume = volume;
    _settingsChanged = true;
    Settings::RaiseChanged();
}

void PauseMenu::ShowSettings() {
    const GameSettings& settings = Settings::Current();
    if (auto* slider = _soundSlider.Get()) {
        slider->SetValue(settings.soundVolume);
    }
    if (auto* label = _soundValue.Get()) {
        label->SetText(Percent(settings.soundVolume));
    }
    if (auto* slider = _effectsSlider.Get()) {
        slider->SetValue(settings.effectsVolume);
    }
    if (auto* label = _effectsValue.Get()) {
        label->SetText(Percent(settings.effectsVolume));
    }
    if (auto* label = _fullScreenLabel.Get()) {
        label->SetText(settings.fullscreen ? "Full screen: On" : "Full screen: Off");
    }
    if (auto* label = _graphicsLabel.Get()) {
        label->SetText(GraphicsText(settings.graphics));
    }
}

// ---------------------------------------------------------------- PauseMenuHold

void PauseMenuHold::Describe(ww::TypeBuilder<PauseMenuHold>& type) {
    type.Field("_menu", &PauseMenuHold::_menu);
}

void PauseMenuHold::Tick() {
    PauseMenu* menu = _menu.Get();
    const float scale = ww::Time::TimeScale();
    // A scale of 0 is the menu's own hold and must not be remembered. Say the menu opened over a
    // card that had set 0, so 0 was stored: when the card closes and sets 1, this stores 1 and
    // sets 0 again, and closing the menu returns to 1.
    if (menu && menu->IsOpen() && scale != 0.0f) {
        menu->_timeScaleBefore = scale;
        ww::Time::SetTimeScale(0.0f);
    }
}
