/*
 * Plays an advertising and analytics service locally: it draws its own banner and cards and writes
 * events to a log. Install starts it, then FrameTick drives what takes time: the start-up
 * countdown, saving play time, simulated loads, postponed failures and the open card. A show call
 * passes the readiness test, rolls for failure and opens a card, which holds the game until
 * CloseCard runs or its objects disappear. _card and _pendingFailure together keep it to one
 * advertisement at a time. Start must come first, since both slots count as not ready before it.
 */
#include "platform/publishing/offline_publisher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/app/app_notices.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::publishing {

namespace {

// How interstitials are paced, for the start-up line: "advertisements ready"
// alone reads as an interstitial at any moment.
std::string PacingNote(const OfflineSettings& settings) {
    if (settings.readiness == AdsReadiness::never) {
        return "";
    }
    const InterstitialCaps& caps = settings.caps;
    if (!caps.on) {
        return ", interstitials not paced";
    }
    const auto minutes = [](double seconds) {
        const double value = seconds / 60.0;
        char text[32];
        // %g drops trailing zeros, so 60 seconds reads "1 minute" and 90 seconds reads "1.5
        // minutes".
        std::snprintf(text, sizeof text, "%g minute%s", value, value == 1.0 ? "" : "s");
        return std::string(text);
    };
    std::string note = ", interstitials paced: ";
    if (caps.quietSeconds > 0.0) {
        note += "none in the first " + minutes(caps.quietSeconds) + " of play, then ";
    }
    return note + "at most one in " + minutes(caps.gapSeconds);
}

using nlohmann::json;

// Random readiness: how long a load takes and how often it or a show fails.
constexpr float kLoadSecondsMin = 1.0f;
constexpr float kLoadSecondsMax = 4.0f;
// Rolled at the end of each load attempt, so a load needs 1 / 0.75, about 1.33, attempts on
// average.
constexpr float kLoadFailChance = 0.25f;
constexpr float kRetrySecondsMin = 3.0f;
constexpr float kRetrySecondsMax = 8.0f;
constexpr float kShowFailChance = 0.1f;

const Color kShieldColor{0.04f, 0.05f, 0.09f, 0.6f};
const Color kCardColor{0.97f, 0.96f, 0.92f, 1.0f};
const Color kInkColor{0.11f, 0.13f, 0.22f, 1.0f};
const Color kRewardedAccent{1.0f, 0.62f, 0.1f, 1.0f};
const Color kInterstitialAccent{0.18f, 0.5f, 0.93f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

json Named(const NamedValue& value) {
    return json{{"name", value.name}, {"value", value.value}};
}

// The result is used both as the format in AdInfo and as the prefix of log event names such as
// rewarded_closed, so changing a string renames events in the log.
const char* FormatName(AdCard card) {
    switch (card) {
        case AdCard::interstitial:
            return "interstitial";
        case AdCard::rewarded:
            return "rewarded";
        case AdCard::none:
            break;
    }
    return "";
}

// --- small builders for the cards' HUD objects

ui::Widget* Place(Object& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* widget = object.AddComponent<ui::Widget>();
    widget->SetAnchors(anchorMin, anchorMax);
    widget->SetPivot(pivot);
    widget->SetAnchoredPosition(position);
    widget->SetSize(size);
    return widget;
}

Object& Child(World& world, Object& parent, const std::string& name) {
    return *world.CreateObject(name, &parent);
}

ui::Label* AddLabel(World& world, Object& parent, const std::string& name, const std::string& text,
                    float fontSize, const Color& color, Vec2 position, Vec2 size) {
    Object& object = Child(world, parent, name);
    Place(object, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
    auto* label = object.AddComponent<ui::Label>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    return label;
}

// The root is kept across scenes, so a scene change does not take a banner or an open card away.
Object& MakeScreenCanvas(World& world, const std::string& name, int sortOrder) {
    Object* root = world.CreateObject(name);
    world.KeepAcrossScenes(root);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetSortOrder(sortOrder);
    canvas->SetFullScreen(true);
    return *root;
}

// The card's size in canvas units, and the margin it keeps to every edge.
const Vec2 kCardSize{1100.0f, 700.0f};
constexpr float kCardMargin = 40.0f;

// How much a card must shrink to keep its margins on this screen, in either
// orientation: a screen canvas lays its reference resolution along the screen's
// long side (a portrait phone is 1080 units across), as the HUD's layout does.
float CardFit(const ui::Canvas& canvas, Vec2 screen) {
    // Example with a 1920 x 1080 reference on a 1080 x 1920 screen: the reference is turned to
    // 1080 x 1920, the screen measures 1080 x 1920 units, the margins leave 1000 x 1840, and the
    // fit is min(1000 / 1100, 1840 / 700), about 0.91.
    const Vec2 reference = canvas.ReferenceResolution();
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        return 1.0f;
    }
    const bool turned = (screen.x < screen.y) != (reference.x < reference.y);
    const Vec2 laid = turned ? Vec2(reference.y, reference.x) : reference;
    // The smaller ratio lets the whole reference fit; the other axis then has units to spare. A
    // 1440 x 1080 screen with a 1920 x 1080 reference gives a ratio of 0.75 and 1920 x 1440 units.
    const Vec2 units = screen / std::min(screen.x / laid.x, screen.y / laid.y);
    const Vec2 room = units - Vec2(2.0f * kCardMargin);
    // The upper limit keeps a card from growing on roomy screens, and the lower one keeps the
    // scale positive when the margins leave no room.
    return std::clamp(std::min(room.x / kCardSize.x, room.y / kCardSize.y), 0.1f, 1.0f);
}

}  // namespace

OfflinePublisher::OfflinePublisher(World& world) : _world(world) {}

OfflinePublisher::~OfflinePublisher() {
    ClearInstance(this);
}

// Calling this again returns the same world's publisher, but Start ignores the new settings once
// it has run.
OfflinePublisher& OfflinePublisher::Install(World& world, const OfflineSettings& settings) {
    OfflinePublisher& publisher = world.System<OfflinePublisher>();
    publisher.Start(settings);
    return publisher;
}

void OfflinePublisher::Start(const OfflineSettings& settings) {
    if (_started) {
        return;
    }
    _started = true;
    _settings = settings;
    _played = settings.played;
    // The record handed in counts as already kept, so KeepPlayRecord stays quiet until something
    // differs from it.
    _kept = settings.played;
    _timeAtStart = _world.GetTime().time;
    // Whole minutes are counted over the total, not per launch: with 150 seconds handed in this is
    // 2, and the next save comes at 180 seconds, after 30 more seconds of play.
    _keptMinutes = static_cast<long long>(_played.playSeconds / 60.0);
    _log.Open(settings.analyticsFile);
    // The play time is handed back when the game may be about to go.
    _onPause = AppNotices::OnPause().Subscribe([this](bool paused) {
        if (paused) {
            KeepPlayRecord();
        }
    });
    _onQuit = AppNotices::OnQuit().Subscribe([this] { KeepPlayRecord(); });
    BeginLoad(_interstitial);
    BeginLoad(_rewarded);
    // A negative count is treated as zero, which makes the publisher the instance at once;
    // otherwise FrameTick counts the frames down and does it then.
    _framesToStartUp = std::max(0, settings.startUpFrames);
    if (_framesToStartUp == 0) {
        SetInstance(this);
    }
    Log::Info(std::string("Publishing service: offline, advertisements ") + EnumName(settings.readiness) +
              PacingNote(settings));
}

// ------------------------------------------------------------------ play time

double OfflinePublisher::PlaySeconds() const {
    // The stored playSeconds stays as handed in and the world time since Start is added on each
    // call, so nothing is counted twice. With 300 seconds handed in and a start at time 2, time 62
    // gives 360.
    return _played.playSeconds + (_world.GetTime().time - _timeAtStart);
}

PlayRecord OfflinePublisher::Played() const {
    return PlayRecord{PlaySeconds(), _played.lastInterstitialAt};
}

// Only when it changed: a launch that played nothing writes nothing.
void OfflinePublisher::KeepPlayRecord() {
    const PlayRecord played = Played();
    // The last record handed over is remembered in _kept, so a pause followed by a quit with no
    // play between them saves once. Without a callback in the settings nothing is kept.
    if (!_started || !_settings.keepPlayRecord || played == _kept) {
        return;
    }
    _kept = played;
    _settings.keepPlayRecord(played);
}

// Once a minute of play, so that a game that is killed loses little of it.
void OfflinePublisher::KeepEachMinute() {
    const auto minutes = static_cast<long long>(PlaySeconds() / 60.0);
    // Storing the current minute rather than adding one means that a jump over several minutes
    // leads to a single save.
    if (minutes > _keptMinutes) {
        _keptMinutes = minutes;
        KeepPlayRecord();
    }
}

// ------------------------------------------------------------------ readiness

void OfflinePublisher::BeginLoad(Slot& slot) {
    // Also marks the slot as used up. With the fixed readiness settings no timer is needed,
    // because SlotReady does not look at the loaded flag then.
    slot.loaded = false;
    if (_settings.readiness != AdsReadiness::random) {
        return;
    }
    // Unscaled time, so that a changed time scale does not alter how long a load takes.
    slot.loadDoneAt = _world.GetTime().unscaledTime + Random::Range(kLoadSecondsMin, kLoadSecondsMax);
}

void OfflinePublisher::AdvanceLoad(Slot& slot, const char* format) {
    if (_settings.readiness != AdsReadiness::random || slot.loaded ||
        _world.GetTime().unscaledTime < slot.loadDoneAt) {
        return;
    }
    // A failed attempt stays unloaded and sets a new deadline 3 to 8 seconds ahead, where the
    // chance is rolled again.
    if (Random::Value() < kLoadFailChance) {
        slot.loadDoneAt = _world.GetTime().unscaledTime + Random::Range(kRetrySecondsMin, kRetrySecondsMax);
        _log.Write("ad_load_failed", json{{"format", format}});
        return;
    }
    slot.loaded = true;
}

bool OfflinePublisher::SlotReady(const Slot& slot) const {
    if (!_started || _card != AdCard::none || _pendingFailure != AdCard::none) {
        return false;  // one advertisement at a time
    }
    switch (_settings.readiness) {
        case AdsReadiness::ready:
            return true;
        case AdsReadiness::never:
            return false;
        case AdsReadiness::random:
            return slot.loaded;
    }
    return false;
}

// Returns null when an interstitial may be shown, otherwise a short reason for the log. Slot state
// is tested before pacing, so an advertisement that is both unloaded and too early is reported as
// not_loaded.
const char* OfflinePublisher::InterstitialRefusal() const {
    if (!SlotReady(_interstitial)) {
        // Finds out which condition made SlotReady say no, in the same order as its tests; a new
        // condition there needs a matching reason here.
        if (!_started) {
            return "not_started";
        }
        if (_card != AdCard::none || _pendingFailure != AdCard::none) {
            return "card_on_screen";
        }
        return _settings.readiness == AdsReadiness::never ? "none" : "not_loaded";
    }
    if (!_settings.caps.on) {
        return nullptr;
    }
    const double played = PlaySeconds();
    // PlaySeconds includes earlier launches, so the quiet time is served once per play record and
    // not at each start.
    if (played < _settings.caps.quietSeconds) {
        return "first_minutes";
    }
    // A negative lastInterstitialAt means that none has been shown yet, so no gap applies. With a
    // last show at 300 and a gap of 120, a request at 419 is refused and one at 420 passes.
    if (_played.lastInterstitialAt >= 0.0 &&
        played - _played.lastInterstitialAt < _settings.caps.gapSeconds) {
        return "too_soon";
    }
    return nullptr;
}

// Each call writes an ad_request line, whatever the answer, so asking once per frame would fill
// the log.
bool OfflinePublisher::IsInterstitialReady() const {
    const char* refusal = InterstitialRefusal();
    json fields{{"format", "interstitial"}, {"ready", refusal == nullptr}};
    if (refusal) {
        fields["reason"] = refusal;
    }
    _log.Write("ad_request", fields);
    return refusal == nullptr;
}

bool OfflinePublisher::IsRewardedReady() const {
    return SlotReady(_rewarded);
}

bool OfflinePublisher::ShowFails() {
    // The readiness test comes first, so the fixed settings draw no random number here and leave
    // the sequence alone.
    return _settings.readiness == AdsReadiness::random && Random::Value() < kShowFailChance;
}

// ------------------------------------------------------------------ showing

void OfflinePublisher::ShowBanner() {
    // A banner that is still there is left as it is, so repeated calls do not stack banners.
    if (_banner.Get() || _settings.readiness == AdsReadiness::never) {
        return;
    }
    Object& root = MakeScreenCanvas(_world, "Ad Banner", kBannerSortOrder);
    Object& strip = Child(_world, root, "Strip");
    Place(strip, Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f),
          Vec2(0.0f, 1080.0f * kBannerShare));
    auto* panel = strip.AddComponent<ui::Panel>();
    panel->SetColor(kInkColor);
    panel->SetCornerRadius(0.0f);
    Object& text = Child(_world, strip, "Text");
    Place(text, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    auto* label = text.AddComponent<ui::Label>();
    label->SetText("AD   Wrenchworks - fix more cars, grow your garage!");
    label->SetFontSize(38.0f);
    label->SetColor(kWhite);
    _banner.Reset(&root);
    // The share reserved is the same one that sets the strip's height, so the two must change
    // together.
    _world.System<ui::UiSystem>().SetReservedBottom(kBannerShare);
    _log.Write("banner_shown", json::object());
}

void OfflinePublisher::ShowInterstitial() {
    // Tested again here, so a caller that did not ask first still keeps to the pacing.
    // IsInterstitialReady is not used because it would log another request.
    if (InterstitialRefusal()) {
        return;
    }
    // The current advertisement is spent whether or not the show succeeds, and the next one loads
    // while the card is up.
    BeginLoad(_interstitial);
    if (ShowFails()) {
        // The failure is raised by the next FrameTick, so listeners are not called from inside the
        // show call. Until then both slots report not ready.
        _pendingFailure = AdCard::interstitial;
        _pendingFailurePlacement.clear();
        return;
    }
    OpenCard(AdCard::interstitial, "", "");
    // Set after the failure roll, so a failed show does not start the gap. It is saved at once, so
    // the gap also holds over a restart.
    _played.lastInterstitialAt = PlaySeconds();
    KeepPlayRecord();
    OnInterstitialDisplayed.Raise(kInterstitialUnitId, Info(AdCard::interstitial, ""));
}

// A call while not ready returns without an event or a log line; callers that wait for an outcome
// must test IsRewardedReady first.
void OfflinePublisher::ShowRewarded(const NamedValue& placement, const std::string& reward) {
    if (!IsRewardedReady()) {
        return;
    }
    // Logged before the failure roll, so failed shows have a rewarded_show line too.
    _log.Write("rewarded_show", json{{"placement", Named(placement)}});
    BeginLoad(_rewarded);
    if (ShowFails()) {
        _pendingFailure = AdCard::rewarded;
        _pendingFailurePlacement = placement.name;
        return;
    }
    OpenCard(AdCard::rewarded, placement.name, reward);
}

AdInfo OfflinePublisher::Info(AdCard card, const std::string& placement) const {
    return AdInfo{FormatName(card), placement, _cardSeconds};
}

void OfflinePublisher::RaiseFailure(AdCard card, const std::string& placement) {
    _log.Write(std::string(FormatName(card)) + "_failed", json{{"placement", placement}});
    if (card == AdCard::interstitial) {
        OnInterstitialFailed.Raise(kInterstitialUnitId, Info(card, placement));
    } else {
        OnRewardedFailed.Raise(kRewardedUnitId, Info(card, placement));
    }
}

// ------------------------------------------------------------------ the card

float OfflinePublisher::CloseAfter() const {
    return _card == AdCard::rewarded ? kRewardedSeconds : kInterstitialCloseAfter;
}

void OfflinePublisher::OpenCard(AdCard card, const std::string& placement, const std::string& reward) {
    // These must be set before BuildCard, whose closing AdvanceCard call reads them to choose the
    // countdown's length and wording.
    _card = card;
    _cardPlacement = placement;
    _cardSeconds = 0.0f;
    BuildCard(card, reward);
    // This hold is released once, either by CloseCard or by FrameTick when the card's objects are
    // gone.
    Pause();
    _log.Write(std::string(FormatName(card)) + "_shown",
               placement.empty() ? json::object() : json{{"placement", placement}});
}

// The card speaks to the player: the reward in the game's words, never the
// placement's name (that is for the reports).
void OfflinePublisher::BuildCard(AdCard card, const std::string& reward) {
    const bool rewarded = card == AdCard::rewarded;
    const Color accent = rewarded ? kRewardedAccent : kInterstitialAccent;
    Object& root = MakeScreenCanvas(_world, rewarded ? "Rewarded Video" : "Interstitial", kCardSortOrder);

    // The shield takes every tap that misses the close button.
    Object& shield = Child(_world, root, "Shield");
    Place(shield, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    shield.AddComponent<ui::Image>()->SetColor(kShieldColor);

    Object& body = Child(_world, root, "Card");
    Place(body, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kCardSize);
    // FitCard scales this body and not the root, so the shield keeps covering the whole screen on
    // small displays.
    _cardBody.Reset(&body);
    auto* panel = body.AddComponent<ui::Panel>();
    panel->SetColor(kCardColor);
    panel->SetCornerRadius(40.0f);
    panel->SetOutline(6.0f, accent);

    Object& header = Child(_world, body, "Header");
    Place(header, Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(0.0f, 130.0f));
    auto* headerPanel = header.AddComponent<ui::Panel>();
    headerPanel->SetColor(accent);
    headerPanel->SetCornerRadius(40.0f);
    // Square lower corners, where the header meets the card's body.
    Object& headerBase = Child(_world, header, "Base");
    Place(headerBase, Vec2(0.0f), Vec2(1.0f, 0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    headerBase.AddComponent<ui::Image>()->SetColor(accent);
    AddLabel(_world, header, "Title", rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", 70.0f, kWhite,
             Vec2(0.0f), Vec2(1000.0f, 110.0f))
        ->SetOutline(5.0f, kInkColor);

    Object& icon = Child(_world, body, "Icon");
    Place(icon, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 105.0f), Vec2(230.0f));
    icon.AddComponent<ui::Image>()->SetSprite(rewarded ? "money" : "wheel");

    if (rewarded && !reward.empty()) {
        AddLabel(_world, body, "Message", "Watch to the end to get", 40.0f, kInkColor, Vec2(0.0f, -35.0f),
                 Vec2(1000.0f, 50.0f));
        AddLabel(_world, body, "Reward", reward, 58.0f, kWhite, Vec2(0.0f, -100.0f), Vec2(1000.0f, 66.0f))
            ->SetOutline(5.0f, kInkColor);
    } else {
        AddLabel(_world, body, "Message",
                 rewarded ? "Watch to the end for your reward" : "Wrenchworks garages - open all day", 46.0f,
                 kInkColor, Vec2(0.0f, -70.0f), Vec2(1000.0f, 60.0f));
    }

    Object& bar = Child(_world, body, "Progress");
    Place(bar, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 150.0f), Vec2(900.0f, 36.0f));
    auto* progress = bar.AddComponent<ui::Scrollbar>();
    // The bar serves as a progress display: its value stays at 0 while AdvanceCard grows its size
    // from 0 to 1. It is no raycast target, so taps do not move it.
    progress->SetColor(Color(0.8f, 0.8f, 0.78f, 1.0f));
    progress->SetValue(0.0f);
    progress->SetSize(0.0f);
    progress->SetRaycastTarget(false);
    _progress.Reset(progress);

    _countdown.Reset(
        AddLabel(_world, body, "Countdown", "", 48.0f, kInkColor, Vec2(0.0f, -270.0f), Vec2(700.0f, 60.0f)));

    // Hidden until the card may be closed.
    Object& close = Child(_world, body, "Close");
    Place(close, Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f),
          Vec2(420.0f, 110.0f));
    auto* closePanel = close.AddComponent<ui::Panel>();
    closePanel->SetColor(accent);
    closePanel->SetCornerRadius(30.0f);
    closePanel->SetOutline(5.0f, kInkColor);
    // The subscription is kept in a member, and the next card's subscription replaces it.
    _closeClick = close.AddComponent<ui::Button>()->OnClick.Subscribe([this] { CloseCard_BtnClick(); });
    AddLabel(_world, close, "Text", rewarded ? "GET REWARD" : "CLOSE", 54.0f, kWhite, Vec2(0.0f),
             Vec2(400.0f, 90.0f))
        ->SetOutline(5.0f, kInkColor);
    close.SetActive(false);
    _closeButton.Reset(&close);
    _cardRoot.Reset(&root);
    // A pass of zero seconds sets the scale and the countdown text, so the card is complete before
    // its first frame.
    AdvanceCard(0.0f);
}

// Run on each advance, so a card follows a turned or resized screen while it is open. The scale is
// written only when it differs.
void OfflinePublisher::FitCard() {
    Object* root = _cardRoot.Get();
    Object* body = _cardBody.Get();
    const ui::Canvas* canvas = root ? root->GetComponent<ui::Canvas>() : nullptr;
    if (!body || !canvas) {
        return;
    }
    const float fit = CardFit(*canvas, _world.System<ui::UiSystem>().ScreenSize());
    if (body->LocalScale() != Vec3(fit, fit, 1.0f)) {
        body->SetLocalScale(Vec3(fit, fit, 1.0f));
    }
}

void OfflinePublisher::AdvanceCard(float seconds) {
    FitCard();
    _cardSeconds += seconds;
    const float closeAfter = CloseAfter();
    // Clamped at zero, so exactly zero means the card may be closed, however far the time has run
    // over.
    const float left = std::max(0.0f, closeAfter - _cardSeconds);
    if (ui::Scrollbar* bar = _progress.Get()) {
        bar->SetSize(std::min(1.0f, _cardSeconds / closeAfter));
    }
    const bool closeable = left <= 0.0f;
    if (ui::Label* label = _countdown.Get()) {
        // Rounded up, so 2.3 seconds left reads 3 and the count does not show 0 before the card
        // can be closed.
        const int whole = static_cast<int>(std::ceil(left));
        if (_card == AdCard::rewarded) {
            label->SetText(closeable ? "Reward earned!" : "Reward in " + std::to_string(whole));
        } else {
            label->SetText(closeable ? "" : "Close in " + std::to_string(whole));
        }
    }
    if (Object* close = _closeButton.Get(); close && closeable && !close->ActiveSelf()) {
        close->SetActive(true);
    }
    // Must stay the last step: CloseCard destroys the card and clears the handles used above.
    if (closeable && _settings.closeByItself && _cardSeconds >= closeAfter + kSelfCloseDelay) {
        CloseCard();
    }
}

// Gives null until the countdown has ended, as the button's object is inactive before that.
ui::Button* OfflinePublisher::CloseButton() const {
    Object* close = _closeButton.Get();
    return close && close->ActiveInHierarchy() ? close->GetComponent<ui::Button>() : nullptr;
}

void OfflinePublisher::CloseCard_BtnClick() {
    // The time is tested again, so a click that arrives early cannot close a rewarded card and
    // raise its closing event ahead of time.
    if (_card != AdCard::none && _cardSeconds >= CloseAfter()) {
        CloseCard();
    }
}

void OfflinePublisher::CloseCard() {
    // Copied first, because the members are cleared below while the log line and the event still
    // need them.
    const AdCard card = _card;
    const std::string placement = _cardPlacement;
    const AdInfo info = Info(card, placement);
    _card = AdCard::none;
    _cardPlacement.clear();
    if (Object* root = _cardRoot.Get()) {
        _world.Destroy(root);
    }
    _cardRoot.Reset();
    _closeButton.Reset();
    _countdown.Reset();
    _progress.Reset();
    // The game runs again and _card is none before the event is raised, so a listener may ask for
    // another advertisement straight away.
    Resume();
    _log.Write(
        std::string(FormatName(card)) + "_closed",
        json{{"placement", placement}, {"seconds", std::round(info.watchedSeconds * 1000.0) / 1000.0}});
    // Closing an interstitial raises no event here; its listeners heard from it when it was
    // displayed.
    if (card == AdCard::rewarded) {
        OnRewardedAdClosed.Raise(kRewardedUnitId, info);
    }
}

// A hold rather than the time scale: the pause menu may open and close over a
// card (Esc, or the window losing focus) and sets and restores the scale itself.
// No pause notice either: on the desktop that is the window's, and it opens the menu.
void OfflinePublisher::Pause() {
    // A count, so other holders of the pause are not disturbed: with two holds, one Resume leaves
    // one and the game stays held.
    _world.GetTime().pauseHolds += 1;
}

void OfflinePublisher::Resume() {
    TimeState& time = _world.GetTime();
    time.pauseHolds = std::max(0, time.pauseHolds - 1);
}

// ------------------------------------------------------------------ each frame

void OfflinePublisher::FrameTick(float /*deltaTime*/) {
    if (!_started) {
        return;
    }
    // The first test stops the countdown at zero, so the instance is set once and the counter does
    // not run below zero.
    if (_framesToStartUp > 0 && --_framesToStartUp == 0) {
        SetInstance(this);
    }
    KeepEachMinute();
    AdvanceLoad(_interstitial, "interstitial");
    AdvanceLoad(_rewarded, "rewarded");
    if (_pendingFailure != AdCard::none) {
        const AdCard card = _pendingFailure;
        // Cleared before the event is raised; otherwise a listener that tries another show would
        // find its slot still blocked.
        _pendingFailure = AdCard::none;
        RaiseFailure(card, _pendingFailurePlacement);
    }
    if (_card != AdCard::none) {
        // Only the bookkeeping is undone here, since the objects are already gone. The hold must
        // be released, or the game would stay paused.
        if (!_cardRoot.Get()) {
            // Taken away by someone else: over, without a reward.
            const AdCard card = _card;
            const std::string placement = _cardPlacement;
            _card = AdCard::none;
            Resume();
            RaiseFailure(card, placement);
            return;
        }
        // Unscaled time, because the card's own hold stops the game while the countdown has to go
        // on.
        AdvanceCard(_world.GetTime().unscaledDeltaTime);
    }
}

// ------------------------------------------------------------------ analytics

void OfflinePublisher::LevelStart(const std::string& levelId, bool measureFps, const std::string& skin,
                                  const std::string& gameType) {
    // This and the reports below just write one log line and test no state. Before Start has
    // opened the file they reach the debug log alone.
    _log.Write("level_start",
               json{{"level", levelId}, {"measureFps", measureFps}, {"skin", skin}, {"gameType", gameType}});
}

void OfflinePublisher::LevelFinished(const std::string& levelId, const NamedValue& result,
                                     const std::string& reason, const std::string& enemy,
                                     const std::string& gameType) {
    _log.Write("level_finished", json{{"level", levelId},
                                      {"result", Named(result)},
                                      {"reason", reason},
                                      {"enemy", enemy},
                                      {"gameType", gameType}});
}

void OfflinePublisher::AdOffer(const NamedValue& placement) {
    _log.Write("ad_offer", json{{"placement", Named(placement)}});
}

void OfflinePublisher::Unlock(const std::string& contentId, const NamedValue& condition) {
    _log.Write("unlock", json{{"contentId", contentId}, {"condition", Named(condition)}});
}

}  // namespace ww::publishing
