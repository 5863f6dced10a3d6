#pragma once
// The carrying-capacity lesson: once the wallet can pay for the first upgrade,
// the camera shows the secretary desk with the pointer on it, and the office
// panel's overlay waits there to let only the upgrade's button through.

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "tutorials/tutorial.h"

class TutorialSecretary;

class TutorialMaxItems : public Tutorial {
    WW_COMPONENT(TutorialMaxItems, Tutorial)
public:
    static void Describe(ww::TypeBuilder<TutorialMaxItems>& type);

    // For the scene's reactions; at most once per start of the building.
    void ActivateTutorial();

private:
    void Monies_OnChangeMoney(int money);
    ww::Routine ShowSecretary();
    void TutorialSecretary_OnBuyItems();
    static int FirstUpgradePrice();

    ww::Ref<TutorialSecretary> _tutorialSecretary;
    ww::Ref<ww::Object> _secretatyTransform;
    ww::Subscription _onChangeMoney;
    ww::Subscription _onBuyItems;
    bool _activated = false;
};
