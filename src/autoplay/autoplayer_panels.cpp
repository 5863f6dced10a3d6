// The autoplayer answers the panels on the screen before anything else (the
// joystick is off while one is up), one rule per panel, and taps the HUD's
// buttons: the bonuses on offer and the drop button for items nobody needs.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ads/ads_bonuses.h"
#include "autoplay/autoplayer.h"
#include "autoplay/autoplayer_reading.h"
#include "payments/passive_boxing.h"
#include "payments/passive_income.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"
#include "platform/publishing/publisher.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "progression/office_panels.h"
#include "progression/secretaring.h"
#include "progression/secretary.h"
#include "service/car_boxing.h"

namespace autoplay {
namespace {

constexpr double kTapPause = 0.4;            // game seconds between two taps: the HUD answers first
constexpr int kVideoTaps = 3;                // video taps that bring nothing up before the plain choice
constexpr int kMostScrollsPerVisit = 8;      // drags of an office list before the bot gives up on a row
constexpr double kOfficeRestSeconds = 20.0;  // the desks are left alone this long after the office closes

}  // namespace

// ------------------------------------------------------------------ tapping

bool Autoplayer::TapOnce(const ww::ui::Button* button) {
    if (!button || _world.GetTime().time < _tapReadyAt || !_finger.CanTap(*button)) {
        return false;
    }
    _finger.Tap(*button);
    _tapReadyAt = _world.GetTime().time + kTapPause;
    return true;
}

// A video first, as a player after the bigger reward would. When a few video
// taps brought no video up (none was ready, or it failed to show) and the panel
// is still there, the plain choice: tapping a dead video button again and again
// would hold the bot in the panel for good. A tap can miss while the panel is
// still coming up, so one miss is not taken for a dead button.
void Autoplayer::TapVideoElsePlain(const ww::ui::Button* video, const ww::ui::Button* plain) {
    const ww::publishing::Publisher* service = ww::publishing::Publisher::Instance();
    if (service && service->AdOnScreen()) {
        _videoTaps = 0;  // the video came up
        return;
    }
    if (_videoTaps < kVideoTaps && TapOnce(video)) {
        ++_videoTaps;
        return;
    }
    TapOnce(plain);
}

// ------------------------------------------------------------------ the panels

// A panel on the screen is answered before anything else: the joystick is off
// while one is up. True while one is up.
bool Autoplayer::HandlePanels() {
    if (ClaimMoneyWhileAway() || OpenSuitcase() || TakeBonusOffer() || UpgradePassiveBox() ||
        ShopInOffice()) {
        return true;
    }
    _officeStep = 0;
    _officeScrolls = 0;
    return false;
}

// Money for the time away: doubled by a video when one is offered.
bool Autoplayer::ClaimMoneyWhileAway() {
    for (PassiveIncome* income : _index.All<PassiveIncome>()) {
        const ww::Object* panel = income->GetObject().Find("Panel");
        if (Shown(panel)) {
            _doing = "claiming the money earned while away";
            TapVideoElsePlain(ButtonAt(panel, "Card/AdClaim"), ButtonAt(panel, "Card/Claim"));
            return true;
        }
    }
    return false;
}

// A suitcase: ten times its money by a video, else what it holds.
bool Autoplayer::OpenSuitcase() {
    UIController* hud = UIController::Instance();
    SuitcasePanel* suitcase = hud ? hud->GetSuitcasePanel() : nullptr;
    if (!suitcase || !Shown(&suitcase->GetObject())) {
        return false;
    }
    _doing = "opening a suitcase";
    const ww::Object* panel = &suitcase->GetObject();
    TapVideoElsePlain(ButtonAt(panel, "Window/Video"), ButtonAt(panel, "Window/Take"));
    return true;
}

// A bonus offer: watch the video.
bool Autoplayer::TakeBonusOffer() {
    for (AdsBonuses* bonuses : _index.All<AdsBonuses>()) {
        if (Shown(bonuses->Panel())) {
            _doing = "taking a bonus";
            TapVideoElsePlain(bonuses->AdsButton(), bonuses->CloseButton());
            return true;
        }
    }
    return false;
}

// A passive box's upgrade: bought when the money is there, else closed.
bool Autoplayer::UpgradePassiveBox() {
    PassiveBoxing* boxing = PassiveBoxing::Instance();
    if (!boxing || !Shown(boxing->Panel())) {
        return false;
    }
    _doing = "upgrading a passive box";
    if (!TapOnce(ButtonAt(boxing->Panel(), "Card/Buy"))) {
        TapOnce(ButtonAt(boxing->Panel(), "Card/Close"));
    }
    return true;
}

// The office: every affordable worker, then the upgrades, then close.
bool Autoplayer::ShopInOffice() {
    Secretaring* office = Secretaring::Instance();
    if (!office || !office->IsOpen()) {
        return false;
    }
    _doing = "shopping in the office";
    const ww::Object& root = office->GetObject();
    int cheapest = INT_MAX;
    if (BuyInOffice(root, cheapest) || _world.GetTime().time < _tapReadyAt) {
        return true;
    }
    if (_officeStep == 0) {
        _officeStep = 1;
        if (TapOnce(ButtonAt(&root, "Panel/Window/UpgradesTab"))) {
            return true;
        }
    }
    if (const ww::Object* desk = _officeDesk.Get()) {
        _officeCheapest.Set(desk, cheapest == INT_MAX ? INT_MAX : std::max(cheapest, Money() + 1));
    }
    CloseOffice(root);
    return true;
}

// Taps the first row of the tab shown (workers, unlocks, upgrades) whose price
// the wallet holds, or drags the list to one scrolled out of view. True when it
// did either; `cheapest` is the cheapest price read on the rows looked at.
bool Autoplayer::BuyInOffice(const ww::Object& root, int& cheapest) {
    for (ww::ui::Button* buy : OfficeBuyButtons(root)) {
        if (!buy || !Shown(&buy->GetObject())) {
            continue;
        }
        int value = INT_MAX;
        if (const ww::ui::Label* price = buy->GetObject().GetComponentInChildren<ww::ui::Label>();
            price && ParseInt(price->Text(), value)) {
            cheapest = std::min(cheapest, value);
        }
        // A row whose price is more than the wallet holds (or shows no price) is
        // passed over: tapping it buys nothing.
        if (value > Money()) {
            continue;
        }
        if (TapOnce(buy)) {
            return true;
        }
        // A row the wallet can pay that is scrolled out of view: drag the list to it.
        if (buy->Interactable() && _officeScrolls < kMostScrollsPerVisit &&
            _world.GetTime().time >= _tapReadyAt && _finger.ScrollToShow(*buy)) {
            ++_officeScrolls;
            _tapReadyAt = _world.GetTime().time + kTapPause;
            return true;
        }
    }
    return false;
}

// The buy buttons of the office's rows: the workers, then the unlocks, then the upgrades.
std::vector<ww::ui::Button*> Autoplayer::OfficeBuyButtons(const ww::Object& root) const {
    std::vector<ww::ui::Button*> buys;
    for (WorkerPanel* row : root.GetComponentsInChildren<WorkerPanel>()) {
        buys.push_back(row->BuyButton());
    }
    for (UnlockPanel* row : root.GetComponentsInChildren<UnlockPanel>()) {
        buys.push_back(row->BuyButton());
    }
    for (UpgradePanel* row : root.GetComponentsInChildren<UpgradePanel>()) {
        buys.push_back(row->BuyButton());
    }
    return buys;
}

// Closed once nothing more is bought; the desks are then left alone for a while.
void Autoplayer::CloseOffice(const ww::Object& root) {
    if (TapOnce(ButtonAt(&root, "Panel/Window/Close"))) {
        _officeStep = 0;
        _officeScrolls = 0;
        for (Secretary* desk : _index.All<Secretary>()) {
            _avoidUntil.Set(&desk->GetObject(), _world.GetTime().time + kOfficeRestSeconds);
        }
    }
}

// ------------------------------------------------------------------ the HUD's buttons

bool Autoplayer::TapBonusButtons() {
    for (AdsBonuses* bonuses : _index.All<AdsBonuses>()) {
        for (const ww::Ref<AdsBonusButton>& bonus : bonuses->Buttons()) {
            if (bonus && bonus->CanClick() && !bonus->Running() &&
                TapOnce(bonus->GetObject().GetComponent<ww::ui::Button>())) {
                _doing = std::string("asking for the bonus ") + ww::EnumName(bonus->GetBonusType());
                return true;
            }
        }
    }
    return false;
}

// Items no bay asks for are dropped (the HUD's button) when another bay waits for
// something else, so the hands are free to fetch it.
bool Autoplayer::DropUselessItems() {
    const std::vector<int> carried = CarriedTypes();
    if (carried.empty()) {
        return false;
    }
    bool wanted = false;
    bool otherWaits = false;
    for (const CarBoxing* bay : _bays) {
        if (!bay->NeedTool() || bay->Worker()) {
            continue;
        }
        const int need = static_cast<int>(bay->NeedObjectType());
        if (std::find(carried.begin(), carried.end(), need) != carried.end()) {
            wanted = true;
        } else {
            otherWaits = true;
        }
    }
    if (wanted || !otherWaits) {
        return false;
    }
    UIController* hud = UIController::Instance();
    const ww::Object* drop = hud ? hud->GetObject().Find("DropItems") : nullptr;
    if (drop && TapOnce(drop->GetComponent<ww::ui::Button>())) {
        _doing = "dropping items nobody needs";
        return true;
    }
    return false;
}

}  // namespace autoplay
