/*
 * Waits until the wallet covers the first upgrade, then shows the desk and hands over to the
 * office overlay. ActivateTutorial either starts the showing at once or subscribes to wallet
 * changes, and both paths lead to a single run of ShowSecretary. The overlay's purchase event then
 * takes down the pointer and the caption.
 */
#include "tutorials/tutorial_max_items.h"

#include "people/main_camera.h"
#include "platform/core/object.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "tutorials/tutorial_arrow.h"
#include "tutorials/tutorial_caption.h"
#include "tutorials/tutorial_secretary.h"

WW_DEFINE_COMPONENT(TutorialMaxItems)

void TutorialMaxItems::Describe(ww::TypeBuilder<TutorialMaxItems>& type) {
    type.Field("_tutorialSecretary", &TutorialMaxItems::_tutorialSecretary);
    type.Field("_secretatyTransform", &TutorialMaxItems::_secretatyTransform);
    type.Operation("ActivateTutorial", &TutorialMaxItems::ActivateTutorial);
}

// An empty price list gives 0, so a wallet of 0 or more passes and the lesson starts without a
// wait.
int TutorialMaxItems::FirstUpgradePrice() {
    const auto& prices = GlobalValues::UpgradePlayerPickUpItemsPrice();
    return prices.empty() ? 0 : prices.front();
}

// ------------------------------------------------------------------ when it starts

// A second call in the same visit would add a second wallet watch and showing.
void TutorialMaxItems::ActivateTutorial() {
    if (SaveManager::Data().UpgradePlayerPickUpItemsLevel > 0 || _activated) {
        return;  // bought before, or already on its way
    }
    _activated = true;
    if (Monies::Money() >= FirstUpgradePrice()) {
        StartRoutine(ShowSecretary());
        return;
    }
    // With a price of 100 and 60 in the wallet, a change to 90 is ignored and a change to 100
    // starts the showing.
    _onChangeMoney = Monies::OnChangeMoney().Subscribe([this](int money) { Monies_OnChangeMoney(money); });
}

void TutorialMaxItems::Monies_OnChangeMoney(int money) {
    if (money < FirstUpgradePrice()) {
        return;
    }
    // Dropped before the showing starts, since each further change at or above the price would
    // start another.
    _onChangeMoney.Reset();
    StartRoutine(ShowSecretary());
}

// ------------------------------------------------------------------ showing the desk

ww::Routine TutorialMaxItems::ShowSecretary() {
    co_await ww::WaitSeconds(0.5f);
    LockPlayer(true);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTarget(_secretatyTransform.Get(), 1.0f);
    }
    co_await ww::WaitSeconds(0.75f);
    if (TutorialArrow* arrow = Arrow()) {
        arrow->SetParentAndActivate(_secretatyTransform.Get());
    }
    TutorialCaption::Say(TutorialLine::carryMore);
    co_await ww::WaitSeconds(0.75f);
    if (MainCamera* camera = MainCamera::Instance()) {
        camera->ChangeTargetToPlayer(1.0f);
    }
    co_await ww::WaitSeconds(1.0f);
    LockPlayer(false);
    // The overlay is set up only once the camera is on its way back and the player is unlocked;
    // pointer and caption stay up until it reports the purchase.
    if (TutorialSecretary* overlay = _tutorialSecretary.Get()) {
        overlay->ActivateMaxItems();
        _onBuyItems = overlay->OnBuyItems.Subscribe([this] { TutorialSecretary_OnBuyItems(); });
    }
}

void TutorialMaxItems::TutorialSecretary_OnBuyItems() {
    _onBuyItems.Reset();
    if (TutorialArrow* arrow = Arrow()) {
        arrow->SetActive(false);
    }
    TutorialCaption::Clear();
}
