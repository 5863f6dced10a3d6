// Shows an advertisement card of our offline publishing service over the first
// garage at work, for screenshots: loads "Building1" with zone 1's bays open,
// starts the service and the ad scheduler as the game does (the banner comes 2 s
// in), and at --seconds asks for the triple-money video (or, with --interstitial, an
// interstitial); the picture is taken as the card comes up.
//
//   wrench_ad_card [--seconds N] [--screenshot FILE] [--interstitial]
//
// The save record is a fresh one in memory; nothing is written to disk.

#include <cstdlib>
#include <iostream>
#include <string>

#include "ads/ads_manager.h"
#include "app/windowed_runner.h"
#include "platform/app/app_notices.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/publishing/offline_publisher.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "shot_support.h"
#include "state/save_manager.h"

namespace {

struct Arguments {
    app::WindowedOptions window;
    bool interstitial = false;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    arguments.window.seconds = 8.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            arguments.window.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || arguments.window.seconds < 3.0) {
                std::cerr << "wrench_ad_card: --seconds needs a number of seconds, 3 or more\n";
                return false;
            }
        } else if (arg == "--screenshot" && hasValue) {
            arguments.window.screenshotPath = argv[++i];
        } else if (arg == "--interstitial") {
            arguments.interstitial = true;
        } else {
            std::cerr << "wrench_ad_card: unknown argument " << arg
                      << "\nusage: wrench_ad_card [--seconds N] [--screenshot FILE] [--interstitial]\n";
            return false;
        }
    }
    return true;
}

// Asks for the advertisement once the game has run that long.
class AdCardRequest : public ww::Component {
    WW_COMPONENT(AdCardRequest, ww::Component)
public:
    double at = 8.0;
    bool interstitial = false;

    void Start() override { StartRoutine(Request()); }

private:
    ww::Routine Request() {
        // On the game's clock, not from this routine's start: the run ends on the
        // tick the time is up, and the card must be asked for in that tick.
        const double askAt = at - 0.001;
        co_await ww::WaitUntil([askAt] { return ww::Time::TimeSinceStart() >= askAt; });
        if (interstitial) {
            AdsManager::ShowInterstitialAd([] {});
        } else {
            AdsManager::ShowRewarded([] { std::cout << "wrench_ad_card: reward granted\n"; },
                                     AdRewardType::bonus_moneyX3);
        }
    }
};
WW_REGISTER_COMPONENT(AdCardRequest)

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        return 2;
    }
    ww::Random::Seed(20261223);
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;

    ww::World world;
    ww::publishing::OfflineSettings ads;
    ads.caps.on = false;  // the card now, not after the first minutes of play
    ww::publishing::OfflinePublisher::Install(world, ads);
    if (!shots::LoadScene(world, "Building1", "wrench_ad_card")) {
        return 1;
    }
    if (ZonePath1* zone = world.FindFirst<ZonePath1>()) {
        for (const auto& bay : zone->CarBoxings()) {
            bay->SetUnlock(true, true);
        }
    }
    AdsManager::StartUp();
    auto* request = world.CreateObject("Ad Card Request")->AddComponent<AdCardRequest>();
    request->at = arguments.window.seconds;
    request->interstitial = arguments.interstitial;
    ww::AppNotices::InstallSignalHandlers();
    return app::RunWindowed(world, arguments.window);
}
