/*
 * Follows a sound from the game's request to samples in a file, one layer at a time. The limiter
 * and the placement are tested with plain numbers, the sound system with a fake sink that records
 * its calls, and the real output with SDL's dummy driver and a recording. No layer depends on the
 * wall clock: the limiter is handed its times, the system goes by world frames, and the recorded
 * output mixes up to the time it is told.
 */
#include "platform/audio/sound_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/fake_sink.h"
#include "platform/audio/ripple_limiter.h"
#include "platform/audio/spatial.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ww::audio {
namespace {

using test::FakeSink;

// --- the ripple

TEST(RippleLimiterTest, ABurstPlaysOnceAStreamPlaysEvenlyAndRisesThenStartsLowAgain) {
    RippleLimiter limiter(0.07, 0.25, 4);
    // Thirty notes landing in the same instant are one clink.
    int played = 0;
    for (int i = 0; i < 30; ++i) {
        // Next returns a step when the note may sound and nothing when it is swallowed, so this
        // counts the notes heard.
        played += limiter.Next(1.0).has_value();
    }
    EXPECT_EQ(played, 1);

    // A note every 10 ms for a second: a clink every 70 ms, 15 in all, climbing
    // 1, 2, 3 steps and staying on the top one.
    RippleLimiter stream(0.07, 0.25, 4);
    std::vector<double> times;
    std::vector<int> steps;
    // Notes 0, 7, 14 and so on up to 98 get through, which makes 15, the last at 10.98 s.
    for (int i = 0; i < 100; ++i) {
        const double now = 10.0 + i * 0.01;
        if (const auto step = stream.Next(now)) {
            times.push_back(now);
            steps.push_back(*step);
        }
    }
    ASSERT_EQ(times.size(), 15u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 0.07 - 1e-9);
        // Notes come every 10 ms, so rounding that makes 70 ms look too short delays a clink by
        // one note at most.
        EXPECT_LT(times[i] - times[i - 1], 0.08 + 1e-9);
    }
    EXPECT_EQ((std::vector<int>(steps.begin(), steps.begin() + 6)), (std::vector<int>{0, 1, 2, 3, 3, 3}));

    // After a lull the ripple starts from the bottom again; a short gap keeps climbing.
    EXPECT_EQ(stream.Next(11.5), 0);
    // The note at 11.5 came 0.52 s after the last clink, past the 0.25 s lull, and started over.
    // This one follows after 0.1 s, so it climbs.
    EXPECT_EQ(stream.Next(11.6), 1);
}

// --- placing sounds

TEST(PlaceSoundTest, CloseSoundsAreFullAndCentredFarOnesFadeAndLeanToTheirSide) {
    // The ears have a position and a direction that points to their right, here along x.
    const Listener ears{Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)};
    const Placement here = PlaceSound(ears, Vec3(0.0f, 5.0f, 0.5f));  // height does not count
    EXPECT_FLOAT_EQ(here.gain, 1.0f);
    EXPECT_NEAR(here.pan, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(PlaceSound(ears, Vec3(0.0f, 0.0f, 4.0f)).gain, 1.0f);
    // Sounds are full up to 4 m and silent from 32 m on. The loop below checks that the gain falls
    // at every step between, from 5 to 29 m.
    EXPECT_FLOAT_EQ(PlaceSound(ears, Vec3(0.0f, 0.0f, 32.0f)).gain, 0.0f);
    EXPECT_FLOAT_EQ(PlaceSound(ears, Vec3(0.0f, 0.0f, 50.0f)).gain, 0.0f);
    float previous = 1.0f;
    for (float z = 5.0f; z < 32.0f; z += 3.0f) {
        const float gain = PlaceSound(ears, Vec3(0.0f, 0.0f, z)).gain;
        EXPECT_LT(gain, previous) << z << " m";
        previous = gain;
    }
    // A sound straight to the side leans by 0.7 and not by the full 1.
    EXPECT_NEAR(PlaceSound(ears, Vec3(10.0f, 0.0f, 0.0f)).pan, 0.7f, 1e-5f);
    EXPECT_NEAR(PlaceSound(ears, Vec3(-10.0f, 0.0f, 0.0f)).pan, -0.7f, 1e-5f);
    // The camera turned round: what was right is now left.
    const Listener turned{Vec3(0.0f), Vec3(-1.0f, 0.0f, 0.0f)};
    EXPECT_LT(PlaceSound(turned, Vec3(10.0f, 0.0f, 0.0f)).pan, 0.0f);
}

// --- the game's door to sound

class SoundSystemTest : public ::testing::Test {
protected:
    // The sink and the listener are set before any test plays a sound. The listener is a function,
    // so the system can ask for the ears' place when it needs it.
    SoundSystemTest() {
        system.SetSink(&sink);
        system.SetListener([] { return Listener{Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)}; });
    }

    Object* Car(const Vec3& at) {
        Object* car = world.CreateObject("Car");
        car->SetPosition(at);
        car->AddComponent<EngineHum>();
        return car;
    }

    FakeSink sink;  // outlives the world, whose hums stop on it as they go
    World world;
    // Asking for the system creates it in this world. FindSystem only looks, which is how the test
    // without a sound system can tell that none was made.
    SoundSystem& system = world.System<SoundSystem>();
};

TEST_F(SoundSystemTest, EffectsArePlacedForTheEarsAndTooFarOnesAreNotPlayed) {
    system.PlayOnHud(Effect::buttonClick);
    // About 2.2 m away, inside the 4 m of full gain, so only the pan differs from a HUD sound.
    system.PlayAt(Effect::itemPickedUp, Vec3(-2.0f, 0.0f, 1.0f));
    system.PlayAt(Effect::repairDone, Vec3(20.0f, 0.0f, 0.0f));
    system.PlayAt(Effect::zoneOpened, Vec3(0.0f, 0.0f, 60.0f));
    // Four were asked for. The one at 60 m is past the silent distance and does not reach the sink
    // at all, not even with gain 0.
    ASSERT_EQ(sink.plays.size(), 3u);
    EXPECT_EQ(sink.plays[0].effect, Effect::buttonClick);
    EXPECT_FLOAT_EQ(sink.plays[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(sink.plays[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(sink.plays[1].gain, 1.0f);
    EXPECT_LT(sink.plays[1].pan, 0.0f);
    EXPECT_GT(sink.plays[2].gain, 0.0f);
    EXPECT_LT(sink.plays[2].gain, 0.5f);
    EXPECT_GT(sink.plays[2].pan, 0.5f);
}

TEST_F(SoundSystemTest, AStreamOfNotesRipplesAtTheGamesPaceAndBundlesKeepTheirOwnPace) {
    // Twenty notes a frame for half a second of frames at 60 a second.
    for (int frame = 0; frame < 30; ++frame) {
        for (int n = 0; n < 20; ++n) {
            system.PlayOnHud(Effect::noteCollected);
        }
        // Asked for after twenty notes in the same frame. If bundles shared the notes' limiter,
        // the notes would take every turn and the bundles would go unheard.
        system.PlayOnHud(Effect::bundleCollected);
        system.PlayOnHud(Effect::repairDone);
        world.RunFrame(1.0f / 60.0f);
    }
    int notes = 0;
    int bundles = 0;
    int dings = 0;
    int topStep = 0;
    for (const FakeSink::Play& play : sink.plays) {
        notes += play.effect == Effect::noteCollected;
        bundles += play.effect == Effect::bundleCollected;
        dings += play.effect == Effect::repairDone;
        if (play.effect == Effect::noteCollected) {
            topStep = std::max(topStep, play.variant);
        }
    }
    // Half a second at one clink per 70 ms (five frames): 6 or 7; not 600.
    EXPECT_GE(notes, 6);
    // Thirty frames with a clink every fifth give 6; the upper bound leaves room for a clink
    // exactly every 70 ms, 7 and the first one.
    EXPECT_LE(notes, 8);
    EXPECT_GE(bundles, 5);
    EXPECT_LT(bundles, notes + 1);
    EXPECT_EQ(topStep, 3);
    EXPECT_EQ(dings, 30) << "only the money streams are limited";
}

TEST_F(SoundSystemTest, TheNearestHumsGetTheVoicesAndLetThemGoWhenFarGoneOrDestroyed) {
    std::vector<Object*> cars;
    for (int i = 0; i < 12; ++i) {
        // The cars stand in a row, so their distance grows with their index and cars 0 to 9 are
        // the nearest ten.
        cars.push_back(Car(Vec3(static_cast<float>(i), 0.0f, 2.0f)));
    }
    Object* far = Car(Vec3(0.0f, 0.0f, 80.0f));
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(system.SoundingHums(), SoundSystem::kMaxHums);
    EXPECT_EQ(sink.loops.size(), 10u);
    (void)far;

    // The three engine voices are shared out among the cars.
    EXPECT_EQ(std::count(sink.loopVariants.begin(), sink.loopVariants.end(), 0), 4);
    // Ten hums over three variants divide into 4, 3 and 3.
    EXPECT_EQ(std::count(sink.loopVariants.begin(), sink.loopVariants.end(), 2), 3);

    // Cars 0..9 hum; car 3 drives off, so car 10 takes its voice.
    cars[3]->SetPosition(Vec3(0.0f, 0.0f, 100.0f));
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(sink.stops, 1);
    EXPECT_EQ(system.SoundingHums(), 10);
    // The fake sink adds an entry for each loop started and does not reuse stopped ones, so ten
    // voices plus one replacement make eleven.
    EXPECT_EQ(sink.loops.size(), 11u);

    world.Destroy(cars[0]);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(sink.stops, 2);
    // The freed voice is checked after a second frame, which gives the system time to hand it to
    // the next car.
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(system.SoundingHums(), 10) << "car 11 came in";

    // A paused world holds the hums and does not move them.
    system.SetPaused(true);
    EXPECT_TRUE(sink.paused);
    const std::vector<float> before = sink.loops;
    cars[5]->SetPosition(Vec3(5.0f, 0.0f, 20.0f));
    world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(sink.loops, before);
    system.SetPaused(false);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(sink.paused);
    // Voices were started in the order of the cars, so entry 5 belongs to car 5, which is now
    // about 20.6 m away. Its new place is heard once the pause is over.
    EXPECT_LT(sink.loops[5], before[5]);
}

TEST(SoundShortcutsTest, WithoutASoundSystemNothingIsMadeOrPlayed) {
    World world;
    Object* car = world.CreateObject("Car");
    car->AddComponent<EngineHum>();
    Sound::PlayAt(Effect::repairDone, Vec3(0.0f));
    Sound::PlayOnHud(Effect::buttonClick);
    world.RunFrame(1.0f / 60.0f);
    // Neither the shortcuts nor the hum may create the system as a side effect.
    EXPECT_EQ(world.FindSystem<SoundSystem>(), nullptr);
}

// --- the device

TEST(AudioOutputTest, WithoutADeviceTheGamePlaysSilentlyWithOneLineInTheLog) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    std::unique_ptr<AudioOutput> output = AudioOutput::Open();
    ::unsetenv("SDL_AUDIODRIVER");
    // The environment variable is already cleared at this point, so an assertion that ends the
    // test early cannot leave the bad driver name to later tests.
    EXPECT_EQ(output, nullptr);
    ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::info, "No sound: ")) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::info, "the game plays silently")) << log.Text();
}

TEST(AudioOutputTest, ARecordingHoldsTheMixOfWhatWasPlayed) {
    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wrench_sound_" + std::to_string(::getpid()) + ".wav");
    OutputOptions options;
    options.recordFile = file;
    options.silentDevice = true;
    std::unique_ptr<AudioOutput> output = AudioOutput::Open(options);
    ASSERT_NE(output, nullptr) << "SDL's dummy driver should always open";
    EXPECT_EQ(output->DriverName(), "dummy");
    output->SetVolumes(1.0f, 1.0f);
    output->PlayEffect(Effect::purchaseCompleted, 0, 1.0f, 0.5f);
    output->MixUntil(0.4);
    std::string error;
    // The recording has to be finished and the output released before the file is read back.
    ASSERT_TRUE(output->FinishRecording(error)) << error;
    output.reset();

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    // After the 44-byte header, each frame takes 4 bytes: two channels of 16 bits. The bound is
    // 0.3 s, or 52920 bytes, a little under the 0.4 s asked for.
    ASSERT_GT(bytes.size(), 44u + 4u * 44100u * 3u / 10u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[22], 2) << "stereo";
    int peakLeft = 0;
    int peakRight = 0;
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data() + 44);
    const std::size_t count = (bytes.size() - 44) / 2;
    // Samples alternate left and right, so each step takes a pair, and the condition drops a last
    // sample without a partner.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        peakLeft = std::max(peakLeft, std::abs(static_cast<int>(samples[i])));
        peakRight = std::max(peakRight, std::abs(static_cast<int>(samples[i + 1])));
    }
    EXPECT_GT(peakRight, 8000) << "the ring is in the recording";
    EXPECT_LT(peakRight, 32767) << "and not clipped";
    EXPECT_LT(peakLeft, peakRight) << "panned to the right";
}

// A slow load before the first frame, a slow frame, a slow shutdown: none of
// them is heard. The recording holds what was asked for, within one mixer
// buffer (1024 frames at 44.1 kHz, 23 ms).
TEST(AudioOutputTest, ASilentRecordingIsAsLongAsTheTimeAskedForHoweverLongItWaits) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wrench_sound_held_" + std::to_string(::getpid()) + ".wav");
    OutputOptions options;
    options.recordFile = file;
    options.silentDevice = true;
    std::unique_ptr<AudioOutput> output = AudioOutput::Open(options);
    ASSERT_NE(output, nullptr);
    // 150 ms of real time is about 6600 frames, far more than the one buffer allowed below, so
    // mixing by the wall clock would show.
    const auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    wait();
    EXPECT_EQ(output->MixedSeconds(), 0.0) << "nothing is mixed before it is asked for";
    output->MixUntil(0.1);
    EXPECT_GE(output->MixedSeconds(), 0.1);
    wait();
    // Times are counted from the start and are not added up. A target already passed mixes
    // nothing; if the three were summed, the result would be 0.35 s and not 0.2.
    output->MixUntil(0.05);
    output->MixUntil(0.2);
    wait();
    EXPECT_GE(output->MixedSeconds(), 0.2);
    EXPECT_LT(output->MixedSeconds(), 0.2 + 1024.0 / 44100.0);
    std::string error;
    ASSERT_TRUE(output->FinishRecording(error)) << error;
    output.reset();
    const std::uintmax_t bytes = std::filesystem::file_size(file);
    std::filesystem::remove(file);
    // 44100 frames of 4 bytes make 176400 bytes a second, so the length comes from the file itself
    // and not from what the output reports.
    const double seconds = static_cast<double>(bytes - 44) / 176400.0;
    EXPECT_GE(seconds, 0.2);
    EXPECT_LT(seconds, 0.2 + 1024.0 / 44100.0);
}

}  // namespace
}  // namespace ww::audio
