/*
 * Brings a new save record to the start of a tutorial stage by zeroing the prices already paid.
 * The tests add up: stage 5 runs the first three, while stages 2 and 4 add no purchase.
 */
#include "state/tutorial_stage_record.h"

#include "state/save_data.h"

void RecordAtTutorialStage(SaveData& data, int stage) {
    data.TutorialStage = stage;
    if (stage >= 1) {
        data.LeftPriceToUnlockCarBoxing1[0] = 0;
        data.LeftPriceToUnlockToolWrench = 0;
    }
    if (stage >= 3) {
        data.LeftPriceToUnlockCarBoxing1[1] = 0;
    }
    if (stage >= 5) {
        data.PassiveBox1LeftPriceToUnlock = 0;
    }
    if (stage >= 6) {
        data.LeftPriceToUnlockCarBoxing1[2] = 0;
    }
    if (stage >= 7) {
        data.Zone1UnlockWorkers[0] = true;
    }
    if (stage >= 8) {
        data.LeftPriceToUnlockCashier1 = 0;
    }
}
