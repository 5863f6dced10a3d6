#pragma once
// The scene's progression controller. Every playable scene has exactly one,
// a subclass that keeps the scene's spot table (progression/upgrading_table.h):
// what each purchase spot guards and which remaining price of the save record it
// drains. The base holds the scene-wide entry points (purchase spots pay through
// MissMoney, the office turns hired workers on through ActivateWorker) and the
// loops that read a table.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ads/ad_values.h"
#include "platform/core/fields.h"

class CarBoxing;
class UnlockZone;
class WorkersController;
class Zone;
template <class Controller>
struct SpotRow;

// What one frame of paying into a spot did: the count the wallet is charged
// (lowered to what the wallet holds and the spot still needs), whether the spot
// takes money at all, whether this frame paid it off, and the content id and the
// whole price the purchase is reported under.
struct SpotPayment {
    int count = 0;
    bool missMoney = false;
    bool unlock = false;
    std::string contentId;
    int price = 0;
};

class Upgrading : public ww::Component {
    WW_COMPONENT(Upgrading, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Upgrading>& type);

    void SetUp() override;
    void OnDestroy() override;

    // The scene's controller; the next scene's replaces it.
    static Upgrading* Instance() { return _instance; }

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
    // sessions or before the player stepped off. The count is this frame's.
    virtual SpotPayment MissMoneyMethod(::UnlockZone& unlockZone, int count) = 0;
    // The scene's worker table.
    virtual void ActivateWorkerMethod(int zoneId, int workerId) = 0;

    // The spot is bought: it says so and hides itself, then the purchase is reported
    // with the spot's price (0 when a video gave it).
    static void UnlockZone(::UnlockZone& unlockZone, const std::string& contentId, int price);
    // Element index of a price table, 0 when the table has none.
    static int PriceAt(const std::vector<int>& prices, int index);
    // The standard payment step on a remaining price of the save record: it sets
    // the payment's missMoney and unlock and lowers its count.
    static void MissMoneyValue(::UnlockZone& unlockZone, int& leftPrice, SpotPayment& payment);
    // The standard payment step on a remaining price that may be missing (none);
    // true on the frame that pays it off, when the caller opens what it guards.
    static bool Pay(::UnlockZone& unlockZone, int* leftPrice, SpotPayment& payment);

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

    // --- the loops over a scene's spot table (defined in progression/upgrading_table.h)

    // Restores the table's rows in their order: those restored before the
    // workers, or those after them.
    template <class Controller>
    static void RestoreByTable(const Controller& controller, std::span<const SpotRow<Controller>> table,
                               bool afterWorkers);
    // The payment step of the row naming the spot; a spot no row names is logged
    // and takes nothing.
    template <class Controller>
    static SpotPayment PayByTable(Controller& controller, std::span<const SpotRow<Controller>> table,
                                  ::UnlockZone& unlockZone, int count);
    // The video of the spot's row was watched; a spot whose row is not a video's is ignored.
    template <class Controller>
    static void UnlockByTable(Controller& controller, std::span<const SpotRow<Controller>> table,
                              ::UnlockZone* unlockZone);

    // --- shared by the garages, whose halls have workers

    // Worker `index` of a hall as the record's hired flags say; one the record
    // does not list is not hired.
    static void RestoreWorker(WorkersController* workers, const std::vector<bool>& hired, std::size_t index);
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

private:
    static inline Upgrading* _instance = nullptr;
};
