#pragma once
// Lets a zone's swinging doors settle when the zone appears: for half a second
// after the object is switched on its doors are held still, so that they do not
// fly open from the colliders they appear in.

#include "platform/core/fields.h"

class ZoneDoors : public ww::Component {
    WW_COMPONENT(ZoneDoors, ww::Component)
public:
    static void Describe(ww::TypeBuilder<ZoneDoors>& type);

    void OnEnable() override;

private:
    ww::Routine Settle();
    void SetKinematic(bool kinematic) const;
};
