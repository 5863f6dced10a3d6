#pragma once
// The scene's progression controller. Every playable scene has exactly one,
// a subclass that knows what each of the scene's purchase spots guards and which
// remaining price of the save record it drains. The base holds the scene-wide
// entry points: purchase spots pay through MissMoney, the office turns hired
// workers on through ActivateWorker.

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_values.h"
#include "platform/core/fields.h"

class CarBoxing;
class UnlockZone;
class WorkersController;
class Zone;

class Upgrading : public ww::Component {
    WW_COMPONENT(Upgrading, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Upgrading>& type);

    void SetUp() override;
    void OnDestroy() override;

    // The scene's controller; the next scene's replaces it.
    static Upgrading* Instance();

    // A draining purchase spot pays up to count this frame.
    static void MissMoney(::UnlockZone* unlockZone, int count);
    // The office hired a worker of the given zone.
    static void ActivateWorker(int zoneId, int workerId);

    // The first spot of the scene with this id, or none (logged).
    ::UnlockZone* GetZoneById(int id) const;

    // --- for tests and tools that build scenes in code
    void SetUnlockZones(const std::vector<::UnlockZone*>& unlockZones);

protected:
    // The scene's table: which remaining price the spot drains, what it opens and
    // under which content id and price the purchase is reported. The price is the
    // spot's whole price as the level sets it, whatever was paid in earlier
    // sessions or before the player stepped off. Entered with missMoney and unlock false.
    virtual void MissMoneyMethod(::UnlockZone& unlockZone, int& count, bool& missMoney, bool& unlock,
                                 std::string& contentId, int& price) = 0;
    // The scene's worker table.
    virtual void ActivateWorkerMethod(int zoneId, int workerId) = 0;

    // The spot is bought: it says so and hides itself, then the purchase is reported
    // with the spot's price (0 when a video gave it).
    static void UnlockZone(::UnlockZone& unlockZone, const std::string& contentId, int price);
    // Element index of a price table, 0 when the table has none.
    static int PriceAt(const std::vector<int>& prices, int index);
    // The standard payment step on a remaining price of the save record.
    static void MissMoneyValue(::UnlockZone& unlockZone, int& leftPrice, bool& missMoney, int& count,
                               bool& unlock);

    // The standard payment step on a remaining price that may be missing (none);
    // true on the frame that pays it off, when the caller opens what it guards.
    static bool Pay(::UnlockZone& unlockZone, int* leftPrice, int& count, bool& missMoney, bool& unlock);

    // Restore steps at scene start. A paid spot is unlocked (it raises
    // OnUnlockZone, not OnPlayerUnlockZone, and hides) and what it guards opens
    // without purchase effects; an unpaid one shows its remaining price and what
    // it guards stays closed. A spot missing from the scene is logged, and what
    // it guards still follows the record. Each answers whether it was bought.
    bool RestoreSpot(int id, int leftPrice) const;
    void RestoreCarBoxing(int id, CarBoxing* carBoxing, int leftPrice) const;
    void RestoreZone(int id, Zone* zone, int leftPrice) const;
    void RestoreObject(int id, ww::Object* object, int leftPrice) const;

    // The record's remaining price of list[index], or none (logged) when a
    // damaged or imported record holds fewer entries than the scene has spots.
    static int* LeftPriceAt(std::vector<int>& list, int index, const char* listName);

    // --- shared by the garages, whose bays stand in rows and whose halls have workers

    // A row of bays whose spot ids follow on from firstId, each from its entry of
    // the record's list; a record with fewer entries keeps the rest closed.
    void RestoreCarBoxings(int firstId, const std::vector<ww::Ref<CarBoxing>>& carBoxings,
                           const std::vector<int>& leftPrices) const;
    // Worker `index` of a hall as the record's hired flags say; one the record
    // does not list is not hired.
    static void RestoreWorker(WorkersController* workers, const std::vector<bool>& hired, std::size_t index);
    // The payment step on bay `index` of a row (remaining prices in the record's
    // list listName); true on the frame that pays it off, when the bay opens.
    static bool PayCarBoxing(::UnlockZone& unlockZone, std::vector<int>& leftPrices, int index,
                             const char* listName, const std::vector<ww::Ref<CarBoxing>>& carBoxings,
                             int& count, bool& missMoney, bool& unlock);
    // The office hired a worker of hall 0 or hall 1.
    static void HireWorker(WorkersController* hall1, WorkersController* hall2, int zoneId, int workerId);
    // A spot given by a rewarded video: the video is asked for and the spot stops
    // draining; watched runs once the reward is given, while this controller and
    // the spot still exist.
    void AskRewardedVideo(::UnlockZone& unlockZone, AdRewardType placement,
                          std::function<void(::UnlockZone&)> watched);
    // The video was watched: the spot's remaining price is cleared, it is bought
    // (reported with the price 0) and what it guards shows.
    static void UnlockByVideo(::UnlockZone& unlockZone, int& leftPrice, const std::string& contentId,
                              ww::Object* guarded);

    std::vector<ww::Ref<::UnlockZone>> _unlockZones;
};
