/*
 * Fills the office panel's two pages from the save record and the price tables, and turns taps on
 * their rows into purchases. A desk calls OpenPanel, which keeps the building and zone in static
 * fields and opens the first page; refreshes and worker hires read those fields later. A buy tap
 * checks the wallet and hands on the price, a video tap hands on zero once the reward is granted,
 * and both meet in HireWorker, BuyUnlock or BuyUpgrade. There the order matters: refuse what is
 * already owned, pay, write the record, report, then refresh the rows.
 */
#include "progression/secretaring.h"

#include <algorithm>
#include <climits>
#include <string>

#include "ads/purchase_reports.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"
#include "progression/office_panels.h"
#include "progression/upgrading.h"
#include "state/global_values.h"
#include "state/monies.h"
#include "state/save_manager.h"

WW_DEFINE_COMPONENT(Secretaring)

namespace {

// A zone's workers: their prices by worker id and their hired flags in the record.
struct WorkerTable {
    std::vector<int> prices;
    // Points into the live save record, so setting a flag through it is the hire itself, while
    // prices is a copy. It stays null until ChooseWorkerTable has returned true, so callers test
    // that result first.
    std::vector<bool>* hired = nullptr;
};

// Returns false with the table untouched and the reason logged. The known pairs are building 0
// with zones 0 to 2 and building 1 with zones 0 and 1. Building 1 with zone 2 leaves its switch
// and logs the zone; building 2 logs the building.
bool ChooseWorkerTable(int buildingId, int zoneId, WorkerTable& table) {
    SaveData& data = SaveManager::Data();
    if (buildingId == 0) {
        switch (zoneId) {
            case 0:
                table = {GlobalValues::Zone1PriceWorkers(), &data.Zone1UnlockWorkers};
                return true;
            case 1:
                table = {GlobalValues::Zone2PriceWorkers(), &data.Zone2UnlockWorkers};
                return true;
            case 2:
                table = {GlobalValues::Zone3PriceWorkers(), &data.Zone3UnlockWorkers};
                return true;
            default:
                break;
        }
    } else if (buildingId == 1) {
        switch (zoneId) {
            case 0:
                table = {GlobalValues::Building2Zone1WorkersPrice(), &data.Building2Zone1UnlockWorkers};
                return true;
            case 1:
                table = {GlobalValues::Building2Zone2WorkersPrice(), &data.Building2Zone2UnlockWorkers};
                return true;
            default:
                break;
        }
    } else {
        ww::Log::Error("Not set action for building " + std::to_string(buildingId));
        return false;
    }
    ww::Log::Error("Not set action for zone " + std::to_string(zoneId) + " building " +
                   std::to_string(buildingId));
    return false;
}

// An id below zero or past the end of the flags counts as not hired, so a price list longer than
// the record's flags can still be shown.
bool Hired(const std::vector<bool>& hired, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < hired.size() && hired[static_cast<std::size_t>(id)];
}

// The upgrade's level in the record (a damaged record's level is read within 0-4).
int* LevelOf(UpgradeType type) {
    SaveData& data = SaveManager::Data();
    switch (type) {
        case UpgradeType::playerSpeed:
            return &data.UpgradePlayerSpeedLevel;
        case UpgradeType::playerMagnetRadius:
            return &data.UpgradePlayerMagnetLevel;
        case UpgradeType::playerPickUpItems:
            return &data.UpgradePlayerPickUpItemsLevel;
        case UpgradeType::workersSpeed:
            return &data.UpgradeWorkersSpeedLevel;
    }
    // Reached only by a value outside the four cases; the buy code logs it and stops.
    return nullptr;
}

std::vector<int> PricesOf(UpgradeType type) {
    switch (type) {
        case UpgradeType::playerSpeed:
            return GlobalValues::UpgradePlayerSpeedPrice();
        case UpgradeType::playerMagnetRadius:
            return GlobalValues::UpgradePlayerMagnetPrice();
        case UpgradeType::playerPickUpItems:
            return GlobalValues::UpgradePlayerPickUpItemsPrice();
        case UpgradeType::workersSpeed:
            return GlobalValues::UpgradeWorkersSpeedPrice();
    }
    return {};
}

// Applied when a level is read; the stored value is not corrected here. With a kMaxLevel of 4, a
// stored 7 is treated as 4 and a stored -2 as 0.
int ClampedLevel(int level) {
    return std::clamp(level, 0, Secretaring::kMaxLevel);
}

// The price of the next level; the highest level has none.
int NextLevelPrice(UpgradeType type, int level) {
    // Entry n is the price of going from level n to n + 1. With four prices, level 3 reads the
    // last one and level 4 gets INT_MAX, which stands for no price.
    const std::vector<int> prices = PricesOf(type);
    const int index = ClampedLevel(level);
    return static_cast<std::size_t>(index) < prices.size() ? prices[static_cast<std::size_t>(index)]
                                                           : INT_MAX;
}

// The level is counted from one, so the share is never zero: with a kMaxLevel of 4, level 0 gives
// 1/5 = 0.2 and level 4 gives 5/5 = 1. Both sides are cast first, because an integer division
// would give 0 below the highest level.
float FillOf(int level) {
    return static_cast<float>(ClampedLevel(level) + 1) / static_cast<float>(Secretaring::kMaxLevel + 1);
}

// Every wallet change is announced, a free one (a video's) too.
bool Pay(int price) {
    // Equal is enough: a wallet of 50 covers a price of 50. On false nothing has been spent, so
    // callers return before they touch the record.
    if (Monies::Money() < price) {
        return false;
    }
    Monies::Spend(price);
    return true;
}

}  // namespace

void Secretaring::Describe(ww::TypeBuilder<Secretaring>& type) {
    type.Field("_panel", &Secretaring::_panel);
    type.Field("_page1Button", &Secretaring::_page1Button);
    type.Field("_page2Button", &Secretaring::_page2Button);
    type.Field("_workersPage", &Secretaring::_workersPage);
    type.Field("_upgradePage", &Secretaring::_upgradePage);
    type.Field("_workerPanels", &Secretaring::_workerPanels);
    type.Field("_workersPickUpMoney", &Secretaring::_workersPickUpMoney);
    type.Field("_workersSpeedPanel", &Secretaring::_workersSpeedPanel);
    type.Field("_playerSpeedPanel", &Secretaring::_playerSpeedPanel);
    type.Field("_playerMagnetPanel", &Secretaring::_playerMagnetPanel);
    type.Field("_playerPickUpItemsPanel", &Secretaring::_playerPickUpItemsPanel);
    type.Operation("OpenPage", &Secretaring::OpenPage);
}

// The rows raise their taps and know nothing of the office: it hears them from the
// start, before any row can be shown.
void Secretaring::SetUp() {
    _instance = this;
    // Rows left unset in the scene are skipped. The handlers are static and work from the row's id
    // and the stored desk, so these lambdas capture nothing.
    for (const ww::Ref<WorkerPanel>& worker : _workerPanels) {
        if (WorkerPanel* row = worker.Get()) {
            _rowClicks.push_back(row->OnBuyClick.Subscribe([](int id) { OnBuyWorker_BtnClick(id); }));
            _rowClicks.push_back(row->OnAdsClick.Subscribe([](int id) { OnAdsWorker_BtnClick(id); }));
        }
    }
    if (UnlockPanel* row = _workersPickUpMoney.Get()) {
        _rowClicks.push_back(row->OnBuyClick.Subscribe([](UnlockType type) { OnBuyUnlock_BtnClick(type); }));
        _rowClicks.push_back(row->OnAdsClick.Subscribe([](UnlockType type) { OnAdsUnlock_BtnClick(type); }));
    }
    // All four upgrade rows share one pair of handlers; the type carried by the event tells them
    // apart.
    for (const ww::Ref<UpgradePanel>* upgrade :
         {&_workersSpeedPanel, &_playerSpeedPanel, &_playerMagnetPanel, &_playerPickUpItemsPanel}) {
        if (UpgradePanel* row = upgrade->Get()) {
            _rowClicks.push_back(
                row->OnBuyClick.Subscribe([](UpgradeType type) { OnBuyUpgrade_BtnClick(type); }));
            _rowClicks.push_back(
                row->OnAdsClick.Subscribe([](UpgradeType type) { OnAdsUpgrade_BtnClick(type); }));
        }
    }
}

void Secretaring::OnDestroy() {
    // Only the office still registered clears the pointer. If another one has set itself up
    // meanwhile, its registration survives this destruction.
    if (_instance == this) {
        _instance = nullptr;
    }
}

// The tabs open their pages; the open page's buy buttons follow the wallet.
void Secretaring::Start() {
    // This handler and the two tab handlers capture this, and their subscriptions are kept in
    // members so that they outlast Start.
    _onChangeMoney = Monies::OnChangeMoney().Subscribe([this](int money) { Monies_OnChangeMoney(money); });
    if (ww::ui::Button* tab = _page1Button.Get()) {
        _onPage1 = tab->OnClick.Subscribe([this] { OpenPage(0); });
    }
    if (ww::ui::Button* tab = _page2Button.Get()) {
        _onPage2 = tab->OnClick.Subscribe([this] { OpenPage(1); });
    }
}

bool Secretaring::IsOpen() const {
    const ww::Object* panel = _panel.Get();
    // A panel that is switched on under a hidden parent counts as closed.
    return panel && panel->ActiveInHierarchy();
}

// ------------------------------------------------------------------ opening

void Secretaring::OpenPanel(int buildingId, int zoneId) {
    // The desk is stored before the page opens, because RefreshWorkersPage picks its table from
    // these fields; the other way round, the previous desk's workers would be shown.
    _curBuildingId = buildingId;
    _curZoneId = zoneId;
    Secretaring* office = Instance();
    if (!office) {
        ww::Log::Error("No office panel in this scene");
        return;
    }
    if (ww::Object* panel = office->_panel.Get()) {
        panel->SetActive(true);
    }
    office->OpenPage(0);
}

void Secretaring::OpenPage(int page) {
    // Any page other than 0 is the second one. The open page's own tab stops reacting, so only the
    // other one can be tapped.
    const bool first = page == 0;
    if (ww::ui::Button* tab = _page1Button.Get()) {
        tab->SetInteractable(!first);
    }
    if (ww::ui::Button* tab = _page2Button.Get()) {
        tab->SetInteractable(first);
    }
    if (ww::Object* workers = _workersPage.Get()) {
        workers->SetActive(first);
    }
    if (ww::Object* upgrades = _upgradePage.Get()) {
        upgrades->SetActive(!first);
    }
    if (first) {
        // The workers page opens scrolled back to its top.
        if (ww::Object* workers = _workersPage.Get()) {
            if (auto* scroll = workers->GetComponentInChildren<ww::ui::ScrollArea>();
                scroll && scroll->Content()) {
                scroll->Content()->GetObject().SetLocalPosition(ww::Vec3(0.0f));
            }
        }
        RefreshWorkersPage();
    } else {
        RefreshUpgradePage();
    }
}

// ------------------------------------------------------------------ refreshing the rows

// The rows are refreshed when a page opens or something is bought. Between those,
// only the buy buttons change, with the wallet (see below); the handlers still
// check the wallet, for a tap in the same frame as a payment elsewhere.
void Secretaring::RefreshWorkersPage() const {
    // For a desk without a table the method ends here, and every row keeps what it last showed,
    // the unlock and speed rows included.
    WorkerTable table;
    if (!ChooseWorkerTable(_curBuildingId, _curZoneId, table)) {
        return;
    }
    // Each row is switched both ways, since zones can differ in their number of workers. With
    // three prices and five rows, rows 0 to 2 show and rows 3 and 4 are hidden.
    for (std::size_t i = 0; i < _workerPanels.size(); ++i) {
        if (WorkerPanel* row = _workerPanels[i].Get()) {
            row->GetObject().SetActive(i < table.prices.size());
        }
    }
    for (std::size_t i = 0; i < table.prices.size() && i < _workerPanels.size(); ++i) {
        const int id = static_cast<int>(i);
        if (WorkerPanel* row = _workerPanels[i].Get()) {
            // The first worker is never locked; each later one waits for the one before it. With
            // only worker 0 hired, worker 1 is open and worker 2 is locked.
            const bool locked = id > 0 && !Hired(*table.hired, id - 1);
            row->Init(id, locked, Hired(*table.hired, id), table.prices[i]);
        }
    }
    const SaveData& data = SaveManager::Data();
    if (UnlockPanel* row = _workersPickUpMoney.Get()) {
        row->Init(data.UpgradeWorkersPickUpMoney, GlobalValues::UpgradeWorkersPickUpMoneyPrice());
    }
    if (UpgradePanel* row = _workersSpeedPanel.Get()) {
        // The fill, the price and the level shown all come from the clamped level, so they agree
        // even when the stored one is out of range.
        const int level = data.UpgradeWorkersSpeedLevel;
        row->Init(FillOf(level), NextLevelPrice(UpgradeType::workersSpeed, level), ClampedLevel(level));
    }
}

void Secretaring::RefreshUpgradePage() const {
    const std::pair<const ww::Ref<UpgradePanel>*, UpgradeType> rows[] = {
        {&_playerSpeedPanel, UpgradeType::playerSpeed},
        {&_playerMagnetPanel, UpgradeType::playerMagnetRadius},
        {&_playerPickUpItemsPanel, UpgradeType::playerPickUpItems},
    };
    for (const auto& [panel, type] : rows) {
        if (UpgradePanel* row = panel->Get()) {
            // Followed without a null check, since the three types listed above each have a case
            // in LevelOf. A type added to the list needs one there too.
            const int level = *LevelOf(type);
            row->Init(FillOf(level), NextLevelPrice(type, level), ClampedLevel(level));
        }
    }
}

// Money spent at a pad beside the desk or collected while the panel is up: the
// open page's buy buttons go live or grey with it. Nothing else on the rows
// depends on the wallet, and the offers are not reported again.
void Secretaring::Monies_OnChangeMoney(int money) const {
    // A closed panel is skipped; OpenPage fills the rows again when it is next opened.
    if (!IsOpen()) {
        return;
    }
    const ww::Object* workers = _workersPage.Get();
    // OpenPage always sets the two pages opposite to each other, so testing this one tells which
    // is open. The return at the end of the branch leaves the second page's rows alone.
    if (workers && workers->ActiveSelf()) {
        for (const ww::Ref<WorkerPanel>& panel : _workerPanels) {
            if (const WorkerPanel* row = panel.Get()) {
                row->FollowWallet(money);
            }
        }
        if (const UnlockPanel* row = _workersPickUpMoney.Get()) {
            row->FollowWallet(money);
        }
        if (const UpgradePanel* row = _workersSpeedPanel.Get()) {
            row->FollowWallet(money);
        }
        return;
    }
    for (const ww::Ref<UpgradePanel>* panel :
         {&_playerSpeedPanel, &_playerMagnetPanel, &_playerPickUpItemsPanel}) {
        if (const UpgradePanel* row = panel->Get()) {
            row->FollowWallet(money);
        }
    }
}

void Secretaring::Refresh(bool upgradePage) {
    if (Secretaring* office = Instance()) {
        // The workers page is refreshed in both cases, because its speed row is a levelled upgrade
        // as well. Without an office there is nothing to redraw, and the purchase still stands.
        office->RefreshWorkersPage();
        if (upgradePage) {
            office->RefreshUpgradePage();
        }
    }
}

// ------------------------------------------------------------------ workers

void Secretaring::OnBuyWorker_BtnClick(int id) {
    WorkerTable table;
    int price = INT_MAX;  // out of the table: never affordable
    // The tests run from left to right, so the price is looked up only once the table is found and
    // the id lies inside it.
    if (ChooseWorkerTable(_curBuildingId, _curZoneId, table) && id >= 0 &&
        static_cast<std::size_t>(id) < table.prices.size()) {
        price = table.prices[static_cast<std::size_t>(id)];
    }
    if (Monies::Money() >= price) {
        HireWorker(id, price);
    }
}

void Secretaring::OnAdsWorker_BtnClick(int id) {
    // The closure copies the id, because the reward can arrive after this call has returned. The
    // price of 0 sends it down the same path as a paid hire, with the same test for a worker
    // already hired.
    PurchaseReports::ShowRewarded([id] { HireWorker(id, 0); }, AdRewardType::skin);
}

// Workers are hired in order of their ids; one already hired is not paid twice.
void Secretaring::HireWorker(int id, int price) {
    WorkerTable table;
    // The id is checked against the flags and not the prices, because a flag is what gets written.
    // These refusals come before Pay, so a repeated tap on a hired worker costs nothing.
    if (!ChooseWorkerTable(_curBuildingId, _curZoneId, table) || id < 0 ||
        static_cast<std::size_t>(id) >= table.hired->size() || Hired(*table.hired, id)) {
        return;
    }
    if (!Pay(price)) {
        return;
    }
    (*table.hired)[static_cast<std::size_t>(id)] = true;
    // Reported numbers start at 1 while the stored ones start at 0: building 0, zone 1, worker 2
    // is reported as worker_building1_zone2_3.
    PurchaseReports::Bought("worker_building" + std::to_string(_curBuildingId + 1) + "_zone" +
                                std::to_string(_curZoneId + 1) + "_" + std::to_string(id + 1),
                            price);
    // The flag is already set in the record here, so code that reads it finds the worker hired.
    Upgrading::ActivateWorker(_curZoneId, id);
    Refresh(false);
}

// ------------------------------------------------------------------ the one-time unlock

void Secretaring::OnBuyUnlock_BtnClick(UnlockType type) {
    // One unlock type is sold here. Another would need its own price in this method and its own
    // flag in BuyUnlock.
    if (type != UnlockType::workersPickUpMoney) {
        ww::Log::Error(std::string("Not set action for ") + ww::EnumName(type));
        return;
    }
    const int price = GlobalValues::UpgradeWorkersPickUpMoneyPrice();
    if (Monies::Money() >= price) {
        BuyUnlock(type, price);
    }
}

void Secretaring::OnAdsUnlock_BtnClick(UnlockType type) {
    PurchaseReports::ShowRewarded([type] { BuyUnlock(type, 0); }, AnalyticsRewardType(type));
}

void Secretaring::BuyUnlock(UnlockType type, int price) {
    if (type != UnlockType::workersPickUpMoney) {
        ww::Log::Error(std::string("Not set upgrade for ") + ww::EnumName(type));
        return;
    }
    // An unlock already owned ends the test before Pay is called, so nothing is taken for it.
    if (SaveManager::Data().UpgradeWorkersPickUpMoney || !Pay(price)) {
        return;
    }
    SaveManager::Data().UpgradeWorkersPickUpMoney = true;
    PurchaseReports::Bought(ww::EnumName(type), price);
    Refresh(false);
}

// ------------------------------------------------------------------ levelled upgrades

void Secretaring::OnBuyUpgrade_BtnClick(UpgradeType type) {
    int* level = LevelOf(type);
    if (!level) {
        ww::Log::Error(std::string("Not set action for ") + ww::EnumName(type));
        return;
    }
    const int price = NextLevelPrice(type, *level);
    if (Monies::Money() >= price) {
        BuyUpgrade(type, price);
    }
}

void Secretaring::OnAdsUpgrade_BtnClick(UpgradeType type) {
    // A granted video gives one level, just as a paid purchase does.
    PurchaseReports::ShowRewarded([type] { BuyUpgrade(type, 0); }, AnalyticsRewardType(type));
}

// The highest level is not sold again.
void Secretaring::BuyUpgrade(UpgradeType type, int price) {
    int* level = LevelOf(type);
    if (!level) {
        ww::Log::Error(std::string("Not set upgrade for ") + ww::EnumName(type));
        return;
    }
    // The stored level is tested as it is, but the step starts from the clamped one: a stored -2
    // is sold at the price of level 0 and becomes 1, not -1.
    if (*level >= kMaxLevel || !Pay(price)) {
        return;
    }
    *level = ClampedLevel(*level) + 1;
    // The level has already gone up, so the suffix is the level reached: a step from 0 to 1 ends
    // in _1.
    PurchaseReports::Bought(std::string(ww::EnumName(type)) + "_" + std::to_string(*level), price);
    Refresh(true);
}

// ------------------------------------------------------------------ video placements

AdRewardType Secretaring::AnalyticsRewardType(UpgradeType type) {
    // Both overloads only forward, so the placement for a type is decided in OfferRewardType and
    // not in the tap handlers.
    return OfferRewardType(type);
}

AdRewardType Secretaring::AnalyticsRewardType(UnlockType type) {
    return OfferRewardType(type);
}
