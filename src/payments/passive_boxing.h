#pragma once
// The upgrade panel of the passive boxes, one per scene: the level of the box it
// was opened for, and the next level bought with money or with a rewarded video.
// Closing it is the scene's own control, which switches the panel off.

#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace ww::ui {
class Button;
class Label;
}  // namespace ww::ui

class PassiveBoxing : public ww::Component {
    WW_COMPONENT(PassiveBoxing, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PassiveBoxing>& type);

    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

    static PassiveBoxing* Instance() { return _instance; }
    static void OpenPanel(int zoneId);

    void OnBuy_BtnClick();
    void OnAds_BtnClick();

    // The save record's level of box zoneId; null for an id that is no box.
    static int* LevelOf(int zoneId);
    // The box's unlock prices: element 0 buys the box and its first upgrade.
    static std::vector<int> UnlockPrices(int zoneId);

    static int CurZoneId() { return _curZoneId; }
    static int UnlockPrice() { return _unlockPrice; }
    ww::Object* Panel() const { return _panel.Get(); }

private:
    void Redraw();
    void Upgrade(int price);
    static void ShowButtons(ww::ui::Button* button, bool shown);

    ww::Ref<ww::Object> _panel;
    ww::Ref<ww::ui::Label> _levelText;
    ww::Ref<ww::ui::Button> _buyButton;
    ww::Ref<ww::ui::Label> _priceText;
    ww::Ref<ww::ui::Button> _adsButton;
    ww::Subscription _onBuy;
    ww::Subscription _onAds;

    static inline PassiveBoxing* _instance = nullptr;
    static inline int _curZoneId = 0;
    static inline int _unlockPrice = 0;
};
