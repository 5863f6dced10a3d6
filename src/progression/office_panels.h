#pragma once
// The rows of the office panel: a worker to hire, a one-time unlock, a levelled
// upgrade. Each row shows its offer (price, buy and video buttons) or what is
// already bought, and raises its buttons' taps with what it offers; the office
// (Secretaring), which owns the rows, hears them.

#include <climits>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "progression/office_types.h"

namespace ww::ui {
class Button;
class Image;
class Label;
}  // namespace ww::ui

class WorkerPanel : public ww::Component {
    WW_COMPONENT(WorkerPanel, ww::Component)
public:
    // The buy button and the video button were tapped.
    ww::Event<int> OnBuyClick;
    ww::Event<int> OnAdsClick;

    static void Describe(ww::TypeBuilder<WorkerPanel>& type);

    void SetUp() override;
    // locked: the worker before is not hired yet; bought: this one is.
    void Init(int id, bool locked, bool bought, int price);
    // The buy button is live only while the wallet holds the price on offer.
    void FollowWallet(int money) const;

    int Id() const { return _id; }
    ww::ui::Button* BuyButton() const { return _buyButton.Get(); }
    ww::ui::Button* AdsButton() const { return _adsButton.Get(); }

private:
    ww::Ref<ww::ui::Label> _nameText;
    ww::Ref<ww::ui::Button> _buyButton;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Ref<ww::ui::Label> _priceText;
    ww::Ref<ww::Object> _lockPanel;
    ww::Ref<ww::Object> _unlockPanel;
    ww::Ref<ww::Object> _buyedPanel;
    int _id = 0;
    int _price = INT_MAX;  // the offer's price, once shown
    ww::Subscription _onBuy;
    ww::Subscription _onAds;
};

class UnlockPanel : public ww::Component {
    WW_COMPONENT(UnlockPanel, ww::Component)
public:
    // The buy button and the video button were tapped.
    ww::Event<UnlockType> OnBuyClick;
    ww::Event<UnlockType> OnAdsClick;

    static void Describe(ww::TypeBuilder<UnlockPanel>& type);

    void SetUp() override;
    void Init(bool bought, int price);
    void FollowWallet(int money) const;

    ww::ui::Button* BuyButton() const { return _buyButton.Get(); }
    ww::ui::Button* AdsButton() const { return _adsButton.Get(); }

private:
    ww::Ref<ww::Object> _buyPanel;
    ww::Ref<ww::ui::Button> _buyButton;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Ref<ww::ui::Label> _priceText;
    ww::Ref<ww::Object> _unlockPanel;
    UnlockType _unlockType = UnlockType::workersPickUpMoney;
    int _price = INT_MAX;
    ww::Subscription _onBuy;
    ww::Subscription _onAds;
};

class UpgradePanel : public ww::Component {
    WW_COMPONENT(UpgradePanel, ww::Component)
public:
    // The buy button and the video button were tapped.
    ww::Event<UpgradeType> OnBuyClick;
    ww::Event<UpgradeType> OnAdsClick;

    static void Describe(ww::TypeBuilder<UpgradePanel>& type);

    void SetUp() override;
    // fill: (level + 1) / 5, so 1 at the highest level.
    void Init(float fillAmount, int price, int level);
    void FollowWallet(int money) const;

    ww::ui::Button* BuyButton() const { return _buyButton.Get(); }
    ww::ui::Button* AdsButton() const { return _adsButton.Get(); }

private:
    ww::Ref<ww::ui::Label> _headerText;
    ww::Ref<ww::ui::Image> _fillPanel;
    ww::Ref<ww::Object> _upgradePanel;
    ww::Ref<ww::ui::Button> _buyButton;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Ref<ww::ui::Label> _priceText;
    ww::Ref<ww::Object> _maxLevelPanel;
    UpgradeType _upgradeType = UpgradeType::playerSpeed;
    ww::Ref<ww::ui::Label> _levelText;  // optional: the level reached, of five
    int _price = INT_MAX;
    ww::Subscription _onBuy;
    ww::Subscription _onAds;
};
