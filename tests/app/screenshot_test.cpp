// The program's own screenshot of the test scene, taken in a real window under
// Xvfb with Mesa's software OpenGL.

#include <gtest/gtest.h>

#include "support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "platform/render/png.h"

namespace {

using testsupport::OnPath;
using testsupport::ReadAll;

// Runs the program on a virtual screen, has it save a screenshot, and checks the picture by broad
// measures rather than against a stored image. Exit status and statistics are checked first, then
// the size, the variety of colours and the pixels of the money panel. Luma gives a pixel's
// brightness from 0 to 1, weighting green most.
float Luma(const unsigned char* p) {
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
}

// The game in a window of its own on the test scene, in a folder of its own: other
// checkouts' runs of these tests may share the temporary folder.
class ProgramScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("xvfb-run")) {
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Runs the game with these arguments and a screenshot into `_png`; the exit
    // status, and everything it printed in `_output`.
    int Run(const std::string& arguments) {
        const std::filesystem::path out = _dir / "out.log";
        const std::string command =
            testsupport::InVirtualScreen() + "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 '" +
            std::string(WRENCH_BINARY) + "' --scene TestScene --seed 1 " + arguments + " --screenshot '" +
            _png.string() + "' --data-dir '" + (_dir / "data").string() + "' > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        _output = ReadAll(out);
        return status;
    }

    const std::filesystem::path _dir = std::filesystem::path(::testing::TempDir()) /
                                       ("wrench_program_screenshot_" + std::to_string(::getpid()));
    const std::filesystem::path _png = _dir / "shot.png";
    std::string _output;
};

TEST_F(ProgramScreenshot, TestSceneShowsLitModelsAndHudText) {
    ASSERT_EQ(Run("--seconds 1 --stats"), 0) << _output;
    EXPECT_NE(_output.find("frames drawn"), std::string::npos) << _output;
    EXPECT_NE(_output.find("draw calls per frame"), std::string::npos) << _output;

    std::string error;
    const auto image = ww::render::ReadPng(_png, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);

    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < image->rgb.size(); i += 3) {
        colours.insert((image->rgb[i] >> 3) << 10 | (image->rgb[i + 1] >> 3) << 5 | (image->rgb[i + 2] >> 3));
    }
    EXPECT_GT(colours.size(), 400u) << "a lit, shaded scene has many distinct colours";

    // The money panel in the top-left corner: white figures with a dark outline.
    int white = 0;
    int dark = 0;
    for (int y = 30; y < 90; ++y) {
        for (int x = 120; x < 290; ++x) {
            const unsigned char* p = &image->rgb[(static_cast<std::size_t>(y) * 1280 + x) * 3];
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            dark += Luma(p) < 0.2f;
        }
    }
    EXPECT_GT(white, 300) << "the money figures";
    EXPECT_GT(dark, 100) << "their outline";
}

// A run that quits before its --seconds (a script's quit, the menu's Quit)
// still writes its picture: the last frame it drew.
TEST_F(ProgramScreenshot, ARunThatQuitsEarlyWritesItsLastFrame) {
    const std::filesystem::path script = _dir / "quit.script";
    std::ofstream(script) << "0.5 quit\n";
    ASSERT_EQ(Run("--seconds 600 --input-script '" + script.string() + "'"), 0) << _output;

    std::string error;
    const auto image = ww::render::ReadPng(_png, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
}

}  // namespace
