/*
 * Fills the office's three kinds of row and keeps their buy buttons in step with the wallet. SetUp
 * ties a row's two buttons to its own events, Init picks the sub-panels to show and stores the
 * price only for an open offer, and FollowWallet later greys or lights the buy button against that
 * stored price. A tap only raises an event: the row changes nothing itself, so whoever handles the
 * purchase has to call Init again to show the new state. Labels, buttons and panels left unset are
 * skipped by the helpers.
 */
#include "progression/office_panels.h"

#include <string>

#include "ads/purchase_reports.h"
#include "platform/core/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/global_values.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(WorkerPanel)
WW_DEFINE_COMPONENT(UnlockPanel)
WW_DEFINE_COMPONENT(UpgradePanel)

namespace {

void Show(const ww::Ref<ww::Object>& object, bool shown) {
    if (ww::Object* o = object.Get()) {
        o->SetActive(shown);
    }
}

void SetText(const ww::Ref<ww::ui::Label>& label, const std::string& text) {
    if (ww::ui::Label* l = label.Get()) {
        l->SetText(text);
    }
}

// Greyed while the wallet cannot pay.
void LiveWhileAffordable(const ww::Ref<ww::ui::Button>& buy, int price, int money) {
    if (ww::ui::Button* button = buy.Get()) {
        // Equal is enough: at a price of 250, a wallet of 250 lights the button and 249 greys it.
        button->SetInteractable(money >= price);
    }
}

// Reads the wallet as it stands now, so the button is right from the moment the offer shows; later
// changes reach it through FollowWallet.
void OfferPrice(const ww::Ref<ww::ui::Button>& buy, const ww::Ref<ww::ui::Label>& priceText, int price) {
    LiveWhileAffordable(buy, price, Monies::Money());
    SetText(priceText, std::to_string(price));
}

// The caller keeps the returned subscription in a member. A row without this button gets an empty
// one, so both bindings can be made unconditionally.
template <class Handler>
ww::Subscription Bind(const ww::Ref<ww::ui::Button>& button, Handler handler) {
    if (ww::ui::Button* b = button.Get()) {
        return b->OnClick.Subscribe(std::move(handler));
    }
    return {};
}

}  // namespace

// ------------------------------------------------------------------ a worker to hire

void WorkerPanel::Describe(ww::TypeBuilder<WorkerPanel>& type) {
    type.Field("_nameText", &WorkerPanel::_nameText);
    type.Field("_buyButton", &WorkerPanel::_buyButton);
    type.Field("_adsButton", &WorkerPanel::_adsButton);
    type.Field("_priceText", &WorkerPanel::_priceText);
    type.Field("_lockPanel", &WorkerPanel::_lockPanel);
    type.Field("_unlockPanel", &WorkerPanel::_unlockPanel);
    type.Field("_buyedPanel", &WorkerPanel::_buyedPanel);
    type.Field("_id", &WorkerPanel::_id);
}

// The buttons are bound as soon as the row is first shown, before any tap can reach it.
void WorkerPanel::SetUp() {
    // The id is read through this at the tap, not copied here, so a later Init with another id is
    // what the tap reports.
    _onBuy = Bind(_buyButton, [this] { OnBuyClick.Raise(_id); });
    _onAds = Bind(_adsButton, [this] { OnAdsClick.Raise(_id); });
}

// A row can be filled again from any earlier state, so each branch sets all three panels. Locked
// is tested first and wins over bought.
void WorkerPanel::Init(int id, bool locked, bool bought, int price) {
    _id = id;
    _price = INT_MAX;  // nothing on offer until the offer is shown
    // Ids count from 0 and names from 1: id 0 reads "Worker 1".
    SetText(_nameText, "Worker " + std::to_string(id + 1));
    if (locked) {
        Show(_lockPanel, true);
        Show(_unlockPanel, false);
        Show(_buyedPanel, false);
        return;
    }
    if (bought) {
        Show(_lockPanel, false);
        Show(_unlockPanel, false);
        Show(_buyedPanel, true);
        return;
    }
    Show(_lockPanel, false);
    Show(_buyedPanel, false);
    Show(_unlockPanel, true);
    _price = price;
    OfferPrice(_buyButton, _priceText, price);
    // Reached only with the offer on show; a locked or hired row reports none. Each Init of an
    // open row reports once more.
    PurchaseReports::AdOffer(AdRewardType::skin);
}

// Can be called on a locked or hired row too: its price is still INT_MAX, which any smaller sum
// fails to meet, so the button stays greyed.
void WorkerPanel::FollowWallet(int money) const {
    LiveWhileAffordable(_buyButton, _price, money);
}

// ------------------------------------------------------------------ a one-time unlock

void UnlockPanel::Describe(ww::TypeBuilder<UnlockPanel>& type) {
    type.Field("_buyPanel", &UnlockPanel::_buyPanel);
    type.Field("_buyButton", &UnlockPanel::_buyButton);
    type.Field("_adsButton", &UnlockPanel::_adsButton);
    type.Field("_priceText", &UnlockPanel::_priceText);
    type.Field("_unlockPanel", &UnlockPanel::_unlockPanel);
    type.Field("_unlockType", &UnlockPanel::_unlockType);
}

void UnlockPanel::SetUp() {
    _onBuy = Bind(_buyButton, [this] { OnBuyClick.Raise(_unlockType); });
    _onAds = Bind(_adsButton, [this] { OnAdsClick.Raise(_unlockType); });
}

void UnlockPanel::Init(bool bought, int price) {
    // Drops the price of an earlier offer, so a row filled again as bought no longer compares the
    // wallet with it.
    _price = INT_MAX;
    if (bought) {
        Show(_buyPanel, false);
        Show(_unlockPanel, true);
        return;
    }
    Show(_buyPanel, true);
    Show(_unlockPanel, false);
    _price = price;
    OfferPrice(_buyButton, _priceText, price);
    PurchaseReports::AdOffer(OfferRewardType(_unlockType));
}

void UnlockPanel::FollowWallet(int money) const {
    LiveWhileAffordable(_buyButton, _price, money);
}

// ------------------------------------------------------------------ a levelled upgrade

void UpgradePanel::Describe(ww::TypeBuilder<UpgradePanel>& type) {
    type.Field("_headerText", &UpgradePanel::_headerText);
    type.Field("_fillPanel", &UpgradePanel::_fillPanel);
    type.Field("_upgradePanel", &UpgradePanel::_upgradePanel);
    type.Field("_buyButton", &UpgradePanel::_buyButton);
    type.Field("_adsButton", &UpgradePanel::_adsButton);
    type.Field("_priceText", &UpgradePanel::_priceText);
    type.Field("_maxLevelPanel", &UpgradePanel::_maxLevelPanel);
    type.Field("_upgradeType", &UpgradePanel::_upgradeType);
    type.Field("_levelText", &UpgradePanel::_levelText);
}

void UpgradePanel::SetUp() {
    _onBuy = Bind(_buyButton, [this] { OnBuyClick.Raise(_upgradeType); });
    _onAds = Bind(_adsButton, [this] { OnAdsClick.Raise(_upgradeType); });
}

void UpgradePanel::Init(float fillAmount, int price, int level) {
    _price = INT_MAX;
    if (ww::ui::Image* fill = _fillPanel.Get()) {
        fill->SetFillAmount(fillAmount);
    }
    // Only this upgrade spells out its effect in the header. The level is checked for being
    // negative before the cast, since -1 as a size_t would be huge; a level outside the table
    // leaves the header text as it was.
    if (_upgradeType == UpgradeType::playerPickUpItems) {
        const std::vector<int> counts = GlobalValues::UpgradePlayerMaxPickUpItemsCount();
        if (level >= 0 && static_cast<std::size_t>(level) < counts.size()) {
            SetText(_headerText,
                    "Max pick up items - " + std::to_string(counts[static_cast<std::size_t>(level)]));
        }
    }
    // Levels count from 0 but are shown from 1: level 2 reads "Level 3 / 5".
    SetText(_levelText, "Level " + std::to_string(level + 1) + " / " + std::to_string(kMaxUpgradeLevel + 1));
    // The exact comparison holds because the top level's fill is 5 / 5, which is exactly 1 in a
    // float; level 3 gives 4 / 5 and still shows an offer.
    if (fillAmount == 1.0f) {
        Show(_upgradePanel, false);
        Show(_maxLevelPanel, true);
        return;
    }
    Show(_upgradePanel, true);
    Show(_maxLevelPanel, false);
    _price = price;
    OfferPrice(_buyButton, _priceText, price);
    PurchaseReports::AdOffer(OfferRewardType(_upgradeType));
}

void UpgradePanel::FollowWallet(int money) const {
    LiveWhileAffordable(_buyButton, _price, money);
}
