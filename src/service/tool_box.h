#pragma once
// A station that hands out one kind of repair item. The player gets items by
// standing at it: the ring fills over the take time and each time it is full one
// item goes on top of the player's stack, for as long as the player stays and has
// room. Worker bots are handed one item at once by their own controller.

#include <string>

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "roads/portable_type.h"

class HoldActivator;
class Porter;

class ToolBox : public ww::Component {
    WW_COMPONENT(ToolBox, ww::Component)
public:
    static void Describe(ww::TypeBuilder<ToolBox>& type);

    void SetUp() override;
    void Tick() override;

    // Switches the box's object on: the scene's purchase reactions call it.
    void Unlock();
    // The player's stack stepped on / off the box.
    void Activate(Porter* porter);
    void Deactivate();
    // Locked, the box stops at once and ignores the player until unlocked.
    void SetLock(bool value);
    // Hands one item to the porter now (bots call it directly).
    void TakeObject(Porter* porter);

    // Raised each time the player receives an item.
    ww::Event<ToolBox*> OnPlayerTakeObject;

    // Editor-set values, for scenes built in code.
    void SetGiveObject(const ww::Template& item) { _giveObject = item; }
    void SetTakePointObject(ww::Object* point) { _takePoint.Reset(point); }

    PortableType PortableObjectType() const;
    // Where a bot stands to take an item.
    ww::Vec3 TakePoint() const;
    bool Locked() const { return _locked; }
    bool Active() const { return _active; }
    HoldActivator* Ring() const { return _holdActivator.Get(); }

private:
    void Stop();
    void UpdateRingText();

    ww::Template _giveObject;
    ww::Ref<ww::Object> _takePoint;
    ww::Ref<HoldActivator> _holdActivator;
    ww::Ref<Porter> _activePorter;
    bool _active = false;
    float _currentActivateTime = 0.0f;
    bool _locked = false;
};
