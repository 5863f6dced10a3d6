#pragma once
// The game's reports to the publisher: a level cycle that starts and finishes a
// level every 40 seconds of play (the level number is saved, so it goes on across
// launches), ad offers when an advertisement button comes on screen, and unlocks
// when a purchase spot is bought. Placed on an object in every scene; the first
// one lives across scene loads and later ones remove themselves.

#include <string>

#include "ads/ad_values.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

class Analytics : public ww::Component {
    WW_COMPONENT(Analytics, ww::Component)
public:
    // An advertisement button for this placement has just come on screen.
    static void AdOffer(AdRewardType type);
    // Something was unlocked: contentId names it ("toolWrench", "passiveBox2", ...).
    static void Unlock(const std::string& contentId, ChangeCondition condition = ChangeCondition::buy);

    static Analytics* Instance() { return _instance; }

    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

private:
    ww::Routine LevelCycle();
    static void SendLevelStart(int level);
    static void SendLevelFinished(int level);

    static inline Analytics* _instance = nullptr;
};
