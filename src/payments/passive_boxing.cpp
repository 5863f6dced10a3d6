/*
 * Sells box levels through one shared panel. OpenPanel stores the zone in a static, switches the
 * panel on and calls Redraw, which works out the price and button states from the saved level.
 * Both buttons end in Upgrade, with the price or with 0 after a video; it raises the level in the
 * save record and redraws. The zone and price are static, so OpenPanel must have run before a
 * click means anything.
 */
#include "payments/passive_boxing.h"

#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics.h"
#include "ads/purchase_reports.h"
#include "platform/core/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(PassiveBoxing)

void PassiveBoxing::Describe(ww::TypeBuilder<PassiveBoxing>& type) {
    type.Field("_panel", &PassiveBoxing::_panel);
    type.Field("_levelText", &PassiveBoxing::_levelText);
    type.Field("_buyButton", &PassiveBoxing::_buyButton);
    type.Field("_priceText", &PassiveBoxing::_priceText);
    type.Field("_adsButton", &PassiveBoxing::_adsButton);
    type.Operation("OnBuy_BtnClick", &PassiveBoxing::OnBuy_BtnClick);
    type.Operation("OnAds_BtnClick", &PassiveBoxing::OnAds_BtnClick);
}

// Points straight into the save record, so a write through it changes the saved level itself.
// Upgrade relies on this, and PassiveBox::Capacity reads the same number on its next Tick.
int* PassiveBoxing::LevelOf(int zoneId) {
    SaveData& data = SaveManager::Data();
    switch (zoneId) {
        case 0:
            return &data.PassiveBox1Level;
        case 1:
            return &data.PassiveBox2Level;
        case 2:
            return &data.PassiveBox3Level;
        default:
            return nullptr;
    }
}

// An unknown id gives an empty list, which Redraw and Upgrade test for before they index or
// subtract from its size.
std::vector<int> PassiveBoxing::UnlockPrices(int zoneId) {
    switch (zoneId) {
        case 0:
            return GlobalValues::PassiveBox1UnlockPrice();
        case 1:
            return GlobalValues::PassiveBox2UnlockPrice();
        case 2:
            return GlobalValues::PassiveBox3UnlockPrice();
        default:
            return {};
    }
}

// ------------------------------------------------------------------ lifecycle

void PassiveBoxing::SetUp() {
    _instance = this;
}

void PassiveBoxing::Start() {
    if (ww::ui::Button* buy = _buyButton.Get()) {
        _onBuy = buy->OnClick.Subscribe([this] { OnBuy_BtnClick(); });
    }
    if (ww::ui::Button* ads = _adsButton.Get()) {
        _onAds = ads->OnClick.Subscribe([this] { OnAds_BtnClick(); });
    }
}

void PassiveBoxing::OnDestroy() {
    // Only the registered panel clears the pointer; if another one has already run SetUp, its
    // registration survives this one's end.
    if (_instance == this) {
        _instance = nullptr;
    }
}

// ------------------------------------------------------------------ the panel

void PassiveBoxing::OpenPanel(int zoneId) {
    _curZoneId = zoneId;
    PassiveBoxing* boxing = _instance;
    if (!boxing) {
        ww::Log::Error("No passive box panel in this scene");
        return;
    }
    if (ww::Object* panel = boxing->_panel.Get()) {
        panel->SetActive(true);
    }
    boxing->Redraw();
}

void PassiveBoxing::ShowButtons(ww::ui::Button* button, bool shown) {
    if (button) {
        button->GetObject().SetActive(shown);
    }
}

// The wallet is compared with the price here only: on opening and after each upgrade.
void PassiveBoxing::Redraw() {
    const int* level = LevelOf(_curZoneId);
    const std::vector<int> prices = UnlockPrices(_curZoneId);
    if (!level || prices.empty()) {
        ww::Log::Error("Not set action for zone " + std::to_string(_curZoneId));
        return;
    }
    const int L = std::clamp(*level, 0, static_cast<int>(prices.size()) - 1);
    _unlockPrice = prices[static_cast<std::size_t>(L)];
    // The last entry is the top level. With three prices, level 0 shows "Level 1" and the first
    // price, level 1 shows "Level 2" and the second, and level 2 shows "Max level" with both
    // buttons hidden. This branch returns early, so no video offer is reported for a box that
    // cannot grow.
    if (L + 1 == static_cast<int>(prices.size())) {
        if (ww::ui::Label* text = _levelText.Get()) {
            text->SetText("Max level");
        }
        ShowButtons(_buyButton.Get(), false);
        ShowButtons(_adsButton.Get(), false);
        return;
    }
    if (ww::ui::Label* text = _levelText.Get()) {
        text->SetText("Level " + std::to_string(L + 1));  // shown counting from 1
    }
    ShowButtons(_buyButton.Get(), true);
    ShowButtons(_adsButton.Get(), true);
    if (ww::ui::Label* price = _priceText.Get()) {
        price->SetText(std::to_string(_unlockPrice));
    }
    if (ww::ui::Button* buy = _buyButton.Get()) {
        buy->SetInteractable(Monies::Money() >= _unlockPrice);
    }
    Analytics::AdOffer(AdRewardType::other);
}

void PassiveBoxing::OnBuy_BtnClick() {
    // Asked again because the button's state dates from the last Redraw, and the balance may have
    // changed while the panel stood open.
    if (Monies::Money() >= _unlockPrice) {
        Upgrade(_unlockPrice);
    }
}

void PassiveBoxing::OnAds_BtnClick() {
    // The reward can come after this component is gone, so the callback holds a Ref and does
    // nothing when it comes back null.
    const ww::Ref<PassiveBoxing> self(this);
    AdsManager::ShowRewarded(
        [self] {
            if (PassiveBoxing* boxing = self.Get()) {
                boxing->Upgrade(0);
            }
        },
        AdRewardType::other);
}

// The panel stays open; the box takes its new size in its next frame.
void PassiveBoxing::Upgrade(int price) {
    int* level = LevelOf(_curZoneId);
    const std::vector<int> prices = UnlockPrices(_curZoneId);
    if (!level || prices.empty()) {
        ww::Log::Error("Not set action for zone " + std::to_string(_curZoneId));
        return;
    }
    Monies::Spend(price);
    // The level stops at the last index, which keeps later price lookups in range.
    if (*level < static_cast<int>(prices.size()) - 1) {
        ++*level;
    }
    // Reports the level after the step and the zone counted from 1: zone 0 going from level 0 to 1
    // is "passive_box1_1". A video upgrade is reported with price 0.
    PurchaseReports::Bought("passive_box" + std::to_string(_curZoneId + 1) + "_" + std::to_string(*level),
                            price);
    // Must follow the spending and the new level, since it compares the reduced balance with the
    // next price.
    Redraw();
}
