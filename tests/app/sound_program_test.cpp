// The program's sound options: --mute, --record-sound, and what --help says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each test gets a folder of its own, made in the constructor and removed in the destructor, so
// the log a test reads under `data` comes from its own runs.
class SoundProgramTest : public ::testing::Test {
protected:
    SoundProgramTest() {
        // The process id keeps test processes running side by side apart, and the test name does
        // the same for tests within one process.
        _root = fs::temp_directory_path() / ("wrench_sound_program_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that died before its destructor could
        // carry this same name.
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    ~SoundProgramTest() override { fs::remove_all(_root); }

    // The exit status; what it printed is in _err.
    int Run(const std::string& arguments) {
        const fs::path err = _root / "stderr.txt";
        // Standard output is dropped and `>` truncates the error file, so `_err` holds the latest
        // run only.
        const std::string command = std::string("'") + WRENCH_BINARY + "' --data-dir '" +
                                    (_root / "data").string() + "' " + arguments + " >/dev/null 2>'" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        _err = testsupport::ReadAll(err);
        // std::system returns a wait status, not the exit code. A run ended by a signal becomes
        // -1, which matches neither the 0 nor the 2 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _root;
    std::string _err;
};

TEST_F(SoundProgramTest, AHeadlessRecordingKeepsTimeWithTheGameAndIsAWavFile) {
    const fs::path wav = _root / "run.wav";
    ASSERT_EQ(Run("--headless --scene TestScene --seconds 1 --record-sound '" + wav.string() + "'"), 0)
        << _err;
    ASSERT_TRUE(fs::exists(wav));
    // 16-bit stereo at 44.1 kHz: a second is 176400 bytes. The mix waits for the
    // game, so loading and the shutdown add nothing however slow they are: a second,
    // and less than one mixer buffer (1024 frames, 23 ms) more.
    const double seconds = static_cast<double>(fs::file_size(wav) - 44) / 176400.0;
    EXPECT_GE(seconds, 1.0);
    // 1024 / 44100 is about 0.0232 s, so one extra buffer gives 1.0232 and still passes. A file
    // under 44 bytes wraps the unsigned subtraction to a huge length and fails here.
    EXPECT_LT(seconds, 1.03);
    const std::string log = testsupport::ReadAll(_root / "data" / "wrenchworks.log");
    EXPECT_THAT(log, HasSubstr("Sound: dummy at 44100 Hz"));
    EXPECT_THAT(log, HasSubstr("Sound recording: "));
}

TEST_F(SoundProgramTest, PlainHeadlessRunsMakeNoSoundAndSoundOptionsThatCannotWorkAreRefused) {
    ASSERT_EQ(Run("--headless --scene TestScene --seconds 0.5"), 0) << _err;
    // Read before the refused runs below, which are given the same data directory.
    const std::string log = testsupport::ReadAll(_root / "data" / "wrenchworks.log");
    EXPECT_THAT(log, ::testing::Not(HasSubstr("Sound")));

    EXPECT_EQ(Run("--headless --seconds 1 --mute --record-sound x.wav"), 2);
    EXPECT_THAT(_err, HasSubstr("--record-sound"));
    EXPECT_THAT(_err, HasSubstr("--mute"));
    EXPECT_EQ(Run("--headless --record-sound x.wav"), 2);
    EXPECT_THAT(_err, HasSubstr("--seconds"));

    // Run() discards standard output, where the help is expected, so this command is built by
    // hand.
    const std::string help = [&] {
        const fs::path out = _root / "help.txt";
        std::system(("'" + std::string(WRENCH_BINARY) + "' --help > '" + out.string() + "'").c_str());
        return testsupport::ReadAll(out);
    }();
    EXPECT_THAT(help, HasSubstr("--mute"));
    EXPECT_THAT(help, HasSubstr("--record-sound"));
}

}  // namespace
