#pragma once
// A passive box: bought like any purchase spot, it fills with money over time up to
// what its level holds. Stepping on it spills what it holds as bundles for the
// money magnet; standing on it for two seconds opens its upgrade panel.

#include <optional>

#include "platform/core/fields.h"

class HoldActivator;

namespace ww::ui {
class Label;
}

class PassiveBox : public ww::Component {
    WW_COMPONENT(PassiveBox, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PassiveBox>& type);

    void Start() override;
    void Tick() override;

    // The player's body stepped onto / off the box (its volume is tagged "PassiveBox").
    void Activate();
    void Deactivate();

    ww::Vec3 MoneySpawnPoint() const;
    int ZoneId() const { return _zoneId; }
    int MaxCapacity() const { return _maxCapacity; }
    int TotalBonusFill() const { return _totalBonusFill; }
    bool IsActive() const { return _active; }

    // What box zoneId holds at its current level; none (with the error logged) for
    // an id that is no box.
    static std::optional<int> Capacity(int zoneId);

private:
    void CheckHold();
    void Fill();
    void SpillMoney();
    void RedrawText();

    ww::Ref<ww::ui::Label> _moneyText;
    ww::Vec3 _moneySpawnPoint{0.0f};
    int _zoneId = 0;
    ww::Ref<HoldActivator> _holdActivator;
    bool _active = false;
    float _currentActivateTime = 0.0f;
    int _maxCapacity = 0;
    int _totalBonusFill = 0;
    float _curBonusFill = 0.0f;
};
