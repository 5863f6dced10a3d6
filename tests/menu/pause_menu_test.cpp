// The pause menu played as a player plays it: Esc and clicks through the input
// system, on the test scene, headless.

#include "menu/pause_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app_notices.h"
#include "platform/audio/sound_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/publishing/offline_publisher.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/widget.h"
#include "state/save_manager.h"
#include "state/settings.h"

namespace {

using ww::input::Key;
using ww::publishing::AdCard;

// Sixty of these steps make one second at time scale 1, so a test that runs 60 frames expects the
// clock to gain about 1.0.
constexpr float kFrame = 1.0f / 60.0f;

// The prefs pointer, the quit flag and the current settings belong to the whole process, not to
// the world. The constructor sets them before the world is built and the destructor puts them
// back, so a test's result does not depend on which tests ran before it in the same process.
class PauseMenuTest : public ::testing::Test {
protected:
    PauseMenuTest() {
        // The process id and the test's name make the folder unique, so tests run in parallel
        // processes do not share one database.
        _folder = std::filesystem::temp_directory_path() /
                  ("wrench_pause_menu_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before its destructor may have left under the same name; a
        // settings key left in the store would break the checks that nothing is written while the
        // menu is open.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        // The fixture owns the store and SetPrefs is handed a raw pointer to it, so the pointer
        // has to be withdrawn before _store is reset.
        _store = ww::KeyValueStore::Open(_folder / "prefs.sqlite3", nullptr);
        ww::KeyValueStore::SetPrefs(_store.get());
        ww::Log::SetQuiet(true);
        ww::AppNotices::ResetQuit();
        // Tests below count on the default settings: sound at 80%, effects at 100%, full screen
        // off, graphics on Auto.
        Settings::Current() = GameSettings();
        _world = std::make_unique<ww::World>();
        // Installed before the scene is loaded. The quit test relies on this same menu still being
        // there after a second scene has been loaded.
        PauseMenu::InstallOnLaunch(*_world);
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::SceneLoader::LoadScene(*_world, "TestScene", problems)) << problems.front();
        RunFrames(1);
    }
    ~PauseMenuTest() override {
        // The order matters: the world goes while the prefs it may write to are still set, then
        // the pointer is withdrawn, then the store closes, and its folder is deleted last.
        _world.reset();
        ww::KeyValueStore::SetPrefs(nullptr);
        _store.reset();
        std::filesystem::remove_all(_folder);
        ww::AppNotices::ResetQuit();
        Settings::Current() = GameSettings();
    }

    // Each step is handed kFrame whatever the time scale is. With the scale at 0 the frames still
    // run, so the open menu keeps taking input while game time stands still.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            _world->RunFrame(kFrame);
        }
    }
    void Press(Key key) {
        // Down and up are queued ahead of one frame, so that frame handles the whole key press and
        // a test can check the result as soon as Press returns.
        Input().Inject(ww::input::KeyDown{key});
        Input().Inject(ww::input::KeyUp{key});
        RunFrames(1);
    }
    // A press and release of the mouse at a point of the screen.
    void ClickAt(ww::Vec2 point) {
        Input().Inject(ww::input::PointerDown{0, point});
        Input().Inject(ww::input::PointerUp{0, point});
        RunFrames(1);
    }
    // A press, a drag and a release along the screen.
    void DragFromTo(ww::Vec2 from, ww::Vec2 to) {
        Input().Inject(ww::input::PointerDown{0, from});
        Input().Inject(ww::input::PointerMove{0, (from + to) * 0.5f});
        // The pointer passes through the halfway point before it reaches the end, so a slider sees
        // movement while pressed and not just a jump at the release.
        Input().Inject(ww::input::PointerMove{0, to});
        Input().Inject(ww::input::PointerUp{0, to});
        RunFrames(1);
    }

    // Paths are relative to the card: "Sound Row/Value" looks up /Pause Menu/Page/Card/Sound
    // Row/Value.
    ww::Object& Find(const std::string& path) {
        ww::Object* object = _world->FindByPath("/Pause Menu/Page/Card/" + path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    ww::ui::Widget& Part(const std::string& path) { return *Find(path).GetComponent<ww::ui::Widget>(); }
    std::string Text(const std::string& path) { return Find(path).GetComponent<ww::ui::Label>()->Text(); }
    ww::input::InputSystem& Input() { return _world->System<ww::input::InputSystem>(); }
    PauseMenu& Menu() { return *_world->FindFirst<PauseMenu>(true); }
    // Looks at the page object itself, apart from Menu().IsOpen(), so a test can tell that the
    // menu's state and what is on screen agree.
    bool PageShown() { return _world->FindByPath("/Pause Menu/Page")->ActiveInHierarchy(); }
    // The pause button sits beside the page and not on the card, so Find cannot reach it and the
    // full path is spelled out.
    ww::Vec2 PauseButtonPoint() {
        return _world->FindByPath("/Pause Menu/Pause Button")
            ->GetComponent<ww::ui::Widget>()
            ->Rect()
            .Center();
    }

    std::filesystem::path _folder;
    std::unique_ptr<ww::KeyValueStore> _store;
    std::unique_ptr<ww::World> _world;
};

TEST_F(PauseMenuTest, EscPausesTheGameAndResumeOrEscLetsItGoOn) {
    ASSERT_FALSE(Menu().IsOpen());
    // Thirty frames are half a second at scale 1, which leaves a margin over the 0.4 checked
    // below.
    RunFrames(30);
    const double before = ww::Time::TimeSinceStart();
    EXPECT_GT(before, 0.4);

    Press(Key::escape);
    ASSERT_TRUE(Menu().IsOpen());
    EXPECT_TRUE(_world->FindByPath("/Pause Menu/Page")->ActiveInHierarchy());
    // Read after the frame that handled Esc, so whatever that frame added is left out. The next
    // 120 frames would add two seconds if the game were still running.
    const double paused = ww::Time::TimeSinceStart();
    RunFrames(120);
    EXPECT_DOUBLE_EQ(ww::Time::TimeSinceStart(), paused) << "game time stands still in the menu";

    ClickAt(Part("Resume").Rect().Center());
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(_world->FindByPath("/Pause Menu/Page")->ActiveInHierarchy());
    RunFrames(60);
    // The tolerance of 0.02 is a little more than one frame (about 0.0167), which leaves room for
    // the frame that handled the click on Resume.
    EXPECT_NEAR(ww::Time::TimeSinceStart() - paused, 1.0, 0.02) << "and runs again after Resume";

    Press(Key::escape);
    EXPECT_TRUE(Menu().IsOpen());
    Press(Key::escape);
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 1.0f);
}

TEST_F(PauseMenuTest, LosingTheWindowOpensTheMenuAndTheGameComesBackAtTheSpeedItHad) {
    // Another pause (an advertisement card) does not bring the menu up.
    ww::AppNotices::RaisePause(true);
    EXPECT_FALSE(Menu().IsOpen());
    ww::AppNotices::RaisePause(false);

    // A speed other than 1 tells a menu that restores the former speed from one that just sets the
    // scale back to 1.
    ww::Time::SetTimeScale(3.0f);
    ww::AppNotices::RaiseWindowPause(true);
    // No frame has run since the notice was raised, so the menu has to open and stop time within
    // the RaiseWindowPause call itself.
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 0.0f);
    ww::AppNotices::RaiseWindowPause(false);
    EXPECT_TRUE(Menu().IsOpen()) << "the player resumes when ready";
    RunFrames(1);
    Press(Key::escape);
    EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 3.0f) << "a sped-up game stays sped up";

    // Something that lets time go on while the menu is open (a card closing
    // under it) is held off; its speed is the one the game comes back to.
    Press(Key::escape);
    ww::Time::SetTimeScale(1.0f);
    const double paused = ww::Time::TimeSinceStart();
    RunFrames(30);
    // One frame of game time may slip through before the menu stops the clock again. Left at scale
    // 1, the 30 frames would have added 0.5 s.
    EXPECT_NEAR(ww::Time::TimeSinceStart(), paused, 1.0 / 60.0 + 1e-9);
    EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 0.0f);
    Press(Key::escape);
    // The game had speed 3 when the menu opened; 1 here shows that the value written while it was
    // open took the place of the remembered one.
    EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 1.0f);
}

// The ways a player asks for the menu.
enum class Ask { escape, pauseButton, windowLost };

struct CardCase {
    const char* name;
    AdCard card;
    Ask ask;
};

// An advertisement card holds the game by itself: asked for while one is up, the
// menu stays shut (it would hold the game again once the card closed), the card
// closes as it always does, and then the menu opens as usual. The window lost
// under a card still saves the game, and brings no menu later either.
TEST_F(PauseMenuTest, NoMenuOpensOverAnAdvertisementCardAndItOpensOnceTheCardIsClosed) {
    _world->CreateObject("SaveManager Events")->AddComponent<GameEvent>();
    ww::publishing::OfflineSettings settings;
    // The loop below shows six cards in a short stretch of play and asserts that each one comes
    // up, so the caps are off.
    settings.caps.on = false;
    ww::publishing::OfflinePublisher& service = ww::publishing::OfflinePublisher::Install(*_world, settings);
    int rewards = 0;
    // The lambda holds rewards by reference. The counter is declared first and so outlives the
    // subscription, which lasts to the end of the test.
    const ww::Subscription rewarding =
        service.OnRewardedAdClosed.Subscribe([&rewards](const std::string&, const auto&) { ++rewards; });
    RunFrames(1);

    // Run twice for each case, once under the card and once after it has closed, so the same
    // action is seen first refused and then obeyed.
    const auto ask = [this](Ask how) {
        switch (how) {
            case Ask::escape:
                Press(Key::escape);
                break;
            case Ask::pauseButton:
                ClickAt(PauseButtonPoint());
                break;
            case Ask::windowLost:
                // Losing the window raises both notices, and getting it back withdraws both, with
                // a frame run after each pair. The earlier test shows that the general one does
                // not open the menu by itself.
                ww::AppNotices::RaiseWindowPause(true);
                ww::AppNotices::RaisePause(true);
                RunFrames(1);
                ww::AppNotices::RaiseWindowPause(false);
                ww::AppNotices::RaisePause(false);
                RunFrames(1);
                break;
        }
    };
    const CardCase cases[] = {
        {"Esc over an interstitial", AdCard::interstitial, Ask::escape},
        {"the pause button over an interstitial", AdCard::interstitial, Ask::pauseButton},
        {"the window lost under an interstitial", AdCard::interstitial, Ask::windowLost},
        {"Esc over a rewarded video", AdCard::rewarded, Ask::escape},
        {"the pause button over a rewarded video", AdCard::rewarded, Ask::pauseButton},
        {"the window lost under a rewarded video", AdCard::rewarded, Ask::windowLost},
    };
    for (const CardCase& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.card == AdCard::interstitial) {
            service.ShowInterstitial();
        } else {
            service.ShowRewarded({"multiply", 1}, "Triple money for 60 s");
        }
        RunFrames(1);
        ASSERT_EQ(service.CardOnScreen(), each.card);
        const double held = ww::Time::TimeSinceStart();
        const std::string stored = R"({"Money":99})";
        // A known text is planted afresh for each case, so a save made during the case shows up as
        // a changed value.
        ASSERT_TRUE(_store->Set(SaveManager::kSaveKey, stored));
        // The counter runs on through all the cases, so each one is judged by the difference from
        // here.
        const int rewardsBefore = rewards;

        ask(each.ask);
        EXPECT_FALSE(Menu().IsOpen());
        EXPECT_FALSE(PageShown());
        EXPECT_EQ(service.CardOnScreen(), each.card) << "the card stays up";
        if (each.ask == Ask::windowLost) {
            EXPECT_NE(_store->Get(SaveManager::kSaveKey), stored) << "losing the window still saves";
        }

        // The player waits for the close button and taps it.
        for (int frame = 0; frame < 600 && !service.CloseButton(); ++frame) {
            // CloseButton gives null until the card can be closed. The wait is capped at 600
            // frames, ten seconds of steps, and the assertion after the loop reports a button that
            // did not come.
            RunFrames(1);
        }
        ww::ui::Button* close = service.CloseButton();
        ASSERT_NE(close, nullptr);
        ClickAt(close->GetObject().GetComponent<ww::ui::Widget>()->Rect().Center());
        ASSERT_EQ(service.CardOnScreen(), AdCard::none);
        // A rewarded card must pay exactly once when it is closed, and an interstitial must not
        // pay at all.
        EXPECT_EQ(rewards - rewardsBefore, each.card == AdCard::rewarded ? 1 : 0);
        EXPECT_NEAR(ww::Time::TimeSinceStart(), held, 1.0 / 60.0 + 1e-9) << "the card held the game";

        EXPECT_FALSE(Menu().IsOpen()) << "no menu waits behind the card";
        RunFrames(60);
        // Sixty frames are one second at scale 1; asking for more than 0.9 proves that the clock
        // runs again.
        EXPECT_GT(ww::Time::TimeSinceStart() - held, 0.9) << "the game goes on once the card is closed";

        ask(each.ask);
        EXPECT_TRUE(Menu().IsOpen()) << "asked again without a card, the menu opens";
        EXPECT_TRUE(PageShown());
        // Close, open, close: the last press leaves the menu shut and time at scale 1, which the
        // next case needs as its starting point.
        Press(Key::escape);
        EXPECT_FALSE(Menu().IsOpen());
        Press(Key::escape);
        EXPECT_TRUE(Menu().IsOpen()) << "and Esc opens it as usual";
        Press(Key::escape);
        EXPECT_FALSE(Menu().IsOpen());
        EXPECT_FLOAT_EQ(ww::Time::TimeScale(), 1.0f);
    }
}

TEST_F(PauseMenuTest, VolumesAndFullScreenAreSetByThePlayerAndSavedWhenTheMenuCloses) {
    // A planted game save, compared again at the end of the test, shows that closing the menu
    // after changing settings leaves the game's own save alone.
    ASSERT_TRUE(_store->Set(SaveManager::kSaveKey, R"({"Money":99})"));
    int changes = 0;
    const ww::Subscription counting = Settings::OnChanged().Subscribe([&changes] { ++changes; });
    Press(Key::escape);
    EXPECT_EQ(Text("Sound Row/Value"), "80%");
    EXPECT_EQ(Text("Effects Row/Value"), "100%");
    EXPECT_EQ(Text("Full Screen/Text"), "Full screen: Off");

    // A press a quarter of the way along the Sound track, a drag to the very left of Effects.
    const ww::ui::ScreenRect sound = Part("Sound Row/Slider").Rect();
    // The position along the track is the volume: on a track from x 100 to 300 the press would
    // land at 150 and give 0.25.
    ClickAt(ww::Vec2(sound.min.x + 0.25f * (sound.max.x - sound.min.x), sound.Center().y));
    EXPECT_FLOAT_EQ(Settings::Current().soundVolume, 0.25f);
    EXPECT_EQ(Text("Sound Row/Value"), "25%");
    const ww::ui::ScreenRect effects = Part("Effects Row/Slider").Rect();
    // The release lies 40 units left of the track, so the slider has to keep following the pointer
    // outside its own rectangle and stop at 0.
    DragFromTo(effects.Center(), ww::Vec2(effects.min.x - 40.0f, effects.Center().y));
    EXPECT_FLOAT_EQ(Settings::Current().effectsVolume, 0.0f);
    EXPECT_EQ(Text("Effects Row/Value"), "0%");

    ClickAt(Part("Full Screen").Rect().Center());
    EXPECT_TRUE(Settings::Current().fullscreen);
    EXPECT_EQ(Text("Full Screen/Text"), "Full screen: On");
    // Two sliders and one switch make at least three changes. A drag may report several on its
    // way, so the exact number is left open.
    EXPECT_GE(changes, 3);
    EXPECT_FALSE(_store->Has(Settings::kKey)) << "written once, when the menu closes";

    Press(Key::escape);
    std::string problem;
    // Parsed back from the store and not read from Settings::Current(), which would hold the new
    // values even if nothing had been written.
    const GameSettings stored = GameSettings::FromJson(_store->Get(Settings::kKey).value_or(""), problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_FLOAT_EQ(stored.soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(stored.effectsVolume, 0.0f);
    EXPECT_TRUE(stored.fullscreen);
    EXPECT_EQ(_store->Get(SaveManager::kSaveKey), R"({"Money":99})");
}

TEST_F(PauseMenuTest, GraphicsGoesRoundAutoHighMediumLowAndIsKeptWhenTheMenuCloses) {
    Press(Key::escape);
    EXPECT_EQ(Text("Graphics/Text"), "Graphics: Auto");
    // Seven clicks go once round and three steps further. That covers the wrap from Low to Auto
    // and ends on Low, which differs from the starting value, so the stored setting must come from
    // the clicks.
    const char* const shown[] = {"Graphics: High", "Graphics: Medium", "Graphics: Low", "Graphics: Auto",
                                 "Graphics: High", "Graphics: Medium", "Graphics: Low"};
    for (const char* text : shown) {
        ClickAt(Part("Graphics").Rect().Center());
        EXPECT_EQ(Text("Graphics/Text"), text);
    }
    EXPECT_EQ(Settings::Current().graphics, "low");
    EXPECT_FALSE(_store->Has(Settings::kKey)) << "written once, when the menu closes";
    Press(Key::escape);
    std::string problem;
    const GameSettings stored = GameSettings::FromJson(_store->Get(Settings::kKey).value_or(""), problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(stored.graphics, "low");
    // Every button of the card stays on the card, clear of the others.
    const ww::ui::ScreenRect card =
        _world->FindByPath("/Pause Menu/Page/Card")->GetComponent<ww::ui::Widget>()->Rect();
    // The Esc before closed the menu to have it saved; it is opened again so that the parts are
    // measured while they are shown.
    Press(Key::escape);
    for (const char* part : {"Resume", "Sound Row", "Effects Row", "Full Screen", "Graphics", "Quit"}) {
        const ww::ui::ScreenRect rect = Part(part).Rect();
        EXPECT_GE(rect.min.y, card.min.y) << part;
        EXPECT_LE(rect.max.y, card.max.y) << part;
    }
    // By growing y the order is Quit, Graphics, Full Screen. Edges may touch but not overlap.
    EXPECT_LE(Part("Graphics").Rect().max.y, Part("Full Screen").Rect().min.y);
    EXPECT_LE(Part("Quit").Rect().max.y, Part("Graphics").Rect().min.y);
}

TEST_F(PauseMenuTest, QuitAsksTheGameToQuitAndTheMenuLastsAcrossScenes) {
    std::vector<std::string> problems;
    // The menu came with the fixture's first scene; nothing installs it again here, so it has to
    // answer Esc in the second scene by itself.
    ASSERT_TRUE(ww::SceneLoader::LoadScene(*_world, "Loading", problems));
    RunFrames(1);
    Press(Key::escape);
    ASSERT_TRUE(Menu().IsOpen());
    // Checked with the menu already open, so the flag seen below can only come from the click on
    // Quit.
    EXPECT_FALSE(ww::AppNotices::QuitRaised());
    ClickAt(Part("Quit").Rect().Center());
    EXPECT_TRUE(ww::AppNotices::QuitRaised());
}

}  // namespace
