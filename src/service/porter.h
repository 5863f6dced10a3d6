#pragma once
// The stack of items in a character's hands. Tool boxes put items on top, a
// repair bay takes the one it needs out of it, and the player can drop the lot.
// It is also what joins a character to tool boxes and bays: when the character
// touches one, the stack tells it. The player's stack has a capacity that grows
// with an upgrade; a worker bot's has none.

#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "roads/portable_type.h"

class Portable;

// Whose hands a stack is in: the player's or a worker bot's. The character (on
// the people floor, above) carries it as Character::Identefier.
enum class Identefier { player = 0, bot = 1 };

template <>
struct ww::EnumNames<Identefier> {
    static constexpr std::pair<Identefier, const char*> entries[] = {
        {Identefier::player, "player"},
        {Identefier::bot, "bot"},
    };
};

// The one who carries the stack, as the stack sees him: the character implements it.
class IPorterOwner {
public:
    virtual ~IPorterOwner() = default;
    virtual ::Identefier CharacterIdentefier() const = 0;
};

class Porter : public ww::Component {
    WW_COMPONENT(Porter, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Porter>& type);

    // The owner (a component: the character); it calls this when it starts.
    void Init(IPorterOwner* owner);

    // Puts the item on top of the stack.
    void AddPortableObject(Portable* portable);
    // Takes the topmost item of that kind out of the stack (its object is not
    // destroyed here), or returns none and changes nothing.
    Portable* TakeObject(PortableType type);
    // Destroys every held item.
    void RemoveAll();

    bool Carrying() const { return !_portablesInHands.empty(); }
    int ItemsInHands() const { return static_cast<int>(_portablesInHands.size()); }
    ::Identefier Identefier() const;
    bool CanPickUpItems() const;
    // The held items, bottom first.
    std::vector<Portable*> Items() const;
    ww::Object* TakePoint() const { return _takePoint.Get(); }
    ww::Object* Tablet() const { return _tablet.Get(); }
    // Editor-set values, for scenes built in code.
    void SetTakePoint(ww::Object* point) { _takePoint.Reset(point); }
    void SetTablet(ww::Object* tablet) { _tablet.Reset(tablet); }

    // How many items the player may carry at the current upgrade level.
    static int PlayerCapacity();

    void OnTriggerEnter(ww::Collider& other) override;
    void OnTriggerExit(ww::Collider& other) override;

private:
    void LayOutStack();
    void ShowHandsState();

    ww::Ref<ww::Object> _takePoint;
    ww::Ref<ww::Object> _tablet;
    std::vector<ww::Ref<Portable>> _portablesInHands;  // bottom first
    float _portablesHeight = 0.0f;
    const IPorterOwner* _owner = nullptr;
    ww::Ref<ww::Component> _ownerComponent;  // the owner's life
};
