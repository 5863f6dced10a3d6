/*
 * Holds one process-wide slot for the HUD and one for the player. Setting a slot stores a plain
 * pointer beside a weak token of its owner's life, and reading it checks the token before giving
 * the pointer out.
 */
#include "state/game_links.h"

namespace GameLinks {
namespace {

// A link to an interface, valid while its owner lives.
template <class T>
class WeakLink {
public:
    T* Get() const { return _life.expired() ? nullptr : _target; }
    void Set(T* target, const ww::Tracked& owner) {
        _target = target;
        _life = target ? owner.LifeToken() : std::weak_ptr<char>();
    }
    // A successor may register before the old owner clears, so only a matching pointer is dropped.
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

WeakLink<IHud> gHud;
WeakLink<IPlayerLocator> gPlayer;

}  // namespace

IHud* Hud() {
    return gHud.Get();
}
void SetHud(IHud* hud, const ww::Tracked& owner) {
    gHud.Set(hud, owner);
}
void ClearHud(const IHud* hud) {
    gHud.Clear(hud);
}

IPlayerLocator* Player() {
    return gPlayer.Get();
}
void SetPlayer(IPlayerLocator* player, const ww::Tracked& owner) {
    gPlayer.Set(player, owner);
}
void ClearPlayer(const IPlayerLocator* player) {
    gPlayer.Clear(player);
}

}  // namespace GameLinks
