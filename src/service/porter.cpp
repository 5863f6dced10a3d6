/*
 * Keeps a character's carried items as a list, bottom first, and turns trigger contacts into calls
 * on tool boxes and bays. Adding, taking and clearing all end in LayOutStack, which drops dead
 * references, places the items again and, for the player, refreshes the drop button and tablet.
 * Whose hands these are comes from the owner given to Init, and decides capacity, HUD updates and
 * whether tool boxes react.
 */
#include "service/porter.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/tool_box.h"
#include "state/game_links.h"
#include "state/global_values.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(Porter)

void Porter::Describe(ww::TypeBuilder<Porter>& type) {
    type.Field("_takePoint", &Porter::_takePoint);
    type.Field("_tablet", &Porter::_tablet);
}

void Porter::Init(IPorterOwner* owner) {
    _owner = owner;
    // The plain interface pointer can't tell when its owner is destroyed; this reference can, so
    // Identefier tests it before using _owner. An owner that isn't a component leaves it empty.
    _ownerComponent.Reset(dynamic_cast<ww::Component*>(owner));
}

::Identefier Porter::Identefier() const {
    // Before Init, or once the owner is gone, the stack counts as a bot's: no capacity limit and
    // no HUD changes.
    return _ownerComponent ? _owner->CharacterIdentefier() : ::Identefier::bot;
}

int Porter::PlayerCapacity() {
    const std::vector<int> counts = GlobalValues::UpgradePlayerMaxPickUpItemsCount();
    if (counts.empty()) {
        return 0;
    }
    // A level beyond the table (a save from a later version) keeps the top capacity.
    const int level =
        std::clamp(SaveManager::Data().UpgradePlayerPickUpItemsLevel, 0, static_cast<int>(counts.size()) - 1);
    // With three entries, levels -1, 1 and 7 read entries 0, 1 and 2. The empty table had to be
    // handled earlier, as clamp's upper bound would have been -1.
    return counts[static_cast<std::size_t>(level)];
}

bool Porter::CanPickUpItems() const {
    if (Identefier() == ::Identefier::bot) {
        return true;
    }
    return ItemsInHands() < PlayerCapacity();
}

// Destroyed items are skipped, so the result can be shorter than ItemsInHands until the next
// LayOutStack.
std::vector<Portable*> Porter::Items() const {
    std::vector<Portable*> items;
    for (const ww::Ref<Portable>& held : _portablesInHands) {
        if (Portable* portable = held.Get()) {
            items.push_back(portable);
        }
    }
    return items;
}

// ------------------------------------------------------------------ the stack

void Porter::AddPortableObject(Portable* portable) {
    if (!portable) {
        return;
    }
    _portablesInHands.emplace_back(portable);
    portable->GetObject().SetParent(_takePoint.Get() ? _takePoint.Get() : &GetObject(), false);
    portable->GetObject().SetLocalRotation(ww::math::kIdentity);
    LayOutStack();
}

// From the top down, so the latest item of the kind leaves first; the items above
// it stay and the stack closes the gap.
Portable* Porter::TakeObject(PortableType type) {
    for (auto it = _portablesInHands.rbegin(); it != _portablesInHands.rend(); ++it) {
        Portable* portable = it->Get();
        if (portable && portable->ItemType() == type) {
            // A reverse iterator's base is one element further on, hence the step before
            // converting. In oil, wheel, oil, asking for oil erases index 2 and asking for wheel
            // erases index 1. The erase invalidates the iterators, so the loop must end here.
            _portablesInHands.erase(std::next(it).base());
            LayOutStack();
            // The item still has its old parent; placing or destroying it is up to the caller.
            return portable;
        }
    }
    return nullptr;
}

void Porter::RemoveAll() {
    for (const ww::Ref<Portable>& held : _portablesInHands) {
        if (Portable* portable = held.Get()) {
            GetWorld().Destroy(&portable->GetObject());
        }
    }
    _portablesInHands.clear();
    // With nothing left to place, this resets the height and brings the player's button and tablet
    // up to date.
    LayOutStack();
}

void Porter::LayOutStack() {
    // An item destroyed by someone else simply leaves the stack.
    std::erase_if(_portablesInHands, [](const ww::Ref<Portable>& held) { return !held; });
    _portablesHeight = 0.0f;
    for (const ww::Ref<Portable>& held : _portablesInHands) {
        Portable& portable = *held.Get();
        // Three items of height 0.2 with no offset sit at 0, 0.2 and 0.4. An offset shifts its own
        // item only and adds nothing to the height.
        portable.GetObject().SetLocalPosition(portable.StackOffset() + ww::math::kUp * _portablesHeight);
        _portablesHeight += portable.Height();
    }
    if (Identefier() == ::Identefier::player) {
        ShowHandsState();
    }
}

// The drop button is there while the hands are full; the tablet while they are empty.
void Porter::ShowHandsState() {
    const bool carrying = Carrying();
    if (IHud* hud = GameLinks::Hud()) {
        hud->DropItemsButtonSetActive(carrying);
    }
    if (ww::Object* tablet = _tablet.Get()) {
        tablet->SetActive(!carrying);
    }
}

// ------------------------------------------------------------------ contacts

void Porter::OnTriggerEnter(ww::Collider& other) {
    ww::Object& touched = other.GetObject();
    if (touched.CompareTag("ToolBox")) {
        ToolBox* box = touched.GetComponentInParent<ToolBox>();
        // Bots passing through a box's trigger don't start its timer, while bays below answer both
        // kinds of character.
        if (box && Identefier() == ::Identefier::player) {
            box->Activate(this);
        }
    } else if (touched.CompareTag("CarBoxing")) {
        if (CarBoxing* bay = touched.GetComponentInParent<CarBoxing>()) {
            bay->RequestPortableObject(this);
        }
    }
}

void Porter::OnTriggerExit(ww::Collider& other) {
    ww::Object& touched = other.GetObject();
    if (touched.CompareTag("ToolBox")) {
        ToolBox* box = touched.GetComponentInParent<ToolBox>();
        if (box && Identefier() == ::Identefier::player) {
            box->Deactivate();
        }
    } else if (touched.CompareTag("CarBoxing")) {
        if (CarBoxing* bay = touched.GetComponentInParent<CarBoxing>()) {
            bay->CancelRequestPortableObject(this);
        }
    }
}
