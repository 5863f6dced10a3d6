#pragma once
// Lets content switch an object on or off from an action list (a panel's close
// button, a reaction that shows a sign): {"target": path, "call": "ActiveSwitch.SetActive",
// "argument": false}. Put it on the object to be switched.

#include "platform/core/fields.h"

namespace ww {

class ActiveSwitch : public Component {
    WW_COMPONENT(ActiveSwitch, Component)
public:
    static void Describe(TypeBuilder<ActiveSwitch>& type);

    void SetActive(bool active);
};

}  // namespace ww
