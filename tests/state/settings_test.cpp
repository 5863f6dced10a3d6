/*
 * Checks that settings survive a launch, and that damaged ones fall back to defaults without
 * touching the saved game in the same store. The tests put text under the settings key, call
 * Settings::Load and compare Settings::Current() with an expected record; a next launch is
 * imitated by loading again. Current() is shared state, so the fixture resets it before and after
 * each test.
 */
#include "state/settings.h"

#include <gtest/gtest.h>

#include "state/save_manager.h"
#include "state_test_support.h"

namespace ww::test {
namespace {

class SettingsTest : public StateTest {
protected:
    // Reset at both ends, so a test neither starts with values left by another one nor leaves its
    // own behind.
    SettingsTest() { Settings::Current() = GameSettings(); }
    ~SettingsTest() override { Settings::Current() = GameSettings(); }

    void StoreSettings(const std::string& text) { ASSERT_TRUE(Store().Set(Settings::kKey, text)); }
};

TEST_F(SettingsTest, ChangedSettingsComeBackNextLaunchUnderTheirOwnKeyBesideTheSavedGame) {
    const std::string savedGame = R"({"Money":42})";
    ASSERT_TRUE(Store().Set(SaveManager::kSaveKey, savedGame));
    Settings::Load();
    EXPECT_EQ(Settings::Current(), GameSettings()) << "no settings stored yet: the defaults";
    EXPECT_FLOAT_EQ(Settings::Current().soundVolume, 0.8f);
    EXPECT_FLOAT_EQ(Settings::Current().effectsVolume, 1.0f);
    EXPECT_FALSE(Settings::Current().fullscreen);
    EXPECT_EQ(Settings::Current().windowWidth, 1280);
    EXPECT_EQ(Settings::Current().windowHeight, 720);
    EXPECT_EQ(Settings::Current().graphics, "auto");

    GameSettings changed;
    changed.soundVolume = 0.35f;
    // Silence is a valid volume at the very end of the range, and must come back as 0 rather than
    // as the default 1.
    changed.effectsVolume = 0.0f;
    changed.fullscreen = true;
    changed.windowWidth = 1600;
    changed.windowHeight = 900;
    changed.graphics = "low";
    changed.interstitialQuietSeconds = 300.0;
    changed.interstitialGapSeconds = 90.0;
    changed.playSeconds = 1234.5;
    changed.lastInterstitialAt = 1100.25;
    Settings::Current() = changed;
    ASSERT_TRUE(Settings::Save());

    // Puts the defaults back in memory, so the match below can only come from what was stored.
    Settings::Current() = GameSettings();
    Settings::Load();
    EXPECT_EQ(Settings::Current(), changed);
    EXPECT_EQ(Store().Get(SaveManager::kSaveKey), savedGame) << "the saved game is not touched";
    // Exactly these two keys: a healthy load and save leave no damaged copy behind.
    EXPECT_EQ(Store().Keys(), (std::vector<std::string>{"saveData", "settings"}));
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(SettingsTest, DamagedOrForeignSettingsGiveDefaultsWithOneLineAndAKeptCopy) {
    struct Case {
        const char* name;
        const char* stored;
        const char* logged;  // part of the one log line
        GameSettings expected;
    };
    // The expected result of the three cases that mix bad members with an effects volume of 0.5
    // and a width of 1024.
    GameSettings loudMember;  // only the bad member falls back
    loudMember.effectsVolume = 0.5f;
    loudMember.windowWidth = 1024;
    // Text that is not a settings record, or is of another version, is dropped whole: version 7
    // loses even its valid soundVolume of 0.1. In a version 1 record only the bad members fall
    // back. In badMembers the volume 3.5 becomes 0.8, fullscreen false and the height 20 becomes
    // 720, while 0.5 and 1024 stay. All of its complaints share one log line, joined by
    // semicolons.
    const Case cases[] = {
        {"notJson", "{\"soundVolume\": 0.3", "it is not JSON", GameSettings()},
        {"notAnObject", "[1, 2, 3]", "it is not a settings record", GameSettings()},
        {"savedGameInstead", R"({"Money": 5, "Level": 2})", "it is not a settings record", GameSettings()},
        {"otherVersion", R"({"version": 7, "soundVolume": 0.1})", "it is of version 7, not 1",
         GameSettings()},
        {"badMembers",
         R"({"version": 1, "soundVolume": 3.5, "effectsVolume": 0.5, "fullscreen": "yes",
             "windowWidth": 1024, "windowHeight": 20})",
         "soundVolume is 3.5, not a volume from 0 to 1; fullscreen is \"yes\", not true or false; "
         "windowHeight is 20, not a whole number from 360 to 16384",
         loudMember},
        {"unknownGraphics",
         R"({"version": 1, "windowWidth": 1024, "effectsVolume": 0.5, "graphics": "ultra"})",
         "graphics is \"ultra\", not auto, high, medium or low", loudMember},
        {"graphicsNotAName", R"({"version": 1, "windowWidth": 1024, "effectsVolume": 0.5, "graphics": 2})",
         "graphics is 2, not auto, high, medium or low", loudMember},
        {"badPacing",
         R"({"version": 1, "interstitialGapSeconds": -5, "playSeconds": "lots", "lastInterstitialAt": -7})",
         "interstitialGapSeconds is -5, not seconds from 0 to 86400; playSeconds is \"lots\", not seconds "
         "from 0 to "
         "1e9; lastInterstitialAt is -7, not seconds from 0 to 1e9, or -1 for none",
         GameSettings()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the kept copy is numbered 1 every time.
        for (const std::string& key : Store().Keys()) {
            Store().Remove(key);
        }
        ASSERT_TRUE(Store().Set(SaveManager::kSaveKey, "{\"Money\":7}"));
        StoreSettings(c.stored);
        _log.Clear();
        Settings::Load();
        EXPECT_EQ(Settings::Current(), c.expected);
        // Counts entries of every level, so an extra info or debug line would fail here too.
        ASSERT_EQ(_log.Entries().size(), 1u) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::error, c.logged)) << _log.Text();
        EXPECT_TRUE(_log.Contains(LogLevel::error, "kept under \"settings.damaged.1\"")) << _log.Text();
        EXPECT_EQ(Store().Get("settings.damaged.1"), c.stored);
        EXPECT_EQ(Store().Get(SaveManager::kSaveKey), "{\"Money\":7}");
        // Mended in the store: the next launch reads it without a word.
        _log.Clear();
        Settings::Load();
        EXPECT_EQ(Settings::Current(), c.expected);
        EXPECT_TRUE(_log.Entries().empty()) << _log.Text();
    }
}

}  // namespace
}  // namespace ww::test
