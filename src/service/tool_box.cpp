/*
 * Runs a timed hand-out: Activate binds the porter and sets the timer, Tick counts it down, and
 * TakeObject clones the template onto the porter's stack. _active gates Tick; leaving, locking or
 * a full stack clears it, and only another Activate with room in the stack sets it again. A direct
 * TakeObject call bypasses both timer and lock.
 */
#include "service/tool_box.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "service/hold_activator.h"
#include "service/portable.h"
#include "service/porter.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(ToolBox)

void ToolBox::Describe(ww::TypeBuilder<ToolBox>& type) {
    type.Field("_giveObject", &ToolBox::_giveObject);
    type.Field("_takePoint", &ToolBox::_takePoint);
    type.Field("_locked", &ToolBox::_locked);
    type.Operation("Unlock", &ToolBox::Unlock);
    type.Operation("SetLock", &ToolBox::SetLock);
}

void ToolBox::SetUp() {
    _holdActivator.Reset(GetComponentInChildren<HoldActivator>(true));
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->SetActive(false);
    }
}

void ToolBox::Unlock() {
    GetObject().SetActive(true);
}

PortableType ToolBox::PortableObjectType() const {
    const ww::Object* source = _giveObject.Get();
    const Portable* portable = source ? source->GetComponent<Portable>() : nullptr;
    return portable ? portable->ItemType() : PortableType::none;
}

ww::Vec3 ToolBox::TakePoint() const {
    const ww::Object* point = _takePoint.Get();
    return point ? point->Position() : GetObject().Position();
}

// ------------------------------------------------------------------ the player at the box

void ToolBox::Activate(Porter* porter) {
    if (_locked || !porter) {
        return;
    }
    // Must be set before UpdateRingText, which reads the item count through it.
    _activePorter.Reset(porter);
    _currentActivateTime = GlobalValues::ToolBoxTakeTime();
    HoldActivator* ring = _holdActivator.Get();
    if (ring) {
        ring->SetActive(true);
        ring->UpdateFill(0.0f);
    }
    UpdateRingText();
    // A full stack gets the red ring and nothing else.
    const bool room = porter->CanPickUpItems();
    _active = room;
    if (ring) {
        ring->SetAviable(room);
    }
}

void ToolBox::Deactivate() {
    if (_locked) {
        return;
    }
    _active = false;
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->SetActive(false);
    }
}

void ToolBox::SetLock(bool value) {
    if (value) {
        // Deactivate does nothing once _locked is set, so it has to run before the flag changes.
        // Unlocking doesn't resume a hand-out; the player must step on again.
        Deactivate();
    }
    _locked = value;
}

// One item each time the ring has filled: the item comes in the frame after the
// time has run out, so each next one take time plus a frame later.
void ToolBox::Tick() {
    if (_locked || !_active) {
        return;
    }
    Porter* porter = _activePorter.Get();
    if (_currentActivateTime > 0.0f) {
        _currentActivateTime -= ww::Time::DeltaTime();
        if (HoldActivator* ring = _holdActivator.Get()) {
            // With a take time of 0.5 and 0.3 left, the fill is 0.4.
            ring->UpdateFill(1.0f - _currentActivateTime / GlobalValues::ToolBoxTakeTime());
        }
    } else if (porter && porter->CanPickUpItems()) {
        // Restarts from the full take time, so any overshoot below 0 isn't carried over. It comes
        // before TakeObject, so a failed hand-out is retried only after another full wait.
        _currentActivateTime = GlobalValues::ToolBoxTakeTime();
        TakeObject(porter);
    } else {
        // Reached when the porter has gone or its stack was filled some other way while the timer
        // ran.
        Stop();
        UpdateRingText();
    }
}

// Room in the stack isn't checked here; Tick does so beforehand, and a direct caller has to decide
// for itself.
void ToolBox::TakeObject(Porter* porter) {
    const ww::Object* source = _giveObject.Get();
    if (!porter || !source) {
        return;
    }
    ww::Object* copy = GetWorld().Instantiate(*source, porter->TakePoint());
    Portable* portable = copy->GetComponent<Portable>();
    if (!portable) {
        ww::Log::Error("Tool box item without a Portable: " + GetObject().Path());
        // The copy is already in the world, so it must be destroyed or it would stay behind.
        GetWorld().Destroy(copy);
        return;
    }
    porter->AddPortableObject(portable);
    if (porter->Identefier() == Identefier::bot) {
        return;
    }
    // Raised after the item is on the stack, so listeners see the new count.
    OnPlayerTakeObject.Raise(this);
    UpdateRingText();
    // With a capacity of 5, the fifth item shows "5/5" and turns the ring red in the same frame.
    if (!porter->CanPickUpItems()) {
        Stop();
    }
}

// Unlike Deactivate, this leaves the ring visible, empty and red, until the player steps off.
void ToolBox::Stop() {
    _active = false;
    if (HoldActivator* ring = _holdActivator.Get()) {
        ring->UpdateFill(0.0f);
        ring->SetAviable(false);
    }
}

// "2/5": items in the player's hands over the player's capacity.
void ToolBox::UpdateRingText() {
    const Porter* porter = _activePorter.Get();
    HoldActivator* ring = _holdActivator.Get();
    if (!ring || !porter) {
        return;
    }
    ring->UpdateText(std::to_string(porter->ItemsInHands()) + "/" + std::to_string(Porter::PlayerCapacity()));
}
