#pragma once
// The world map's progression: its two spots sell the second and the third
// building, whose entrances open through the map's scene reactions.

#include <span>

#include "progression/upgrading.h"

class UpgradingMap : public Upgrading {
    WW_COMPONENT(UpgradingMap, Upgrading)
public:
    static void Describe(ww::TypeBuilder<UpgradingMap>& type);

    void Start() override;

protected:
    SpotPayment MissMoneyMethod(::UnlockZone& unlockZone, int count) override;
    // The map has no workers.
    void ActivateWorkerMethod(int zoneId, int workerId) override;

private:
    static std::span<const SpotRow<UpgradingMap>> Spots();
};
