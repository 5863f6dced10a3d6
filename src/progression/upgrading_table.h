#pragma once
// A scene's spot table: one row per purchase spot, or per row of bays whose spot
// ids follow on from each other. A row names the remaining price of the save
// record the spot drains, the price the purchase is reported with, its content
// id and what it opens in code; the scene's controller keeps its rows as one
// constant table and the base's loops read it to restore, to pay and to grant a
// video. What else a purchase does (a tool box, a cashier, a next spot shown) is
// the scene's reactions in content.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ads/ad_values.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "progression/unlock_zone.h"
#include "progression/upgrading.h"
#include "progression/zone.h"
#include "service/car_boxing.h"
#include "state/save_data.h"
#include "state/save_manager.h"

// What a bought spot opens in code.
enum class SpotOpens {
    sceneReactions,  // nothing: the scene's reactions give the spot its effect
    bay,             // the bay of the row's list at the spot's place in the row
    zone,            // a zone, with its camera trip when bought now
    object,          // a scene object shown (a passive box)
};

template <class Controller>
struct SpotRow {
    int firstId = 0;
    int count = 1;  // the row's spot ids are firstId to firstId + count - 1
    // The remaining price: one member of the record, or the entry at the spot's
    // place in the row of a list member (named for a damaged record's message).
    int SaveData::*leftPrice = nullptr;
    std::vector<int> SaveData::*leftPrices = nullptr;
    const char* recordName = "";
    // The whole price the purchase is reported with: one value or the entry at
    // the spot's place in the row. A video's spot is reported with 0.
    int (*price)() = nullptr;
    std::vector<int> (*prices)() = nullptr;
    // The content id; a numbered one is followed by the spot's place in the row
    // plus firstNumber, in plain decimal.
    const char* contentId = "";
    int firstNumber = 0;
    SpotOpens opens = SpotOpens::sceneReactions;
    std::vector<ww::Ref<CarBoxing>> Controller::*bays = nullptr;
    ww::Ref<Zone> Controller::*zone = nullptr;
    ww::Object* (*object)(const Controller&) = nullptr;
    // Given by a rewarded video instead of money; asked for while the remaining
    // price is 1 or more, or whatever it is.
    std::optional<AdRewardType> video;
    bool askWhateverIsLeft = false;
    // The restore order: the scene restores its workers between the rows before
    // and the rows after them.
    bool restoredAfterWorkers = false;

    bool Names(int id) const { return id >= firstId && id < firstId + count; }
};

// ------------------------------------------------------------------ the kinds of rows

// A row of bays; spot firstId + i opens (*bays)[i].
template <class Controller>
constexpr SpotRow<Controller> BayRow(int firstId, int count, std::vector<int> SaveData::*leftPrices,
                                     const char* recordName, std::vector<int> (*prices)(),
                                     std::vector<ww::Ref<CarBoxing>> Controller::*bays, const char* contentId,
                                     int firstNumber) {
    SpotRow<Controller> row;
    row.firstId = firstId;
    row.count = count;
    row.leftPrices = leftPrices;
    row.recordName = recordName;
    row.prices = prices;
    row.contentId = contentId;
    row.firstNumber = firstNumber;
    row.opens = SpotOpens::bay;
    row.bays = bays;
    return row;
}

template <class Controller>
constexpr SpotRow<Controller> ZoneRow(int id, int SaveData::*leftPrice, int (*price)(),
                                      ww::Ref<Zone> Controller::*zone, const char* contentId) {
    SpotRow<Controller> row;
    row.firstId = id;
    row.leftPrice = leftPrice;
    row.price = price;
    row.contentId = contentId;
    row.opens = SpotOpens::zone;
    row.zone = zone;
    return row;
}

// A spot whose effect is all the scene's reactions.
template <class Controller>
constexpr SpotRow<Controller> ReactionsRow(int id, int SaveData::*leftPrice, int (*price)(),
                                           const char* contentId, bool restoredAfterWorkers = false) {
    SpotRow<Controller> row;
    row.firstId = id;
    row.leftPrice = leftPrice;
    row.price = price;
    row.contentId = contentId;
    row.restoredAfterWorkers = restoredAfterWorkers;
    return row;
}

// A passive box bought with money; its price is the first entry of the box's table.
template <class Controller>
constexpr SpotRow<Controller> ObjectRow(int id, int SaveData::*leftPrice, std::vector<int> (*prices)(),
                                        ww::Object* (*object)(const Controller&), const char* contentId) {
    SpotRow<Controller> row;
    row.firstId = id;
    row.leftPrice = leftPrice;
    row.prices = prices;
    row.contentId = contentId;
    row.opens = SpotOpens::object;
    row.object = object;
    row.restoredAfterWorkers = true;
    return row;
}

// A passive box given by a rewarded video.
template <class Controller>
constexpr SpotRow<Controller> VideoRow(int id, int SaveData::*leftPrice, AdRewardType video,
                                       bool askWhateverIsLeft, ww::Object* (*object)(const Controller&),
                                       const char* contentId) {
    SpotRow<Controller> row;
    row.firstId = id;
    row.leftPrice = leftPrice;
    row.contentId = contentId;
    row.opens = SpotOpens::object;
    row.object = object;
    row.video = video;
    row.askWhateverIsLeft = askWhateverIsLeft;
    row.restoredAfterWorkers = true;
    return row;
}

// ------------------------------------------------------------------ reading a row

namespace spot_table {

template <class Controller>
const SpotRow<Controller>* RowOf(std::span<const SpotRow<Controller>> table, int id) {
    for (const SpotRow<Controller>& row : table) {
        if (row.Names(id)) {
            return &row;
        }
    }
    return nullptr;
}

// The remaining price to restore from; a list shorter than the row keeps the
// rest closed.
template <class Controller>
int LeftPriceToRestore(const SpotRow<Controller>& row, const SaveData& data, int index) {
    if (!row.leftPrices) {
        return data.*row.leftPrice;
    }
    const std::vector<int>& list = data.*row.leftPrices;
    return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : 1;
}

template <class Controller>
CarBoxing* BayAt(const SpotRow<Controller>& row, const Controller& controller, int index) {
    const std::vector<ww::Ref<CarBoxing>>& bays = controller.*row.bays;
    return static_cast<std::size_t>(index) < bays.size() ? bays[static_cast<std::size_t>(index)].Get()
                                                         : nullptr;
}

template <class Controller>
std::string ContentId(const SpotRow<Controller>& row, int index) {
    return row.firstNumber > 0 ? row.contentId + std::to_string(index + row.firstNumber) : row.contentId;
}

}  // namespace spot_table

// ------------------------------------------------------------------ the loops

template <class Controller>
void Upgrading::RestoreByTable(const Controller& controller, std::span<const SpotRow<Controller>> table,
                               bool afterWorkers) {
    const SaveData& data = SaveManager::Data();
    for (const SpotRow<Controller>& row : table) {
        if (row.restoredAfterWorkers != afterWorkers) {
            continue;
        }
        for (int index = 0; index < row.count; ++index) {
            const int id = row.firstId + index;
            const int leftPrice = spot_table::LeftPriceToRestore(row, data, index);
            switch (row.opens) {
                case SpotOpens::sceneReactions:
                    controller.RestoreSpot(id, leftPrice);
                    break;
                case SpotOpens::bay:
                    controller.RestoreCarBoxing(id, spot_table::BayAt(row, controller, index), leftPrice);
                    break;
                case SpotOpens::zone:
                    controller.RestoreZone(id, (controller.*row.zone).Get(), leftPrice);
                    break;
                case SpotOpens::object:
                    controller.RestoreObject(id, row.object(controller), leftPrice);
                    break;
            }
        }
    }
}

template <class Controller>
SpotPayment Upgrading::PayByTable(Controller& controller, std::span<const SpotRow<Controller>> table,
                                  ::UnlockZone& unlockZone, int count) {
    SpotPayment payment;
    payment.count = count;
    const int id = unlockZone.Id();
    const SpotRow<Controller>* row = spot_table::RowOf(table, id);
    if (!row) {
        ww::Log::Error("Not set zone with id " + std::to_string(id));
        return payment;
    }
    SaveData& data = SaveManager::Data();
    const int index = id - row->firstId;
    if (row->video) {
        // Standing on the spot with money in the wallet asks for the video once;
        // the spot waits until the player steps off and on again.
        if (row->askWhateverIsLeft || data.*row->leftPrice >= 1) {
            Controller* self = &controller;
            controller.AskRewardedVideo(unlockZone, *row->video, [self, table](::UnlockZone& spot) {
                UnlockByTable(*self, table, &spot);
            });
        }
        return payment;
    }
    int* leftPrice = row->leftPrices ? LeftPriceAt(data.*row->leftPrices, index, row->recordName)
                                     : &(data.*row->leftPrice);
    if (!Pay(unlockZone, leftPrice, payment)) {
        return payment;
    }
    switch (row->opens) {
        case SpotOpens::sceneReactions:
            break;
        case SpotOpens::bay:
            if (CarBoxing* carBoxing = spot_table::BayAt(*row, controller, index)) {
                carBoxing->SetUnlock(true, true);
            }
            break;
        case SpotOpens::zone:
            if (Zone* zone = (controller.*row->zone).Get()) {
                zone->Unlock(true);
            }
            break;
        case SpotOpens::object:
            if (ww::Object* object = row->object(controller)) {
                object->SetActive(true);
            }
            break;
    }
    payment.contentId = spot_table::ContentId(*row, index);
    payment.price = row->prices ? PriceAt(row->prices(), index) : row->price();
    return payment;
}

template <class Controller>
void Upgrading::UnlockByTable(Controller& controller, std::span<const SpotRow<Controller>> table,
                              ::UnlockZone* unlockZone) {
    if (!unlockZone) {
        return;
    }
    const SpotRow<Controller>* row = spot_table::RowOf(table, unlockZone->Id());
    if (!row || !row->video) {
        return;
    }
    UnlockByVideo(*unlockZone, SaveManager::Data().*row->leftPrice, row->contentId, row->object(controller));
}
