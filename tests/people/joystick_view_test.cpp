// The on-screen joystick in the first garage is drawn only while a finger or the
// mouse steers: the steering keys move the mechanic through the same joystick,
// but never put its ring and knob in the middle of the screen.

#include "platform/input/input_system.h"
#include "tutorials/tutorials_test_support.h"

namespace tutorials_test {
namespace {

using ww::input::Key;
using ww::input::KeyDown;
using ww::input::KeyUp;
using ww::input::PointerDown;
using ww::input::PointerMove;
using ww::input::PointerUp;

class JoystickView : public TutorialTest {
protected:
    JoystickView() {
        SaveManager::Data().FirstGame = false;
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
        LoadBuilding1();
    }
    ww::input::InputSystem& Input() { return _world.System<ww::input::InputSystem>(); }
    bool JoystickDrawn() const { return Shown("/HUD/Joystick/Ring") || Shown("/HUD/Joystick/Knob"); }
    ww::Vec3 Mechanic() const { return Find("/Player")->Position(); }

    // Runs the frames and says whether the joystick was drawn in any of them.
    bool DrawnDuring(int frames) {
        bool drawn = false;
        for (int i = 0; i < frames; ++i) {
            _world.RunFrame(1.0f / 30.0f);
            drawn = drawn || JoystickDrawn();
        }
        return drawn;
    }
};

TEST_F(JoystickView, TheKeysSteerUnseenAFingerOrTheMouseShowTheRing) {
    const ww::Vec2 thumb{640.0f, 200.0f};
    struct Row {
        const char* what;
        int pointer;  // -1: the D key
        bool drawn;
    };
    for (const Row& row : {Row{"the D key", -1, false}, Row{"a finger", 1, true}, Row{"the mouse", 0, true},
                           Row{"the D key again", -1, false}}) {
        SCOPED_TRACE(row.what);
        const ww::Vec3 before = Mechanic();
        if (row.pointer < 0) {
            Input().Inject(KeyDown{Key::d});
        } else {
            Input().Inject(PointerDown{row.pointer, thumb});
            _world.RunFrame(1.0f / 30.0f);
            Input().Inject(PointerMove{row.pointer, thumb + ww::Vec2(80.0f, 0.0f)});
        }
        EXPECT_EQ(DrawnDuring(20), row.drawn);
        EXPECT_GT(Mechanic().x - before.x, 1.0f) << "the mechanic walks right";
        if (row.pointer < 0) {
            Input().Inject(KeyUp{Key::d});
        } else {
            Input().Inject(PointerUp{row.pointer, thumb + ww::Vec2(80.0f, 0.0f)});
        }
        EXPECT_FALSE(DrawnDuring(2)) << "and it is gone once steering ends";
    }
}

// A finger that takes over from held keys brings the ring up where it touched,
// the first time the ring is ever shown too (it starts hidden, never laid out).
TEST_F(JoystickView, AFingerTakingOverFromTheKeysIsShown) {
    const ww::Vec2 thumb{500.0f, 250.0f};
    Input().Inject(KeyDown{Key::w});
    EXPECT_FALSE(DrawnDuring(10));
    Input().Inject(PointerDown{1, thumb});
    _world.RunFrame(1.0f / 30.0f);
    Input().Inject(PointerMove{1, thumb + ww::Vec2(0.0f, 60.0f)});
    EXPECT_TRUE(DrawnDuring(3));
    const ww::Vec3 ring = Find("/HUD/Joystick/Ring")->Position();
    EXPECT_NEAR(ring.x, thumb.x, 1.0f);
    EXPECT_NEAR(ring.y, thumb.y, 1.0f);
    Input().Inject(PointerUp{1, thumb + ww::Vec2(0.0f, 60.0f)});
    Input().Inject(KeyUp{Key::w});
    EXPECT_FALSE(DrawnDuring(2));
}

}  // namespace
}  // namespace tutorials_test
