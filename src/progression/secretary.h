#pragma once
// An office desk of one zone: walking into its trigger opens the office panel for
// the desk's building and zone and stops the player.

#include "platform/core/fields.h"

class Secretary : public ww::Component {
    WW_COMPONENT(Secretary, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Secretary>& type);

    void Activate();
    // Shows or hides the desk's trigger (through the scene's purchase reactions).
    void SetUnlock(bool value);

    int BuildingId() const { return _buildingId; }
    int ZoneId() const { return _zoneId; }

private:
    ww::Ref<ww::Object> _trigger;
    int _buildingId = 0;
    int _zoneId = 0;
};
