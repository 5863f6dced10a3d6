#pragma once
// The game's side of sound: it listens to what happens in the garage and plays
// the matching effect where it happened, and keeps the ears on the player. One
// object made at launch and kept across scenes; headless runs, which have no
// sound system, never make it.

#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace ww {
class World;
}

class GameSounds : public ww::Component {
    WW_COMPONENT(GameSounds, ww::Component)
public:
    // Makes the object once the first scene is built, when the world has sound.
    static void InstallOnLaunch(ww::World& world);

    void SetUp() override;
    void OnDestroy() override;

private:
    void ListenForTheHud();
    // Subscribes to the garage's events of the scene now loaded.
    void ListenToTheGarage();
    void ListenToTheWallet();
    void ListenToTheMoney();
    void ListenToPurchases();

    void OnChangeMoney(int balance);
    void OnMoneyCollected(ww::audio::Effect effect, const ww::Vec3& where);
    void OnUnlock(const std::string& contentId);
    ww::Routine FanfareAfterTheRing();

    int _lastBalance = 0;
    // A note or bundle was just heard arriving: the wallet's rise that follows is its.
    bool _arrivalHeard = false;
    void PutTheEarsOnThePlayer();
    // For the component's life; the scene's garage, again at each scene change.
    std::vector<ww::Subscription> _listening;
    std::vector<ww::Subscription> _garage;
};
