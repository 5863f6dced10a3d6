#pragma once
// The first garage's progression: its spot table (which remaining price of the
// save record each purchase spot drains, what it opens when paid and under which
// content id the purchase is reported), the restore of everything bought at scene
// start, and the two halls' worker managers for the office.

#include <span>
#include <vector>

#include "progression/upgrading.h"

class CarBoxing;
class WorkersController;
class Zone;

class UpgradingBuilding1 : public Upgrading {
    WW_COMPONENT(UpgradingBuilding1, Upgrading)
public:
    static void Describe(ww::TypeBuilder<UpgradingBuilding1>& type);

    void Start() override;

    // The rewarded video of the second passive box's spot was watched.
    void UnlockByAds(::UnlockZone* unlockZone);

protected:
    SpotPayment MissMoneyMethod(::UnlockZone& unlockZone, int count) override;
    void ActivateWorkerMethod(int zoneId, int workerId) override;

private:
    static std::span<const SpotRow<UpgradingBuilding1>> Spots();
    void RestoreWorkers() const;
    ww::Object* PassiveBox(std::size_t index) const;

    std::vector<ww::Ref<CarBoxing>> _carBoxing1;
    std::vector<ww::Ref<CarBoxing>> _carBoxing2;
    std::vector<ww::Ref<CarBoxing>> _carBoxing4;
    ww::Ref<WorkersController> _workersController1;
    ww::Ref<WorkersController> _workersController2;
    ww::Ref<Zone> _zone2;
    ww::Ref<Zone> _zone4;
    std::vector<ww::Ref<ww::Object>> _passiveBoxes;
};
