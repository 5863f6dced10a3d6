/*
 * Runs mesh renderers, models and particle effects inside a live World and checks their
 * bookkeeping without opening a window. The tests share a fixture whose World is built anew for
 * each test, and they judge registration by the list that the world's RenderSystem returns.
 * Switching, hiding or destroying an object is followed by a fresh read of that list. The particle
 * tests step the same world forward in small frames, then ask an effect which particles are alive
 * at the world's current time.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_system.h"

namespace ww {
namespace {

// Quiet is switched through static calls and not on the fixture's own world, so TearDown must turn
// it off again or later tests in the process would run quiet.
class RenderComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    const RenderSystem& Register() { return world.System<RenderSystem>(); }
    // Looks the renderer up by address and never dereferences it. It tells presence only: a
    // renderer listed twice would still pass, which is why the order tests compare whole lists.
    bool Registered(const MeshRenderer* renderer) {
        const auto& list = Register().Renderers();
        return std::find(list.begin(), list.end(), renderer) != list.end();
    }
    World world;
};

TEST_F(RenderComponentsTest, RenderersAreRegisteredOnlyWhileEnabledAndActive) {
    Object* object = world.CreateObject("Crate");
    auto* renderer = object->AddComponent<MeshRenderer>();
    EXPECT_TRUE(Registered(renderer));
    renderer->SetEnabled(false);
    EXPECT_FALSE(Registered(renderer));
    renderer->SetEnabled(true);
    object->SetActive(false);
    EXPECT_FALSE(Registered(renderer));
    object->SetActive(true);
    EXPECT_TRUE(Registered(renderer));
    // The list is read after a full frame, so the check holds whether destruction happens at once
    // or during the frame. From here on neither object nor renderer may be used.
    world.Destroy(object);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(Register().Renderers().empty());
}

// Drawn in the order they were enabled (the first camera is the main one),
// whatever leaves from the middle and comes back.
TEST_F(RenderComponentsTest, TheRegisterKeepsTheOrderOfEnablingThroughRemovals) {
    std::vector<MeshRenderer*> renderers;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        renderers.push_back(world.CreateObject(name)->AddComponent<MeshRenderer>());
    }
    // The object names are single letters, so joining them in list order gives a string that shows
    // order, gaps and duplicates at once.
    const auto names = [&] {
        std::string order;
        for (const MeshRenderer* renderer : Register().Renderers()) {
            order += renderer->GetObject().Name();
        }
        return order;
    };
    struct Step {
        int renderer;
        bool enabled;
        const char* order;
    };
    // Enabling puts a renderer at the end, not back in its old place: B leaves ABCDE and returns
    // as ACEB. The repeated steps for renderer 0 check that disabling twice removes nothing else
    // and enabling twice adds no second entry.
    const Step steps[] = {
        {1, false, "ACDE"}, {3, false, "ACE"}, {1, true, "ACEB"}, {0, false, "CEB"}, {0, false, "CEB"},
        {4, false, "CB"},   {3, true, "CBD"},  {0, true, "CBDA"}, {0, true, "CBDA"},
    };
    EXPECT_EQ(names(), "ABCDE");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.renderer) + (step.enabled ? " on" : " off"));
        renderers[step.renderer]->SetEnabled(step.enabled);
        EXPECT_EQ(names(), step.order);
    }
    // Two leave between reads.
    renderers[2]->SetEnabled(false);
    // The list stands at CBDA. C and B both go before the next read, so a single read has to drop
    // two entries and keep the order of the rest.
    renderers[1]->SetEnabled(false);
    EXPECT_EQ(names(), "DA");
}

// A headless run never reads the register while notes and bundles come and go
// all the time: what they leave behind must not pile up.
TEST_F(RenderComponentsTest, RenderersComingAndGoingUnreadLeaveTheRegisterSmall) {
    auto* stays = world.CreateObject("Stays")->AddComponent<MeshRenderer>();
    auto* note = world.CreateObject("Note")->AddComponent<MeshRenderer>();
    // Makes 200,000 changes with no read of the list in between. The note is enabled last, so it
    // must end up after the renderer that stayed.
    for (int i = 0; i < 100000; ++i) {
        note->SetEnabled(false);
        note->SetEnabled(true);
    }
    const auto& list = Register().Renderers();
    EXPECT_EQ(list, (std::vector<MeshRenderer*>{stays, note}));
    // Capacity is checked as well as content, because a vector that grew huge and was trimmed on
    // reading would still compare equal to the two expected entries.
    EXPECT_LT(list.capacity(), 1000u);
}

TEST_F(RenderComponentsTest, ColourAndMaterialAreEachRenderersOwn) {
    auto* a = world.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    a->SetMaterial("gold");
    EXPECT_EQ(a->GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(a->MaterialName(), "gold");
    EXPECT_EQ(b->GetColor(), Color(1.0f));
    EXPECT_EQ(b->MaterialName(), "default");
    // The swap is an operation content can call by name.
    EXPECT_TRUE(CallOperation(b->GetObject(), "SetMaterial", std::string("glow")));
    EXPECT_EQ(b->MaterialName(), "glow");
}

// The message has to name the object's path and the rejected material. Finding "gold", which the
// test never asked for, shows that the known names are listed too.
TEST_F(RenderComponentsTest, UnknownMaterialIsReportedWithTheObjectAndTheKnownNames) {
    LogCapture log;
    auto* renderer = world.CreateObject("Car")->AddComponent<MeshRenderer>();
    renderer->SetMaterial("chrome");
    EXPECT_TRUE(log.Contains(LogLevel::error, "MeshRenderer on /Car: no material named \"chrome\""))
        << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::error, "gold")) << log.Text();
}

TEST_F(RenderComponentsTest, MeshSizeIsFoldedIntoTheModelMatrixForUnitMeshes) {
    Object* object = world.CreateObject("Wall");
    object->SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    object->SetLocalScale(Vec3(2.0f));
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSize(Vec3(4.0f, 3.0f, 0.5f));
    const Mat4 model = renderer->ModelMatrix();
    // The mesh corner at 0.5 is multiplied by the size and then by the object's scale before the
    // position is added. Along x that is 0.5 * 4 * 2 = 4, plus 1 gives 5; along z it is 0.5 * 0.5
    // * 2 = 0.5, plus 3 gives 3.5.
    const Vec3 corner = Vec3(model * Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(math::Approximately(corner, Vec3(1.0f + 4.0f, 2.0f + 3.0f, 3.0f + 0.5f)));
}

TEST_F(RenderComponentsTest, ModelBuildsItsPartsOnceAndCopiesKeepOneSet) {
    Object* car = world.CreateObject("Car");
    car->AddComponent<Model>();
    const auto parts = car->GetComponentsInChildren<MeshRenderer>();
    EXPECT_EQ(parts.size(), 3u);  // a crate: its box and two slats
    // The car already has its three parts as children when it is copied. A copy that built its own
    // set on top of those would show six, and the register would hold nine instead of six.
    Object* copy = world.Instantiate(*car);
    EXPECT_EQ(copy->GetComponentsInChildren<MeshRenderer>().size(), parts.size());
    EXPECT_EQ(Register().Renderers().size(), parts.size() * 2);
}

TEST_F(RenderComponentsTest, ModelPartsOfABuiltSceneAreRegisteredToo) {
    world.BeginBuild();
    Object* desk = world.CreateObject("Desk");
    desk->AddComponent<Model>();
    world.FinishBuild();
    const auto parts = desk->GetComponentsInChildren<MeshRenderer>();
    // Stops here when no parts were built, since the loop below would otherwise pass without
    // checking anything.
    ASSERT_FALSE(parts.empty());
    for (const MeshRenderer* part : parts) {
        EXPECT_TRUE(Registered(part)) << part->GetObject().Path();
    }
}

class ParticleEffectTest : public RenderComponentsTest {
protected:
    // Kind and loop are set before Play, so the effect starts with its final settings.
    ParticleEffect* MakeEffect(ParticleKind kind, bool loop) {
        auto* effect = world.CreateObject("Effect")->AddComponent<ParticleEffect>();
        effect->SetKind(kind);
        effect->SetLoop(loop);
        effect->Play();
        return effect;
    }
    // Moves the shared world on, so calls add up: 0.5 and then 2.0 looks at the effect about 2.5
    // seconds after it was played. Time goes in steps of 0.05, and rounding in the float sum can
    // add one more step.
    std::size_t LiveAfter(const ParticleEffect& effect, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            world.RunFrame(0.05f);
        }
        std::vector<Particle> particles;
        effect.Evaluate(world.GetTime().time, particles);
        return particles.size();
    }
};

TEST_F(ParticleEffectTest, BurstEmitsItsCountThenEndsAfterItsLifetime) {
    for (const ParticleKind kind : {ParticleKind::confetti, ParticleKind::smoke, ParticleKind::sparkle}) {
        ParticleEffect* effect = MakeEffect(kind, false);
        EXPECT_EQ(LiveAfter(*effect, 0.5f), 60u) << EnumName(kind);
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_EQ(LiveAfter(*effect, 2.0f), 0u) << EnumName(kind);
        EXPECT_FALSE(effect->IsPlaying());
    }
}

TEST_F(ParticleEffectTest, LoopKeepsEmittingUntilStoppedThenDrains) {
    ParticleEffect* effect = MakeEffect(ParticleKind::smoke, true);
    EXPECT_GT(LiveAfter(*effect, 5.0f), 50u);
    // Stop ends the emission but leaves living particles to run out: some must remain 0.2 seconds
    // later, and none after a further 2.5.
    effect->Stop();
    EXPECT_GT(LiveAfter(*effect, 0.2f), 0u);
    EXPECT_EQ(LiveAfter(*effect, 2.5f), 0u);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleEffectTest, SameMomentGivesTheSameParticles) {
    ParticleEffect* effect = MakeEffect(ParticleKind::confetti, false);
    world.RunFrame(0.3f);
    std::vector<Particle> first;
    std::vector<Particle> second;
    effect->Evaluate(world.GetTime().time, first);
    effect->Evaluate(world.GetTime().time, second);
    // No frame runs between the two evaluations, so they share one time. Equal sizes are required
    // first because the loop indexes both lists by the length of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
    }
}

}  // namespace
}  // namespace ww
