/*
 * Gives the advertisement tests a fixed screen size, an offline service writing to a file in the
 * test's folder, and taps that go through the input system. StartOffline must come before the card
 * helpers, because they reach the card through the publisher it remembers. Events reads the whole
 * file again on each call, so it also finds lines added since the last one.
 */
#include "ads/ads_test_support.h"

#include <fstream>

#include "platform/core/object.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace ww::test {

AdsTest::AdsTest() {
    _world.System<ui::UiSystem>().SetScreenSize(Vec2(1280.0f, 720.0f));
}

AdsTest::~AdsTest() = default;

publishing::OfflinePublisher& AdsTest::StartOffline(publishing::OfflineSettings settings) {
    if (settings.analyticsFile.empty()) {
        settings.analyticsFile = AnalyticsFile();
    }
    _publisher = &publishing::OfflinePublisher::Install(_world, settings);
    return *_publisher;
}

std::vector<nlohmann::json> AdsTest::AnalyticsLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(AnalyticsFile());
    std::string text;
    while (std::getline(in, text)) {
        // With exceptions off, a broken line fails the test below instead of throwing here.
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        EXPECT_TRUE(line.is_object()) << "not a JSON object: " << text;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<nlohmann::json> AdsTest::Events(const std::string& name) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& line : AnalyticsLines()) {
        if (line.value("event", "") == name) {
            found.push_back(line);
        }
    }
    return found;
}

void AdsTest::Tap(Vec2 position) {
    auto& input = _world.System<input::InputSystem>();
    input.Inject(input::PointerDown{0, position, 0});
    input.Inject(input::PointerUp{0, position, 0});
    RunFrames(1, kFrame);
}

Vec2 AdsTest::CloseButtonPoint() const {
    // The button sits at the bottom centre of the card, 40 units up, 110 high.
    const Object* card =
        _publisher && _publisher->CardObject() ? _publisher->CardObject()->Find("Card") : nullptr;
    if (!card) {
        ADD_FAILURE() << "no card on screen";
        return Vec2(0.0f);
    }
    const ui::Widget* widget = card->GetComponent<ui::Widget>();
    const ui::ScreenRect rect = widget->Rect();
    // The button's middle is 40 + 110 / 2 = 95 units above the card's bottom edge, scaled to
    // pixels.
    return Vec2(rect.Center().x, rect.min.y + 95.0f * widget->PixelScale().y);
}

int AdsTest::TapCloseUntilGone(int maxTaps) {
    int taps = 0;
    // With no card up the result is 0; a result of maxTaps can mean the card is still there.
    while (_publisher->CardOnScreen() != publishing::AdCard::none && taps < maxTaps) {
        Tap(CloseButtonPoint());
        ++taps;
    }
    return taps;
}

}  // namespace ww::test
