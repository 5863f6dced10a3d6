#pragma once
// The money a brand-new game starts with: bundles the level designer placed
// below this object. Any later game has spent them long ago.

#include "platform/core/fields.h"

class StartGameMoneyPack : public ww::Component {
    WW_COMPONENT(StartGameMoneyPack, ww::Component)
public:
    void Start() override;
};
