/*
 * Keeps the HUD in step with the game: the balance label, the opening fade, the drop button, the
 * joystick and the suitcase panel. SetUp registers the controller with GameLinks and as the
 * scene's instance, and OnDestroy undoes both. UpdateMoney compares the wallet with the last
 * balance it saw and starts PulseMoney on a gain. Each element is looked up through a Ref when
 * needed, so the HUD works with some of them unset.
 */
#include "payments/ui_controller.h"

#include <string>

#include "payments/suitcase_panel.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/monies.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(HudJoystick)
WW_DEFINE_COMPONENT(UIController)

namespace {

constexpr float kFadeInTime = 1.0f;
constexpr int kDropItemsTutorialStage = 2;
// The balance swells by a quarter and settles back in a quarter of a second.
constexpr float kPulseScale = 1.25f;
constexpr float kPulseTime = 0.25f;

}  // namespace

void UIController::Describe(ww::TypeBuilder<UIController>& type) {
    type.Field("_joystick", &UIController::_joystick);
    type.Field("_moneyText", &UIController::_moneyText);
    type.Field("_fadeImage", &UIController::_fadeImage);
    type.Field("_dropItemsButton", &UIController::_dropItemsButton);
    type.Field("_suitcasePanel", &UIController::_suitcasePanel);
    type.Operation("OnDropItems_BtnClick", &UIController::OnDropItems_BtnClick);
}

void UIController::SetElements(HudJoystick* joystick, ww::ui::Label* moneyText, ww::ui::Image* fadeImage,
                               ww::Object* dropItemsButton, SuitcasePanel* suitcasePanel) {
    _joystick.Reset(joystick);
    _moneyText.Reset(moneyText);
    _fadeImage.Reset(fadeImage);
    _dropItemsButton.Reset(dropItemsButton);
    _suitcasePanel.Reset(suitcasePanel);
}

void UIController::SetUp() {
    _instance = this;
    GameLinks::SetHud(this, *this);
}

void UIController::OnDestroy() {
    GameLinks::ClearHud(this);
    // Leaves the pointer alone when another controller has already taken it over in its own SetUp.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void UIController::Start() {
    UpdateMoney();
    if (ww::ui::Image* fade = _fadeImage.Get()) {
        // The image is switched on first, then fades to transparent over one second.
        fade->GetObject().SetActive(true);
        fade->FadeAlpha(0.0f, kFadeInTime);
    }
}

// ------------------------------------------------------------------ balance

void UIController::UpdateMoney() {
    const int money = Monies::Money();
    if (ww::ui::Label* text = _moneyText.Get()) {
        text->SetText(std::to_string(money));
        // The first call only records the balance, so opening a scene does not pulse. Later only a
        // gain does: 100 to 120 swells, 120 to 90 just changes the text.
        if (_shown && money > _shownMoney && GetObject().ActiveInHierarchy()) {
            // A running pulse is stopped first, or two routines would set the scale of the same
            // label in turn.
            StopRoutine(_pulse);
            _pulse = StartRoutine(PulseMoney());
        }
    }
    // Recorded even when no pulse could run, so a gain made while the HUD was hidden is not
    // celebrated later.
    _shownMoney = money;
    _shown = true;
}

ww::Routine UIController::PulseMoney() {
    // Reads the label without a null test; UpdateMoney starts this routine only after finding the
    // label.
    ww::Object& text = _moneyText->GetObject();
    float t = 0.0f;
    while (t < 1.0f) {
        t = ww::math::Clamp01(t + ww::Time::DeltaTime() / kPulseTime);
        // A triangle over t: the scale is 1.125 at t = 0.25, peaks at 1.25 at t = 0.5 and is back
        // at 1 when t reaches 1. Clamping t keeps a long frame from taking the scale below 1.
        const float swell = 1.0f + (kPulseScale - 1.0f) * (t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f);
        text.SetLocalScale(ww::Vec3(swell));
        co_await ww::NextFrame();
    }
    text.SetLocalScale(ww::Vec3(1.0f));
}

const ww::ui::Widget* UIController::WalletPanel() const {
    const ww::ui::Label* text = _moneyText.Get();
    const ww::Object* panel = text ? text->GetObject().Parent() : nullptr;
    return panel ? panel->GetComponent<ww::ui::Widget>() : nullptr;
}

// ------------------------------------------------------------------ buttons and panels

void UIController::DropItemsButtonSetActive(bool value) {
    // Before stage 2 the call changes nothing, so a request to hide is ignored as well as one to
    // show.
    if (SaveManager::Data().TutorialStage < kDropItemsTutorialStage) {
        return;
    }
    if (ww::Object* button = _dropItemsButton.Get()) {
        button->SetActive(value);
    }
}

void UIController::OnDropItems_BtnClick() {
    if (IPlayerLocator* player = GameLinks::Player()) {
        player->DropAllItems();
    }
    // Hidden even when no player is registered, and without the tutorial test, since a click means
    // the button was showing.
    if (ww::Object* button = _dropItemsButton.Get()) {
        button->SetActive(false);
    }
}

void UIController::ResetJoystick() {
    if (HudJoystick* joystick = _joystick.Get()) {
        joystick->ResetJoystick();
    }
}

void UIController::ShowSuitcasePanel(int money) {
    if (SuitcasePanel* panel = _suitcasePanel.Get()) {
        panel->Show(money);
    }
}
