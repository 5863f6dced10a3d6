#pragma once
// The autoplayer's hand: everything it does to the game goes through the input
// system as pointer events, exactly as a person's finger would arrive from the
// window. One finger steers the joystick (press where the thumb rests, move
// towards the wanted direction, lift to stop); another taps HUD buttons.

#include "platform/core/math.h"

namespace ww {
class World;
class Object;
namespace ui {
class Button;
}
}  // namespace ww

namespace autoplay {

class BotFinger {
public:
    // The bot's pointers are numbered far from the window's fingers (1 and up).
    static constexpr int kSteeringPointer = 41;
    static constexpr int kTappingPointer = 42;

    explicit BotFinger(ww::World& world) : _world(world) {}

    // Drags the joystick towards a screen direction (+x right, +y up). The first
    // call presses the thumb down; later ones move it only when the direction turns.
    void Steer(ww::Vec2 direction);
    // Lifts the steering thumb: the mechanic stops.
    void Lift();
    bool Steering() const { return _down; }
    // Once a frame: a thumb whose drag the HUD no longer follows (a panel or an
    // advertisement card took the press, or ended the drag) is lifted, to press again.
    void CheckDrag();
    // The mechanic stands although the thumb is held off centre (its moves were
    // ignored while the camera showed something): the next Steer moves the thumb again.
    void MoveAgain() { _direction = ww::Vec2(0.0f); }

    // Taps the centre of a button that is on screen, interactable and not covered by
    // something else. False (and nothing injected) otherwise.
    bool Tap(const ww::ui::Button& button);
    // Taps the centre of a button that is on screen, whether or not it answers
    // (greyed, covered): a careless finger. False (nothing injected) when it is off screen.
    bool TapWhereShown(const ww::ui::Button& button);
    // Whether a tap on this button would reach it.
    bool CanTap(const ww::ui::Button& button) const;
    // A button scrolled out of its list's view: the finger drags the list so that
    // the button comes to the middle of the view (as far as one drag on the screen
    // goes). False (and nothing injected) when it is in view or in no list.
    bool ScrollToShow(const ww::ui::Button& button);

private:
    ww::Vec2 ThumbRest() const;

    ww::World& _world;
    bool _down = false;
    int _framesSincePress = 0;
    ww::Vec2 _pressedAt{0.0f};
    ww::Vec2 _direction{0.0f};
};

}  // namespace autoplay
