#pragma once
// The office panel, one per scene: opened at a zone's desk, its first page hires
// the zone's workers one after another and sells the workers' money collecting
// and speed; its second page sells the player's speed, magnet and carrying
// capacity. Every offer is paid with money or with a rewarded video, and goes
// straight into the save record.

#include <vector>

#include "ads/purchase_reports.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "progression/office_types.h"

class UnlockPanel;
class UpgradePanel;
class WorkerPanel;

namespace ww::ui {
class Button;
}

class Secretaring : public ww::Component {
    WW_COMPONENT(Secretaring, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Secretaring>& type);

    void SetUp() override;
    void Start() override;
    void OnDestroy() override;

    static Secretaring* Instance() { return _instance; }
    static void OpenPanel(int buildingId, int zoneId);
    void OpenPage(int page);

    // The rows' buttons.
    static void OnBuyWorker_BtnClick(int id);
    static void OnAdsWorker_BtnClick(int id);
    static void OnBuyUnlock_BtnClick(UnlockType type);
    static void OnAdsUnlock_BtnClick(UnlockType type);
    static void OnBuyUpgrade_BtnClick(UpgradeType type);
    static void OnAdsUpgrade_BtnClick(UpgradeType type);

    static AdRewardType AnalyticsRewardType(UpgradeType type);
    static AdRewardType AnalyticsRewardType(UnlockType type);

    static int CurBuildingId() { return _curBuildingId; }
    static int CurZoneId() { return _curZoneId; }
    bool IsOpen() const;

    // Upgrades go from level 0 to this one.
    static constexpr int kMaxLevel = kMaxUpgradeLevel;

private:
    void RefreshWorkersPage() const;
    void RefreshUpgradePage() const;
    void Monies_OnChangeMoney(int money) const;
    static void HireWorker(int id, int price);
    static void BuyUnlock(UnlockType type, int price);
    static void BuyUpgrade(UpgradeType type, int price);
    static void Refresh(bool upgradePage);

    ww::Ref<ww::Object> _panel;
    ww::Ref<ww::ui::Button> _page1Button;
    ww::Ref<ww::ui::Button> _page2Button;
    ww::Ref<ww::Object> _workersPage;
    ww::Ref<ww::Object> _upgradePage;
    std::vector<ww::Ref<WorkerPanel>> _workerPanels;
    ww::Ref<UnlockPanel> _workersPickUpMoney;
    ww::Ref<UpgradePanel> _workersSpeedPanel;
    ww::Ref<UpgradePanel> _playerSpeedPanel;
    ww::Ref<UpgradePanel> _playerMagnetPanel;
    ww::Ref<UpgradePanel> _playerPickUpItemsPanel;
    std::vector<ww::Subscription> _rowClicks;  // the rows' buy and video taps
    ww::Subscription _onChangeMoney;
    ww::Subscription _onPage1;
    ww::Subscription _onPage2;

    static inline Secretaring* _instance = nullptr;
    // the desk the panel was opened for
    static inline int _curBuildingId = 0;
    static inline int _curZoneId = 0;
};
