#pragma once
// The tutorials' line of text: a few words at the top of the screen that say what
// the pointer is showing ("Take the oil", "Buy the next bay"), in the HUD's
// outlined lettering. A tutorial says a line when a step begins and clears it
// when the step is done; the line is made from its template under the scene's
// HUD the first time it is said in a scene, and goes with the scene.

#include <string>
#include <string_view>

#include "platform/core/fields.h"

namespace ww::ui {
class Label;
}

// Every line a tutorial can say; the words are in the table of tutorial_caption.cpp.
enum class TutorialLine {
    collectAndBuy,  // the first garage, a fresh game
    takeOil,
    repairCar,
    collectMoney,
    buyNextBay,
    bringWheel,
    buyPassiveBox,
    earnForWorker,
    hireWorker,
    buyCashier,
    buySecondHall,
    carryMore,    // the carrying lesson
    buyBuilding,  // the map
    enterBuilding,
    earnMore,  // said in place of a purchase line while the wallet is empty
};

class TutorialCaption : public ww::Component {
    WW_COMPONENT(TutorialCaption, ww::Component)
public:
    static void Describe(ww::TypeBuilder<TutorialCaption>& type);

    static constexpr const char* kTemplate = "tutorial/Caption";

    // Shows the line, in place of any line before it.
    static void Say(TutorialLine line);
    // Takes the line off the screen; nothing happens when none is shown.
    static void Clear();

    // The words of a line.
    static std::string_view TextOf(TutorialLine line);
    // What the current scene shows now, or nothing.
    static std::string Showing();

    void SetUp() override;
    // On a screen too narrow for the line beside the wallet (an upright phone) the
    // line moves down under the wallet; on a wide one it stays in the top row. A
    // purchase line says how to go on while the wallet is empty.
    void Tick() override;

private:
    static TutorialCaption* Find();
    static TutorialCaption* Make();

    void KeepClearOfTheWallet();
    void ShowTheLineForTheWallet();

    ww::Ref<ww::ui::Label> _label;
    TutorialLine _line = TutorialLine::collectAndBuy;
    ww::Vec2 _topRowPlace{0.0f};  // the template's place, beside the wallet

    // The line of the scene now running: reads as empty once it went with its scene.
    static inline ww::Ref<TutorialCaption> _current;
};
