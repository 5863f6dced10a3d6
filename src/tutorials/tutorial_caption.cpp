#include "tutorials/tutorial_caption.h"

#include <array>
#include <utility>

#include "payments/ui_controller.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"
#include "state/monies.h"

WW_DEFINE_COMPONENT(TutorialCaption)

namespace {

// One line of a few words each: read at a glance while walking.
constexpr std::array<std::pair<TutorialLine, std::string_view>, 15> kLines = {{
    {TutorialLine::collectAndBuy, "Grab the cash, buy the pads"},
    {TutorialLine::takeOil, "Take the oil"},
    {TutorialLine::repairCar, "Bring it to the car"},
    {TutorialLine::collectMoney, "Collect the money"},
    {TutorialLine::buyNextBay, "Buy the next bay"},
    {TutorialLine::bringWheel, "Bring a wheel to the car"},
    {TutorialLine::buyPassiveBox, "Buy the money box"},
    {TutorialLine::earnForWorker, "Earn 50 to hire a worker"},
    {TutorialLine::hireWorker, "Hire a worker at the office"},
    {TutorialLine::buyCashier, "Buy a cashier"},
    {TutorialLine::buySecondHall, "Open the second hall"},
    {TutorialLine::carryMore, "Carry more: visit the office"},
    {TutorialLine::buyBuilding, "Buy the next garage"},
    {TutorialLine::enterBuilding, "Walk in to your new garage"},
    {TutorialLine::earnMore, "Repair cars to earn more"},
}};

// Lines that ask for a purchase: with nothing left in the wallet after paying part
// of the price into the pad, a newcomer is told where the rest comes from.
bool AsksForAPurchase(TutorialLine line) {
    switch (line) {
        case TutorialLine::buyNextBay:
        case TutorialLine::buyPassiveBox:
        case TutorialLine::buyCashier:
        case TutorialLine::buySecondHall:
            return true;
        default:
            return false;
    }
}

// Room between the wallet's lower edge and the line moved under it, in HUD units.
constexpr float kGapUnderWallet = 16.0f;

bool SideBySide(const ww::ui::ScreenRect& a, const ww::ui::ScreenRect& b) {
    return a.max.x < b.min.x || b.max.x < a.min.x;
}

}  // namespace

void TutorialCaption::Describe(ww::TypeBuilder<TutorialCaption>& type) {
    type.Field("_label", &TutorialCaption::_label);
}

void TutorialCaption::SetUp() {
    if (const ww::ui::Widget* widget = GetComponent<ww::ui::Widget>()) {
        _topRowPlace = widget->AnchoredPosition();
    }
}

void TutorialCaption::Tick() {
    ShowTheLineForTheWallet();
    KeepClearOfTheWallet();
}

void TutorialCaption::ShowTheLineForTheWallet() {
    ww::ui::Label* label = _label.Get();
    if (!label) {
        return;
    }
    const bool broke = AsksForAPurchase(_line) && Monies::Money() <= 0;
    const std::string_view text = TextOf(broke ? TutorialLine::earnMore : _line);
    if (label->Text() != text) {
        label->SetText(std::string(text));
    }
}

void TutorialCaption::KeepClearOfTheWallet() {
    ww::ui::Widget* widget = GetComponent<ww::ui::Widget>();
    const UIController* hud = UIController::Instance();
    const ww::ui::Widget* wallet = hud ? hud->WalletPanel() : nullptr;
    if (!widget || !wallet || !widget->LaidOut() || !wallet->LaidOut()) {
        return;
    }
    ww::Vec2 place = _topRowPlace;
    if (!SideBySide(widget->Rect(), wallet->Rect())) {
        // Both hang from the screen's top edge: the line's top goes under the wallet's foot.
        const float screenTop = widget->Rect().max.y - widget->AnchoredPosition().y * widget->PixelScale().y;
        const float walletFoot = (screenTop - wallet->Rect().min.y) / widget->PixelScale().y;
        place.y = -(walletFoot + kGapUnderWallet);
    }
    if (place != widget->AnchoredPosition()) {
        widget->SetAnchoredPosition(place);
    }
}

std::string_view TutorialCaption::TextOf(TutorialLine line) {
    for (const auto& [key, text] : kLines) {
        if (key == line) {
            return text;
        }
    }
    return {};
}

void TutorialCaption::Say(TutorialLine line) {
    TutorialCaption* caption = Find();
    if (!caption) {
        caption = Make();
    }
    ww::ui::Label* label = caption ? caption->_label.Get() : nullptr;
    if (!label) {
        return;
    }
    caption->_line = line;
    label->SetText(std::string(TextOf(line)));
    caption->GetObject().SetActive(true);
}

void TutorialCaption::Clear() {
    if (TutorialCaption* caption = Find()) {
        caption->GetObject().SetActive(false);
    }
}

std::string TutorialCaption::Showing() {
    const TutorialCaption* caption = Find();
    const ww::ui::Label* label = caption ? caption->_label.Get() : nullptr;
    if (!label || !caption->GetObject().ActiveInHierarchy()) {
        return {};
    }
    return label->Text();
}

// The line of the scene now running: one made in a scene left behind is gone with it.
TutorialCaption* TutorialCaption::Find() {
    return _current.Get();
}

// Under the screen canvas that holds the HUD controller, just below the money
// HUD, so that its panels (the suitcase's) cover the line and not the other way round.
TutorialCaption* TutorialCaption::Make() {
    const UIController* hud = UIController::Instance();
    const ww::ui::Canvas* canvas = hud ? hud->GetComponentInParent<ww::ui::Canvas>() : nullptr;
    const ww::Object* source = ww::Resources::LoadTemplate(kTemplate);
    if (!canvas || !source) {
        ww::Log::Info("The tutorial finds no HUD for its line of text in this scene");
        return nullptr;
    }
    ww::World& world = hud->GetWorld();
    ww::Object* copy = world.Instantiate(*source, &canvas->GetObject());
    for (const ww::Object* below = &hud->GetObject(); below; below = below->Parent()) {
        if (below->Parent() == &canvas->GetObject()) {
            copy->SetSiblingIndex(below->SiblingIndex());
            break;
        }
    }
    TutorialCaption* caption = copy->GetComponent<TutorialCaption>();
    if (!caption || !caption->_label.Get()) {
        ww::Log::Error(std::string("Template ") + kTemplate + " has no TutorialCaption with a label");
        world.Destroy(copy);
        return nullptr;
    }
    _current.Reset(caption);
    return caption;
}
