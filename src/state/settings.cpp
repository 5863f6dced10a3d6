/*
 * Turns the settings into a versioned JSON text and back, checking the values on the way in. Load
 * and Save move that text between the key-value store and the one record that Current returns.
 * FromJson starts from the defaults and replaces only what passes its check, so one bad value does
 * not cost the others. What it refused comes back as a single string; if that is not empty, Load
 * keeps a copy of the stored text before it writes the mended record over it.
 */
#include "state/settings.h"

#include <nlohmann/json.hpp>

#include <iterator>

#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "state/save_manager.h"

namespace {

using Json = nlohmann::json;

// Reads one member into `value` if it is there and acceptable; notes it otherwise.
template <class T, class Check>
void ReadMember(const Json& json, const char* name, T& value, Check acceptable, const char* expected,
                std::vector<std::string>& problems) {
    // A missing member is not a problem: `value` keeps its default and nothing is noted.
    const auto found = json.find(name);
    if (found == json.end()) {
        return;
    }
    // The field's type picks the branch at compile time. For a bool the type test is enough, and
    // `acceptable` is not called.
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) {
            value = found->get<bool>();
            return;
        }
    } else if constexpr (std::is_same_v<T, int>) {
        // The range is checked as long long, before the cast: a windowWidth of 5000000000 is
        // refused instead of being cut down to some int. A stored 800.0 is refused too, since the
        // library reads it as a floating-point number.
        if (found->is_number_integer() && acceptable(found->get<long long>())) {
            value = static_cast<int>(found->get<long long>());
            return;
        }
    } else {
        // Whole numbers pass as well, so a volume stored as 1 is accepted.
        if (found->is_number() && acceptable(found->get<double>())) {
            value = static_cast<T>(found->get<double>());
            return;
        }
    }
    // Reached only by a refusal, as accepted values have returned. A soundVolume of 1.5 gives
    // "soundVolume is 1.5, not a volume from 0 to 1".
    problems.push_back(std::string(name) + " is " + found->dump() + ", not " + expected);
}

// NextGraphicsChoice steps in this order and falls back to the first entry. The message in
// FromJson spells the names out again, so a change here needs one there.
constexpr const char* kGraphicsChoices[] = {"auto", "high", "medium", "low"};

// An empty list gives an empty text, which Load takes to mean that nothing was refused.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

}  // namespace

std::string GameSettings::ToJson() const {
    // The version must be written, because FromJson turns away a text without it before it looks
    // at other members. A new field needs an entry here and a read there.
    const Json json = {{"version", kVersion},
                       {"soundVolume", soundVolume},
                       {"effectsVolume", effectsVolume},
                       {"fullscreen", fullscreen},
                       {"windowWidth", windowWidth},
                       {"windowHeight", windowHeight},
                       {"graphics", graphics},
                       {"interstitialQuietSeconds", interstitialQuietSeconds},
                       {"interstitialGapSeconds", interstitialGapSeconds},
                       {"playSeconds", playSeconds},
                       {"lastInterstitialAt", lastInterstitialAt}};
    return json.dump();
}

bool GameSettings::IsGraphicsChoice(std::string_view name) {
    for (const char* choice : kGraphicsChoices) {
        if (name == choice) {
            return true;
        }
    }
    return false;
}

std::string GameSettings::NextGraphicsChoice(std::string_view name) {
    constexpr std::size_t count = std::size(kGraphicsChoices);
    for (std::size_t i = 0; i < count; ++i) {
        if (name == kGraphicsChoices[i]) {
            // The remainder wraps round the end: "low" at index 3 gives (3 + 1) % 4 = 0, which is
            // "auto".
            return kGraphicsChoices[(i + 1) % count];
        }
    }
    return kGraphicsChoices[0];
}

GameSettings GameSettings::FromJson(std::string_view text, std::string& problem) {
    problem.clear();
    GameSettings settings;
    // The last argument turns exceptions off: a broken text comes back as a discarded value,
    // tested next.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        problem = "it is not JSON";
        return settings;
    }
    // Must precede the lookup below: [] on a const object needs the member to exist.
    if (!json.is_object() || !json.contains("version")) {
        problem = "it is not a settings record";
        return settings;
    }
    // Another version gives the defaults as a whole; none of its members is tried.
    if (json["version"] != kVersion) {
        problem = "it is of version " + json["version"].dump() + ", not " + std::to_string(kVersion);
        return settings;
    }
    std::vector<std::string> problems;
    const auto volume = [](double v) { return v >= 0.0 && v <= 1.0; };
    const auto width = [](long long v) { return v >= kMinWindowWidth && v <= kMaxWindowSide; };
    const auto height = [](long long v) { return v >= kMinWindowHeight && v <= kMaxWindowSide; };
    const auto any = [](auto) { return true; };
    ReadMember(json, "soundVolume", settings.soundVolume, volume, "a volume from 0 to 1", problems);
    ReadMember(json, "effectsVolume", settings.effectsVolume, volume, "a volume from 0 to 1", problems);
    ReadMember(json, "fullscreen", settings.fullscreen, any, "true or false", problems);
    ReadMember(json, "windowWidth", settings.windowWidth, width, "a whole number from 640 to 16384",
               problems);
    ReadMember(json, "windowHeight", settings.windowHeight, height, "a whole number from 360 to 16384",
               problems);
    if (const auto found = json.find("graphics"); found != json.end()) {
        // The type test comes first because get<std::string> throws on a value that is not a
        // string.
        if (found->is_string() && IsGraphicsChoice(found->get<std::string>())) {
            settings.graphics = found->get<std::string>();
        } else {
            problems.push_back("graphics is " + found->dump() + ", not auto, high, medium or low");
        }
    }
    const auto pacing = [](double v) { return v >= 0.0 && v <= kMaxPacingSeconds; };
    const auto played = [](double v) { return v >= 0.0 && v <= kMaxPlaySeconds; };
    // Reaches down to -1, the mark for none, which the range of `played` would refuse.
    const auto playedOrNone = [](double v) { return v >= -1.0 && v <= kMaxPlaySeconds; };
    ReadMember(json, "interstitialQuietSeconds", settings.interstitialQuietSeconds, pacing,
               "seconds from 0 to 86400", problems);
    ReadMember(json, "interstitialGapSeconds", settings.interstitialGapSeconds, pacing,
               "seconds from 0 to 86400", problems);
    ReadMember(json, "playSeconds", settings.playSeconds, played, "seconds from 0 to 1e9", problems);
    ReadMember(json, "lastInterstitialAt", settings.lastInterstitialAt, playedOrNone,
               "seconds from 0 to 1e9, or -1 for none", problems);
    problem = Joined(problems);
    return settings;
}

GameSettings& Settings::Current() {
    static GameSettings settings;
    return settings;
}

// Neither Load nor Save raises this event, so listeners hear of a change only if the code that
// makes it raises the event.
ww::Event<>& Settings::OnChanged() {
    static ww::Event<> event;
    return event;
}

void Settings::Load() {
    // The defaults go in first, so a missing store or entry still leaves a complete record.
    Current() = GameSettings();
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    const std::optional<std::string> stored = store ? store->Get(kKey) : std::nullopt;
    if (!stored) {
        return;
    }
    std::string problem;
    Current() = GameSettings::FromJson(*stored, problem);
    if (problem.empty()) {
        return;
    }
    // Settings are small, but they are the player's: keep what was there before mending it.
    const std::string kept = SaveManager::KeepCopy(std::string(kKey) + ".damaged", *stored);
    // An empty key from KeepCopy skips the write, so the stored text is replaced only once a copy
    // exists. Without this write each launch would meet the same problem and keep one more copy.
    const bool mended = !kept.empty() && store->Set(kKey, Current().ToJson());
    ww::Log::Error("Settings cannot be used as stored (" + problem + "); the defaults stand in" +
                   (kept.empty() ? std::string() : "; the stored text is kept under \"" + kept + "\"") +
                   (mended ? "" : "; the stored text was left as it is"));
}

bool Settings::Save() {
    ww::KeyValueStore* store = ww::KeyValueStore::Prefs();
    // A failure does not undo anything in memory: Current keeps its values for the rest of the
    // run.
    if (!store || !store->Set(kKey, Current().ToJson())) {
        ww::Log::Error("The settings could not be saved");
        return false;
    }
    return true;
}
