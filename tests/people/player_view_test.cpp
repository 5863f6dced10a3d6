// How the mechanic reads in the first garage: what he carries stays in his hands
// and out of the tool box he walks into, and he shows through a tool box that
// stands between him and the camera.

#include <glm/geometric.hpp>

#include "platform/content/resources.h"
#include "platform/input/input_system.h"
#include "service/portable.h"
#include "service/porter.h"
#include "tutorials/tutorials_test_support.h"

namespace tutorials_test {
namespace {

class MechanicOnScreen : public TutorialTest {
protected:
    MechanicOnScreen() {
        SaveManager::Data().FirstGame = false;
        SaveManager::Data().CompleteTutorial = true;
        SaveManager::Data().TutorialStage = 1000000;
    }
    ww::Object& Mechanic() const { return *Find("/Player"); }
    Porter& Hands() const { return *Mechanic().GetComponentInChildren<Porter>(); }
    bool SilhouetteShown() const { return Shown("/Player/Silhouette"); }
    void Drag(ww::Vec2 direction, double seconds) {
        auto& input = _world.System<ww::input::InputSystem>();
        const ww::Vec2 thumb{640.0f, 200.0f};
        input.Inject(ww::input::PointerDown{1, thumb});
        _world.RunFrame(1.0f / 60.0f);
        input.Inject(ww::input::PointerMove{1, thumb + direction * 80.0f});
        PlayFor(seconds);
        input.Inject(ww::input::PointerUp{1, thumb + direction * 80.0f});
        _world.RunFrame(1.0f / 60.0f);
    }
};

// The wheel box stands open across the floor from the bays, its front to the camera.
TEST_F(MechanicOnScreen, HeShowsThroughAToolBoxHeStandsBehindAndNotInTheOpen) {
    LoadBuilding1();
    PlayFor(0.5);
    EXPECT_FALSE(SilhouetteShown()) << "in the open";
    const ww::Vec3 box = Find("/ToolBoxes/WheelBox")->Position();
    // Round the box's right side and in behind it, against its back.
    Drag(ww::Vec2(1.0f, 0.0f), 0.45);
    Drag(ww::Vec2(0.0f, 1.0f), 1.3);
    Drag(ww::Vec2(-1.0f, 0.0f), 0.42);
    Drag(ww::Vec2(0.0f, -1.0f), 0.35);
    PlayFor(1.0);  // the camera catches up
    const ww::Vec3 at = Mechanic().Position();
    ASSERT_GT(at.z, box.z) << "behind the box, seen from the camera";
    ASSERT_LT(std::abs(at.x - box.x), 0.9f) << "straight behind it";
    EXPECT_TRUE(SilhouetteShown()) << "at " << at.x << ", " << at.z;

    Drag(ww::Vec2(1.0f, 0.0f), 0.6);
    PlayFor(1.0);
    EXPECT_FALSE(SilhouetteShown()) << "out in the open again";
}

// Walking into the box's front with a stack: the stack comes back to the chest
// and never reaches into the box.
TEST_F(MechanicOnScreen, ACarriedStackStaysInTheHandsAndOutOfWhatHeWalksInto) {
    LoadBuilding1();
    PlayFor(0.5);
    for (int i = 0; i < 3; ++i) {
        const ww::Object* source = ww::Resources::LoadTemplate("items/Wheel");
        ASSERT_NE(source, nullptr);
        Hands().AddPortableObject(_world.Instantiate(*source)->GetComponent<Portable>());
    }
    ASSERT_EQ(Hands().Items().size(), 3u);
    const ww::Object& point = *Find("/Player/Body/TakePoint");
    const ww::Vec3 body = Mechanic().Position();
    const float inFront = glm::dot(point.Position() - body, Find("/Player/Body")->Forward());
    EXPECT_GT(inFront, 0.3f) << "held out in the hands";
    EXPECT_LT(inFront, 0.65f) << "not out beyond them";

    const ww::Vec3 box = Find("/ToolBoxes/WheelBox")->Position();
    const float boxFront = box.z - 0.475f;
    Drag(ww::Vec2((box.x - body.x) / 8.0f, 1.0f), 1.6);  // up into the box's front
    ASSERT_GT(Mechanic().Position().z, boxFront - 1.0f) << "at the box";
    for (const Portable* item : Hands().Items()) {
        EXPECT_LT(item->GetObject().Position().z, boxFront) << "the stack stays out of the box";
    }
}

}  // namespace
}  // namespace tutorials_test
