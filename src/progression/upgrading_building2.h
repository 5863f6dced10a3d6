#pragma once
// The tuning shop's progression: its spot table (its bays, its second zone, its
// cashiers and its passive box, which keeps the save record's third passive box),
// the restore at scene start and its two worker managers. Its third zone stays
// locked.

#include <span>
#include <vector>

#include "progression/upgrading.h"

class CarBoxing;
class WorkersController;
class Zone;

class UpgradingBuilding2 : public Upgrading {
    WW_COMPONENT(UpgradingBuilding2, Upgrading)
public:
    static void Describe(ww::TypeBuilder<UpgradingBuilding2>& type);

    void Start() override;

    // The rewarded video of the passive box's spot was watched.
    void UnlockByAds(::UnlockZone* unlockZone);

protected:
    SpotPayment MissMoneyMethod(::UnlockZone& unlockZone, int count) override;
    void ActivateWorkerMethod(int zoneId, int workerId) override;

private:
    static std::span<const SpotRow<UpgradingBuilding2>> Spots();
    void RestoreWorkers(WorkersController* workers, const std::vector<bool>& hired) const;

    std::vector<ww::Ref<CarBoxing>> _carBoxing1;
    ww::Ref<WorkersController> _workersController1;
    ww::Ref<Zone> _zone2;
    std::vector<ww::Ref<CarBoxing>> _carBoxing2;
    ww::Ref<WorkersController> _workersController2;
    ww::Ref<ww::Object> _passiveBox2;
    ww::Ref<Zone> _zone3;
};
