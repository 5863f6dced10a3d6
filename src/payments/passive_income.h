#pragma once
// The time-away income of the first garage: coming back into it after being
// elsewhere in the same launch (the map, another building), the player is offered
// money for every whole second away, or twice that after a rewarded video. Nothing
// is kept across launches.

#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace ww::ui {
class Button;
class Label;
}  // namespace ww::ui

class PassiveIncome : public ww::Component {
    WW_COMPONENT(PassiveIncome, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PassiveIncome>& type);

    void Start() override;
    void OnDestroy() override;

    void OnClaim_BtnClick();
    void OnAdClaim_BtnClick();

    static int AddMoney() { return _addMoney; }
    static double LeftBuildingTime1() { return _leftBuildingTime1; }
    // A new launch: nothing taken yet (tests play several launches in one process).
    static void ResetForLaunch();

private:
    void Show();
    void Claim(int multiple);

    ww::Ref<ww::Object> _panel;
    ww::Ref<ww::ui::Label> _moneyText;
    ww::Ref<ww::ui::Button> _claimBtn;
    ww::Ref<ww::ui::Button> _adClaimBtn;
    bool _active = true;
    ww::Subscription _onClaim;
    ww::Subscription _onAdClaim;

    static inline bool _init = false;
    static inline int _addMoney = 0;
    static inline double _leftBuildingTime1 = 0.0;
};
