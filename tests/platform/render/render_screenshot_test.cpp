// Draws a small garage scene offscreen (a hidden window; under Xvfb with Mesa's
// software GL when it is installed) and checks the picture: lit shapes, a shadow
// on the floor and outlined HUD text. The drawing runs in a child process so the
// display server and the GL driver never live inside the test runner itself.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/files.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/hud_painter.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace ww::render {
namespace {

// Marks the child process. When this variable is set, the test draws instead of launching, and its
// value is the path for the PNG.
constexpr const char* kChildVariable = "WW_RENDER_SCREENSHOT_OUT";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const Color kBoxRed{0.95f, 0.22f, 0.18f, 1.0f};

// Handles to the objects that the picture check measures. They belong to the World, so they are
// valid only as long as it lives.
struct Scene {
    Camera* camera = nullptr;
    Light* light = nullptr;
    Object* redBox = nullptr;
    Object* pointer = nullptr;  // drawn on top, though the red box stands in front of it
};

Object* Place(World& world, const char* name, const Vec3& position, float turn = 0.0f) {
    Object* object = world.CreateObject(name);
    object->SetPosition(position);
    object->SetEulerAngles(Vec3(0.0f, turn, 0.0f));
    return object;
}

// The position is the middle of the shape, so a shape standing on the floor is placed at half its
// height: the pillar is 2.4 tall and sits at y = 1.2.
MeshRenderer* Shape(World& world, const char* name, MeshKind mesh, const Vec3& size, const Vec3& position,
                    const Color& color, const char* material = "default") {
    auto* renderer = Place(world, name, position)->AddComponent<MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSize(size);
    renderer->SetColor(color);
    renderer->SetMaterial(material);
    return renderer;
}

// Most of the scene is there to give the renderer many shapes, materials and instances. The check
// measures just the red box, the floor on both sides of it and the pointer, so keep those spots
// clear when adding or moving things.
Scene BuildScene(World& world) {
    Scene scene;
    Object* cameraObject = Place(world, "Main Camera", Vec3(0.0f, 11.0f, -12.5f));
    cameraObject->SetTag("MainCamera");
    // Aims from the position set just above, so the camera has to be placed before it is turned.
    cameraObject->LookAt(Vec3(0.0f, 0.0f, 1.5f));
    scene.camera = cameraObject->AddComponent<Camera>();
    Object* sun = Place(world, "Sun", Vec3(0.0f, 10.0f, 0.0f));
    // Replaces the level rotation that Place gave it. The check reads the light's direction back
    // instead of repeating these angles, so the sun can be turned without editing the shadow's
    // sample points.
    sun->SetEulerAngles(Vec3(50.0f, -35.0f, 0.0f));
    scene.light = sun->AddComponent<Light>();

    Model::Build(*Place(world, "Floor", Vec3(0.0f)), ModelKind::floor, Color(0.74f, 0.78f, 0.84f, 1.0f),
                 Vec3(40.0f, 1.0f, 40.0f));
    Model::Build(*Place(world, "Back Wall", Vec3(0.0f, 0.0f, 10.0f)), ModelKind::wall,
                 Color(0.98f, 0.93f, 0.8f, 1.0f), Vec3(30.0f, 3.5f, 0.4f));
    Model::Build(*Place(world, "Bay", Vec3(-5.0f, 0.0f, 4.0f)), ModelKind::repairBay,
                 Color(0.2f, 0.5f, 0.95f, 1.0f));
    Model::Build(*Place(world, "Car", Vec3(-5.0f, 0.0f, 4.0f), 0.0f), ModelKind::car,
                 Color(0.2f, 0.65f, 1.0f, 1.0f));
    Object* goldCar = Place(world, "Gold Car", Vec3(5.5f, 0.0f, 5.0f), -20.0f);
    Model::Build(*goldCar, ModelKind::car, Color(1.0f));
    // The parts exist only once Build has run. Those named "Paint" turn gold and the others keep
    // the material they were built with.
    for (MeshRenderer* part : goldCar->GetComponentsInChildren<MeshRenderer>()) {
        if (part->GetObject().Name() == "Paint") {
            part->SetMaterial("gold");
        }
    }
    auto* sparkle = Place(world, "Sparkle", Vec3(5.5f, 1.2f, 5.0f))->AddComponent<ParticleEffect>();
    sparkle->SetKind(ParticleKind::sparkle);
    sparkle->SetLoop(true);
    sparkle->Play();
    Model::Build(*Place(world, "Player", Vec3(-1.5f, 0.0f, -1.0f), 150.0f), ModelKind::character,
                 Color(1.0f, 0.55f, 0.1f, 1.0f));
    Model::Build(*Place(world, "Tool Box", Vec3(-9.0f, 0.0f, -1.0f), 90.0f), ModelKind::toolBox, kBoxRed);
    Model::Build(*Place(world, "Desk", Vec3(7.0f, 0.0f, -2.0f), -90.0f), ModelKind::desk,
                 Color(0.3f, 0.75f, 0.4f, 1.0f));
    // Stacks two layers of three: i % 3 picks the column and the integer division i / 3 the layer.
    // Bundle 4 lands at x = 2.6, y = 0.2, turned by 40 degrees.
    for (int i = 0; i < 6; ++i) {
        const float x = 2.0f + 0.6f * static_cast<float>(i % 3);
        const float y = 0.2f * static_cast<float>(i / 3);
        Model::Build(*Place(world, "Money", Vec3(x, y, -4.5f), 10.0f * static_cast<float>(i)),
                     ModelKind::moneyBundle, Color(1.0f));
    }
    Model::Build(*Place(world, "Suitcase", Vec3(-3.5f, 0.0f, -5.0f), 30.0f), ModelKind::suitcase,
                 Color(0.6f, 0.35f, 0.85f, 1.0f));
    Model::Build(*Place(world, "Cone", Vec3(-8.5f, 0.0f, 6.5f)), ModelKind::trafficCone, Color(1.0f));
    Model::Build(*Place(world, "Barrel", Vec3(9.5f, 0.0f, 8.0f)), ModelKind::barrel,
                 Color(0.2f, 0.55f, 0.95f, 1.0f));
    Model::Build(*Place(world, "Tyres", Vec3(11.0f, 0.0f, 4.0f)), ModelKind::tyreStack, Color(1.0f));
    Model::Build(*Place(world, "Plant", Vec3(-11.5f, 0.0f, 8.5f)), ModelKind::plant, Color(1.0f));
    Model::Build(*Place(world, "Crate", Vec3(10.5f, 0.0f, 8.5f), 20.0f), ModelKind::crate, Color(1.0f));

    // The shapes the check looks at: a red box whose shadow falls on open floor.
    scene.redBox = Shape(world, "Red Box", MeshKind::roundedBox, Vec3(1.6f, 2.0f, 1.6f),
                         Vec3(1.5f, 1.0f, 1.5f), kBoxRed, "shiny")
                       ->ObjectPtr();
    Shape(world, "Ball", MeshKind::sphere, Vec3(1.2f), Vec3(4.0f, 0.6f, 0.0f), Color(1.0f, 0.85f, 0.1f, 1.0f),
          "shiny");
    Shape(world, "Pillar", MeshKind::cylinder, Vec3(0.9f, 2.4f, 0.9f), Vec3(-7.5f, 1.2f, 2.0f),
          Color(0.55f, 0.35f, 0.9f, 1.0f));
    Shape(world, "Capsule", MeshKind::capsule, Vec3(0.8f, 1.8f, 0.8f), Vec3(0.5f, 0.9f, -3.0f),
          Color(0.2f, 0.85f, 0.6f, 1.0f));
    // Straight behind the box's middle as the camera sees it.
    const Vec3 boxMiddle = scene.redBox->Position();
    // A point further along the line from the camera through the box's middle projects onto the
    // same pixel as that middle. Three metres on, the pointer lies at about y = -0.74, behind the
    // box and below ground level, so it shows only if drawn on top.
    const Vec3 away = math::Normalized(boxMiddle - cameraObject->Position());
    // Unlit magenta keeps its colour whatever the sun and shadows do, so the check can use fixed
    // limits.
    MeshRenderer* pointer = Shape(world, "Pointer", MeshKind::sphere, Vec3(0.5f), boxMiddle + away * 3.0f,
                                  Color(1.0f, 0.0f, 1.0f, 1.0f), "unlit");
    // A shadow from the pointer could darken the floor near the box, where the brightness is
    // compared.
    pointer->SetCastShadows(false);
    pointer->SetOnTop(true);
    scene.pointer = pointer->ObjectPtr();
    auto* confetti = Place(world, "Confetti", Vec3(-1.5f, 2.5f, -1.0f))->AddComponent<ParticleEffect>();
    confetti->SetKind(ParticleKind::confetti);
    confetti->Play();
    auto* smoke = Place(world, "Smoke", Vec3(-5.0f, 0.6f, 1.8f))->AddComponent<ParticleEffect>();
    smoke->SetKind(ParticleKind::smoke);
    smoke->SetLoop(true);
    smoke->Play();
    return scene;
}

// Kept outside BuildHud because the picture check scans this same rectangle for the letters. HUD
// coordinates count down from the top of the screen.
const ui::DrawCommand kMoneyText = [] {
    ui::DrawCommand text;
    text.kind = ui::DrawKind::text;
    text.min = glm::vec2(96.0f, 24.0f);
    text.max = glm::vec2(420.0f, 84.0f);
    text.text = "1250";
    text.fontSize = 52.0f;
    text.align = -1;
    text.color = glm::vec4(1.0f);
    text.outlineWidth = 3.0f;
    text.outlineColor = glm::vec4(0.08f, 0.1f, 0.2f, 1.0f);
    return text;
}();

// Backgrounds go into the list ahead of the icons and text that lie on them.
ui::DrawList BuildHud() {
    ui::DrawList hud;
    ui::DrawCommand panel;
    panel.kind = ui::DrawKind::rect;
    panel.min = glm::vec2(16.0f, 16.0f);
    panel.max = glm::vec2(300.0f, 92.0f);
    panel.color = glm::vec4(0.12f, 0.16f, 0.32f, 0.55f);
    panel.cornerRadius = 24.0f;
    panel.outlineWidth = 3.0f;
    panel.outlineColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
    hud.push_back(panel);
    ui::DrawCommand money;
    money.kind = ui::DrawKind::icon;
    money.text = "money";
    money.min = glm::vec2(26.0f, 26.0f);
    money.max = glm::vec2(86.0f, 82.0f);
    hud.push_back(money);
    hud.push_back(kMoneyText);
    // Every item icon along the bottom, each on a rounded tile.
    const auto& icons = HudIconNames();
    const float tile = 76.0f;
    // Centres the row: whatever width the tiles leave free is split evenly between the two sides.
    const float start = (static_cast<float>(kWidth) - tile * static_cast<float>(icons.size())) * 0.5f;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const glm::vec2 min(start + tile * static_cast<float>(i) + 4.0f,
                            static_cast<float>(kHeight) - tile - 12.0f);
        // Starts as a copy of the panel, so it keeps the rect kind and the outline width of 3.
        // Each tile is 68 wide in a 76 wide slot, and its icon is 52 wide with a margin of 8 all
        // round.
        ui::DrawCommand back = panel;
        back.min = min;
        back.max = min + glm::vec2(tile - 8.0f);
        back.cornerRadius = 16.0f;
        back.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.85f);
        back.outlineColor = glm::vec4(0.2f, 0.3f, 0.6f, 1.0f);
        hud.push_back(back);
        ui::DrawCommand icon;
        icon.kind = ui::DrawKind::icon;
        icon.text = icons[i];
        icon.min = min + glm::vec2(8.0f);
        icon.max = min + glm::vec2(tile - 16.0f);
        hud.push_back(icon);
    }
    // A repair timer over the bay: a ring filled two thirds of the way round.
    for (const float ring : {0.0f, 12.0f}) {
        ui::DrawCommand timer;
        timer.kind = ui::DrawKind::radialFill;
        timer.min = glm::vec2(ring > 0.0f ? 1140.0f : 1040.0f, 24.0f);
        timer.max = timer.min + glm::vec2(80.0f);
        timer.fill = ring > 0.0f ? 0.66f : 0.4f;
        timer.ringThickness = ring;
        timer.color = ring > 0.0f ? glm::vec4(0.3f, 0.9f, 0.4f, 1.0f) : glm::vec4(1.0f, 0.75f, 0.1f, 1.0f);
        timer.outlineWidth = 3.0f;
        timer.outlineColor = glm::vec4(1.0f);
        hud.push_back(timer);
    }
    // A tool box's hold ring: the wheel icon filled part of the way round.
    ui::DrawCommand hold;
    hold.kind = ui::DrawKind::radialFill;
    // This radial fill names an icon, which the two timers above do not, so the third variant is
    // drawn as well.
    hold.text = "wheel";
    hold.min = glm::vec2(940.0f, 24.0f);
    hold.max = hold.min + glm::vec2(80.0f);
    hold.fill = 0.6f;
    hud.push_back(hold);
    return hud;
}

// Three bytes per pixel with no padding between rows, the top row first.
struct Image {
    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    // Pixel at a screen point with the origin at the bottom-left, as 0..1 floats.
    Vec3 At(Vec2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const unsigned char* p =
            &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // Mean over a small square, to step over single-pixel noise.
    Vec3 Around(Vec2 screen) const {
        Vec3 sum(0.0f);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                sum += At(screen + Vec2(dx, dy));
            }
        }
        return sum / 25.0f;
    }
};

// The weights add up to 1, so white gives 1 and black gives 0.
float Luma(const Vec3& c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// Finds its sample points by projecting world positions through the scene's camera, so the image
// has to match the screen size the camera uses, and the scene must not have moved since it was
// drawn.
void CheckPicture(const Image& image, const Scene& scene, Quality quality) {
    SCOPED_TRACE(QualityName(quality));
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        // Keeps the top five bits of each channel and packs them into one number, so 255 becomes
        // 31. Tiny differences in shade mostly fall together and do not inflate the count.
        colours.insert((image.rgb[i] >> 3) << 10 | (image.rgb[i + 1] >> 3) << 5 | (image.rgb[i + 2] >> 3));
    }
    EXPECT_GT(colours.size(), 800u) << "a shaded scene has many distinct colours";

    // The red box's sunlit top is red and bright.
    const Vec3 top = scene.redBox->Position() + Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 boxColour = image.Around(Vec2(scene.camera->WorldToScreenPoint(top)));
    EXPECT_GT(boxColour.x, boxColour.y + 0.3f) << "box top";
    EXPECT_GT(boxColour.x, boxColour.z + 0.3f) << "box top";

    // A renderer drawn on top shows through the box that hides it.
    const Vec3 pointer = image.At(Vec2(scene.camera->WorldToScreenPoint(scene.pointer->Position())));
    EXPECT_GT(pointer.x, 0.85f) << "the pointer is drawn over the box";
    EXPECT_LT(pointer.y, 0.2f) << "the pointer is drawn over the box";
    EXPECT_GT(pointer.z, 0.85f) << "the pointer is drawn over the box";

    // Floor behind the box (away from the sun) is darker than open floor as far on the sunny side.
    const Vec3 sun = scene.light->Direction();
    // The sun's direction laid flat on the floor, the way the shadow falls. This needs a slanting
    // sun: straight down would leave a vector of zero length to normalise.
    const Vec3 along = math::Normalized(Vec3(sun.x, 0.0f, sun.z));
    const Vec3 base = scene.redBox->Position() * Vec3(1.0f, 0.0f, 1.0f);
    // With the sun 50 degrees above the horizon, 1 / tan 50 is 0.84, which gives 2.24 m from the
    // box's middle. The 2 m box throws its shadow 1.68 m beyond its base, and the base reaches at
    // least 0.8 m, so the sample falls inside the shadow.
    const float reach = 1.4f + 1.0f / std::tan(std::asin(-sun.y));
    const Vec3 shadowed = image.Around(Vec2(scene.camera->WorldToScreenPoint(base + along * reach)));
    // The same distance towards the sun, so both samples lie on the same floor, equally far from
    // the box.
    const Vec3 lit = image.Around(Vec2(scene.camera->WorldToScreenPoint(base - along * reach)));
    if (TraitsOf(quality).shadows) {
        EXPECT_LT(Luma(shadowed), Luma(lit) * 0.85f) << "shadow " << Luma(shadowed) << " lit " << Luma(lit);
    } else {
        // Without shadows the two spots must agree within 5 percent, which shows the difference at
        // other levels comes from the shadow and not from the floor.
        EXPECT_NEAR(Luma(shadowed), Luma(lit), Luma(lit) * 0.05f) << "no shadows at this level";
    }

    // The HUD's money figure: white letters with a dark outline.
    int white = 0;
    int outline = 0;
    for (int y = static_cast<int>(kMoneyText.min.y); y < static_cast<int>(kMoneyText.max.y); ++y) {
        for (int x = static_cast<int>(kMoneyText.min.x); x < static_cast<int>(kMoneyText.max.x); ++x) {
            // The rectangle counts rows from the top and At counts from the bottom, so the two
            // flips cancel: y = 24 becomes 695 and reads row 24 again.
            const Vec3 c = image.At(Vec2(x, image.height - 1 - y));
            white += c.x > 0.95f && c.y > 0.95f && c.z > 0.95f;
            // The outline colour has a luma of about 0.105, well under the limit. A comparison
            // adds 1 or 0 to the count.
            outline += Luma(c) < 0.2f;
        }
    }
    // Drawn at full size at every level, whatever the scene's render scale.
    EXPECT_GT(white, 300) << "text fill";
    EXPECT_GT(outline, 300) << "text outline";
}

// The child: draws the scene, checks it and writes the PNG.
void DrawAndCheck(const std::string& path) {
    Window window;
    // A machine that cannot open a window skips instead of failing. The parent recognises this by
    // the skip mark in the child's output.
    if (!window.Open(kWidth, kHeight, "Render test", false, true)) {
        GTEST_SKIP() << "no window can be opened here: " << window.Error();
    }
    // Declared after the window, so it is destroyed first, while the window it was set up with
    // still exists.
    Renderer renderer;
    ASSERT_TRUE(renderer.Init(window)) << renderer.Error();
    World world;
    const Scene scene = BuildScene(world);
    // Runs 24 frames of 1/30 second, 0.8 seconds in all, so that the effects have particles in the
    // air for the count below.
    for (int frame = 0; frame < 24; ++frame) {
        window.PumpEvents(world);
        world.RunFrame(1.0f / 30.0f);
    }
    // Each level, then high again: the picture it saves is today's.
    for (const Quality quality : {Quality::medium, Quality::low, Quality::high}) {
        renderer.SetQuality(quality);
        // No world frame runs between the levels, so all three draw the same moment and differ
        // only in quality.
        renderer.Render(world, BuildHud());
        const RenderFigures figures = renderer.LastFrame();
        EXPECT_GT(figures.instances, 100u);
        EXPECT_LT(figures.drawCalls, 80u) << "instancing keeps draws per mesh shape, not per object";
        EXPECT_GT(figures.particles, 20u);
        Image image;
        ASSERT_TRUE(renderer.ReadFrame(image.rgb, image.width, image.height)) << renderer.Error();
        // Stops before the check if the size is off, since the check projects points for a screen
        // of exactly this size.
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        CheckPicture(image, scene, quality);
    }
    ASSERT_TRUE(renderer.SaveScreenshot(path)) << renderer.Error();
}

using testsupport::OnPath;
using testsupport::ReadAll;

// One test plays both parts: started normally it launches this same program again with the
// variable set, and the child then draws. The parent judges the child by its output, exit status
// and PNG.
TEST(RenderScreenshot, DrawsLitShapesAShadowAndHudText) {
    // Has to come first. A child that went on past this point would launch another child, and so
    // on without end.
    if (const char* out = std::getenv(kChildVariable)) {
        DrawAndCheck(out);
        return;
    }
    std::string display;
    // A virtual screen is preferred even when a display exists. Without xvfb-run the prefix stays
    // empty and the child uses the DISPLAY it inherits.
    if (OnPath("xvfb-run")) {
        display = testsupport::InVirtualScreen();
    } else if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no display and no xvfb-run";
    }
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("wrench_render_test_" + std::to_string(::getpid()));
    // One folder per run: other checkouts' runs of this test may share the temporary folder.
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "test_scene.png";
    const std::filesystem::path log = dir / "child.log";
    // Process ids are reused, so a folder from an earlier run may still hold a picture. Removing
    // it means a PNG found later was written by this child.
    std::filesystem::remove(png);
    // The link leads to the running test program on Linux, so the child is the same build wherever
    // it was started from.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The software driver keeps the picture the same on every machine; its own
    // allocations are not ours to account for.
    const std::string command = display + "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " +
                                kChildVariable + "='" + png.string() + "' '" + self +
                                "' --gtest_filter=RenderScreenshot.DrawsLitShapesAShadowAndHudText > '" +
                                log.string() + "' 2>&1";
    // Waits for the child to finish, so the log is complete when it is read.
    const int status = std::system(command.c_str());
    const std::string output = ReadAll(log);
    // Comes before the status check: a skipped child also exits with 0 but writes no PNG, and
    // would otherwise be reported as a missing picture.
    if (output.find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "the drawing could not start here:\n" << output;
    }
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::exists(png)) << output;
    // Reached only when the child exited with 0. After a failure or a skip the folder stays, with
    // the child's log in it.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ww::render
