// Tool boxes: the ring filling while the player stands at the box, one item per
// take time plus a frame, the red ring for a full stack, stepping off, locking,
// and bots served at once.

#include <gtest/gtest.h>

#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "service/service_test_support.h"

namespace service_test {
namespace {

// 1 s of take time is exactly eight of these frames.
constexpr float kFrame = 0.125f;

// The tests compare colours with EXPECT_EQ, and 128/255 is about 0.502, so keep the fraction
// instead of rounding it to 0.5.
const ww::Color kGrey(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
const ww::Color kRed(1.0f, 0.0f, 0.0f, 128.0f / 255.0f);

class ToolBoxTest : public ServiceTest {
protected:
    ToolBoxTest() {
        _box = MakeToolBox(PortableType::oil);
        _ring = _box->Ring();
        // Only the event raises this counter. Tests can therefore tell a take that was announced
        // from an item that merely turned up in someone's hands.
        _takes = _box->OnPlayerTakeObject.Subscribe([this](ToolBox*) { ++_taken; });
    }
    bool RingShown() const { return _ring->GetObject().ActiveSelf(); }
    float Fill() const { return _ring->Fill()->FillAmount(); }
    ww::Color Colour() const { return _ring->Background()->GetColor(); }
    std::string Text() const { return _ring->Text()->Text(); }

    ToolBox* _box = nullptr;
    HoldActivator* _ring = nullptr;
    int _taken = 0;
    ww::Subscription _takes;
};

TEST_F(ToolBoxTest, TheRingIsHiddenUntilThePlayerStepsOn) {
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(_box->PortableObjectType(), PortableType::oil);
    // No frame runs between this call and the checks, so the ring must be shown, empty and
    // labelled by Activate itself.
    _box->Activate(_player);
    EXPECT_TRUE(RingShown());
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Colour(), kGrey);
    EXPECT_EQ(Text(), "0/3");
}

TEST_F(ToolBoxTest, OneItemPerTakeTimeAndAFrameUntilTheStackIsFullThenTheRingTurnsRed) {
    _box->Activate(_player);
    std::vector<int> itemFrames;
    // Eight frames of 0.125 s fill the ring and the ninth hands over the item, hence 9, 18 and 27.
    // Forty frames run past 36, where a fourth item would arrive if the full stack did not stop
    // the box.
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = _player->ItemsInHands();
        Frames(1, kFrame);
        if (_player->ItemsInHands() > before) {
            itemFrames.push_back(frame);
        }
        // Four frames are 0.5 s of the 1 s take time, so the ring is half full.
        if (frame == 4) {
            EXPECT_FLOAT_EQ(Fill(), 0.5f);
        }
    }
    EXPECT_EQ(itemFrames, (std::vector<int>{9, 18, 27}));
    EXPECT_EQ(_taken, 3);
    EXPECT_EQ(_player->Items()[0]->ItemType(), PortableType::oil);
    EXPECT_TRUE(RingShown());
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Colour(), kRed);
    EXPECT_EQ(Text(), "3/3");
    // A full stack ends the box's activity but not the ring's display, so Active() and RingShown()
    // differ here.
    EXPECT_FALSE(_box->Active());
}

TEST_F(ToolBoxTest, AFullStackStepsOnAndGetsNothing) {
    // The stack is filled with wheels at an oil box: the limit of three counts items of another
    // type too.
    for (int i = 0; i < 3; ++i) {
        _player->AddPortableObject(Item(PortableType::wheel));
    }
    _box->Activate(_player);
    Frames(20, kFrame);
    EXPECT_TRUE(RingShown());
    EXPECT_EQ(Colour(), kRed);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Text(), "3/3");
    EXPECT_EQ(_player->ItemsInHands(), 3);
    EXPECT_EQ(_taken, 0);
}

TEST_F(ToolBoxTest, SteppingOffEarlyGivesNothingAndTheNextVisitStartsEmpty) {
    _box->Activate(_player);
    // Seven frames are 0.875 s, just short of a full ring.
    Frames(7, kFrame);
    _box->Deactivate();
    EXPECT_FALSE(RingShown());
    // Two more frames would have completed the take, so ten show that the timer really stopped.
    Frames(10, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 0);

    _box->Activate(_player);
    EXPECT_EQ(Fill(), 0.0f);
    // Had the seven earlier frames been kept, the item would come on the second frame of this
    // visit instead of the ninth.
    Frames(8, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 0) << "a whole second again";
    Frames(1, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 1);
}

TEST_F(ToolBoxTest, ALockedBoxStopsAtOnceAndIgnoresThePlayer) {
    _box->Activate(_player);
    Frames(4, kFrame);
    _box->SetLock(true);
    EXPECT_FALSE(RingShown());
    // Four frames before the lock and ten after make fourteen, well past the ninth on which an
    // unlocked box would deliver.
    Frames(10, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 0);

    _box->Activate(_player);
    EXPECT_FALSE(RingShown()) << "stepping on a locked box does nothing";
    Frames(10, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 0);

    _box->SetLock(false);
    _box->Activate(_player);
    Frames(9, kFrame);
    EXPECT_EQ(_player->ItemsInHands(), 1);
}

TEST_F(ToolBoxTest, ABotIsHandedItsItemAtOnceWithoutRingEventOrText) {
    // No frames run in this test, so the item must be handed over inside the call.
    _box->TakeObject(_bot);
    EXPECT_EQ(_bot->ItemsInHands(), 1);
    EXPECT_EQ(_bot->Items()[0]->GetObject().Parent(), _bot->TakePoint());
    EXPECT_EQ(_taken, 0);
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(Text(), "");
}

// The stack's own contact: a player's mover walking onto the box's volume starts
// the ring and walking off stops it; a bot's stack does not react to boxes.
TEST_F(ToolBoxTest, WalkingOntoTheBoxVolumeActivatesItForThePlayerOnly) {
    ww::Object* volume = _world.CreateObject("Volume", &_box->GetObject());
    volume->SetTag("ToolBox");
    auto* trigger = volume->AddComponent<ww::BoxCollider>();
    trigger->SetSize(ww::Vec3(2.0f));
    trigger->SetTrigger(true);
    // Both start six units out along x, so a move of -6 brings either one to x = 0 and +6 takes it
    // back.
    for (Porter* porter : {_player, _bot}) {
        porter->GetObject().SetPosition(ww::Vec3(6.0f, 0.0f, 0.0f));
        porter->GetObject().AddComponent<ww::CharacterMover>();
    }
    Frames(2, 0.02f);
    // The bot goes first, while the ring is still hidden; after the player it could not be told
    // who had started the ring. It then stays on the volume, so the last check also shows that its
    // presence does not keep the ring up.
    _bot->GetComponent<ww::CharacterMover>()->Move(ww::Vec3(-6.0f, 0.0f, 0.0f));
    Frames(2, 0.02f);
    EXPECT_FALSE(RingShown());
    _player->GetComponent<ww::CharacterMover>()->Move(ww::Vec3(-6.0f, 0.0f, 0.0f));
    Frames(2, 0.02f);
    EXPECT_TRUE(RingShown());
    _player->GetComponent<ww::CharacterMover>()->Move(ww::Vec3(6.0f, 0.0f, 0.0f));
    Frames(2, 0.02f);
    EXPECT_FALSE(RingShown());
}

}  // namespace
}  // namespace service_test
