#pragma once
// The game state's links to the HUD and to the player, which live in later
// subsystems. Those register themselves here when they are set up. The links are
// weak: each is registered together with the scene thing that carries it, and
// reads as none once that thing has been destroyed, so a HUD or player left
// behind by a scene change is never called.

#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"

// The HUD (the UI controller): the balance display and the drop-items button.
class IHud {
public:
    virtual ~IHud() = default;
    // Redraws the balance from the wallet.
    virtual void UpdateMoney() = 0;
    // The carrying stack asks for the drop-items button: on while the player holds items.
    virtual void DropItemsButtonSetActive(bool value) = 0;
};

// Where the player is, and the HUD's drop-items button (the player controller).
class IPlayerLocator {
public:
    virtual ~IPlayerLocator() = default;
    virtual ww::Vec3 PlayerPosition() const = 0;
    // Destroys every item in the player's hands.
    virtual void DropAllItems() {}
};

// A link to an interface, valid while its owner lives.
template <class T>
class WeakLink {
public:
    T* Get() const { return _life.expired() ? nullptr : _target; }
    void Set(T* target, const ww::Tracked& owner) {
        _target = target;
        _life = target ? owner.LifeToken() : std::weak_ptr<char>();
    }
    void Clear(const T* target) {
        if (_target == target) {
            _target = nullptr;
            _life.reset();
        }
    }

private:
    T* _target = nullptr;
    std::weak_ptr<char> _life;
};

class GameLinks {
public:
    // owner: the component (or other tracked thing) whose life the link follows;
    // usually the same object as hud.
    static IHud* Hud() { return _hud.Get(); }
    static void SetHud(IHud* hud, const ww::Tracked& owner) { _hud.Set(hud, owner); }
    // Clears the link only if it is still this one.
    static void ClearHud(const IHud* hud) { _hud.Clear(hud); }

    static IPlayerLocator* Player() { return _player.Get(); }
    static void SetPlayer(IPlayerLocator* player, const ww::Tracked& owner) { _player.Set(player, owner); }
    static void ClearPlayer(const IPlayerLocator* player) { _player.Clear(player); }

private:
    static inline WeakLink<IHud> _hud;
    static inline WeakLink<IPlayerLocator> _player;
};
