#pragma once
// The timed bonuses of the HUD, offered after the first garage's tutorial: faster
// movement, triple money and gold cars, each on its own button. A button on offer
// shows the video look with a full ring; a watched video runs its bonus for a
// minute while the ring drains; then the button hides and comes back a minute
// later. The bonuses act through the tuning table's three switches.
//
// A bonus running when its building's scene is left ends there, cleanly: its
// switch goes off as the HUD goes, so it can neither keep running unseen nor run
// twice, and the next building offers its button again after the usual delays.

#include <string>
#include <utility>
#include <vector>

#include "ads/ad_values.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

class AdsBonuses;

namespace ww {
class Animator;
namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui
}  // namespace ww

enum class BonusType { moveSpeedUp = 0, moneyUp = 1, goldCars = 2 };

template <>
struct ww::EnumNames<BonusType> {
    static constexpr std::pair<BonusType, const char*> entries[] = {
        {BonusType::moveSpeedUp, "moveSpeedUp"},
        {BonusType::moneyUp, "moneyUp"},
        {BonusType::goldCars, "goldCars"},
    };
};

// A zone's car flow as the gold-cars bonus sees it. The zones live on the roads
// floor, above this one, and implement it.
class IBonusCarFlow {
public:
    virtual ~IBonusCarFlow() = default;
    // The waiting cars give way to new ones, which come in the new look.
    virtual void RemoveQueueAndSpawnCar() = 0;
};

class AdsBonusButton : public ww::Component {
    WW_COMPONENT(AdsBonusButton, ww::Component)
public:
    static void Describe(ww::TypeBuilder<AdsBonusButton>& type);

    void Init(AdsBonuses* adsBonuses);
    // Puts the button on offer: shown, on top of its siblings, video look, full ring.
    void ShowButton();
    // Runs the bonus's countdown for time seconds, the ring draining.
    void StartBonus(float time);
    AdRewardType GetAdRewardType() const;

    BonusType GetBonusType() const { return _bonusType; }
    void SetBonusType(BonusType type) { _bonusType = type; }
    const std::string& MainIcon() const { return _nonAdsSprite; }
    bool CanClick() const { return _canClick; }
    bool Running() const { return _running; }
    ww::ui::Image* FillImage() const { return _fillImage.Get(); }

private:
    void OnTap();
    ww::Routine Countdown(float time);
    ww::Routine HideButton();

    BonusType _bonusType = BonusType::moveSpeedUp;
    ww::Ref<AdsBonuses> _adsBonuses;
    ww::Ref<ww::Animator> _animator;
    ww::Ref<ww::ui::Image> _fillImage;
    std::string _adsSprite;
    std::string _nonAdsSprite;
    bool _canClick = false;
    bool _running = false;
    ww::Subscription _onTap;
};

class AdsBonuses : public ww::Component {
    WW_COMPONENT(AdsBonuses, ww::Component)
public:
    static void Describe(ww::TypeBuilder<AdsBonuses>& type);

    void Start() override;
    void OnDestroy() override;

    // Makes the button the current bonus and asks for its video, as a tap does.
    void OnBtnClick(AdsBonusButton* button);
    void OnAds_BtnClick();
    void OnCancel_BtnClick();
    // The button's countdown has run out.
    void OnEndBonus(AdsBonusButton* button);
    // The video was watched: the current bonus runs.
    void StartBonus();

    static std::string GetPanelDescription(BonusType type);
    // Switches the bonus's flag; the gold cars replace every zone's waiting cars.
    static void BonusSetActive(BonusType type, bool value);
    static void RemoveAllQueuesAndSpawnCar();

    void SetCurBonus(AdsBonusButton* button) { _curBonus.Reset(button); }
    AdsBonusButton* CurBonus() const { return _curBonus.Get(); }
    const std::vector<ww::Ref<AdsBonusButton>>& Buttons() const { return _buttons; }
    ww::Object* Panel() const { return _panel.Get(); }
    ww::ui::Button* AdsButton() const { return _adsButton.Get(); }
    ww::ui::Button* CloseButton() const { return _closeButton.Get(); }

private:
    void OffersStart();
    ww::Routine ShowAfter(ww::Ref<AdsBonusButton> button, float seconds);

    std::vector<ww::Ref<AdsBonusButton>> _buttons;
    ww::Ref<ww::Object> _panel;
    ww::Ref<ww::ui::Image> _panelIcon;
    ww::Ref<ww::ui::Label> _panelDescription;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Ref<ww::ui::Button> _closeButton;
    ww::Ref<AdsBonusButton> _curBonus;
    ww::Subscription _onAds;
    ww::Subscription _onClose;
    ww::Subscription _tutorialEnd;
};
