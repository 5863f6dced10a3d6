/*
 * Calls StaticType once for each component type of the payments folder, so that one call covers
 * them all.
 */
#include "payments/payments_types.h"

#include "payments/car_driver.h"
#include "payments/cash.h"
#include "payments/cashier.h"
#include "payments/money.h"
#include "payments/passive_box.h"
#include "payments/passive_boxing.h"
#include "payments/passive_income.h"
#include "payments/start_game_money_pack.h"
#include "payments/suitcase_panel.h"
#include "payments/ui_controller.h"

// A new component needs its own line here. One header can bring several: money.h gives Money,
// MoneyCash and Suitcase, and ui_controller.h gives HudJoystick and UIController.
void RegisterPaymentsTypes() {
    CarDriver::StaticType();
    CarDriverAnimator::StaticType();
    Cash::StaticType();
    Cashier::StaticType();
    CashierAnimator::StaticType();
    HudJoystick::StaticType();
    Money::StaticType();
    MoneyCash::StaticType();
    PassiveBox::StaticType();
    PassiveBoxing::StaticType();
    PassiveIncome::StaticType();
    StartGameMoneyPack::StaticType();
    Suitcase::StaticType();
    SuitcasePanel::StaticType();
    UIController::StaticType();
}
