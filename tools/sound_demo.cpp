// Records what a repair and its payment sound like, in the first garage,
// headless: the mechanic fetches oil at the wrench box (a pop per can) and
// repairs the car in bay 0 (the ratchet, the bells) through scripted input, the
// steps a player's finger would make; then the thumb steers the mechanic behind
// the cash desk to serve it, the driver's notes land on the desk (a flap), and
// the mechanic steps into the money spot (a rising ripple of clinks), with the
// engines of the queue humming throughout. The mix is written as a WAV file;
// nothing is heard meanwhile.
//
//   wrench_sound_demo OUT.wav
//
// The save record is a fresh one in memory; nothing is written to disk. The run
// takes as long as the recording (the mixer sets the pace).

#include <iostream>
#include <string>
#include <vector>

#include "payments/cash.h"
#include "payments/money.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/sound_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/tool_box.h"
#include "shot_support.h"
#include "sound/game_sounds.h"
#include "state/monies.h"
#include "state/save_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLongest = 75.0;      // seconds of game time at most
constexpr double kAfterPayment = 2.5;  // how long the recording goes on after the last clink

// The repair: to the wrench box, three oil cans, into bay 0 beside the car.
// Positions are pixels of the 1280x720 screen; the joystick takes the whole screen.
constexpr const char* kRepairScript = R"(
0.2    drag   640 170   579.5 249.6 0.93
+3.4   drag   640 170   700 170     0.45
+0.2   drag   640 170   652 269.3   3.0
)";

// The thumb on the joystick after the script: it leans towards the next point of
// a walk every frame and lifts off at the last one.
class Thumb {
public:
    explicit Thumb(ww::World& world) : _input(world.System<ww::input::InputSystem>()) {}

    void WalkThrough(ww::Object& mechanic, std::vector<ww::Vec3> points) {
        _mechanic = &mechanic;
        _points = std::move(points);
        _next = 0;
        _input.Inject(ww::input::PointerDown{kFinger, kDown});
    }
    bool Walking() const { return _next < _points.size(); }

    // Each frame, before it runs.
    void Steer() {
        if (!Walking()) {
            return;
        }
        const ww::Vec3 to = _points[_next] - _mechanic->Position();
        const ww::Vec2 flat(to.x, to.z);
        if (glm::length(flat) < 0.25f && ++_next == _points.size()) {
            _input.Inject(ww::input::PointerUp{kFinger, kDown});
            return;
        }
        if (glm::length(flat) >= 0.25f) {
            _input.Inject(ww::input::PointerMove{kFinger, kDown + glm::normalize(flat) * kLean});
        }
    }

private:
    static constexpr int kFinger = 2;
    static constexpr float kLean = 90.0f;  // pixels
    static inline const ww::Vec2 kDown{640.0f, 200.0f};

    ww::input::InputSystem& _input;
    ww::Object* _mechanic = nullptr;
    std::vector<ww::Vec3> _points;
    std::size_t _next = 0;
};

// Passes everything on to the mixer and counts the effects, so that the run can
// say what the recording holds.
class CountingSink : public ww::audio::SoundSink {
public:
    explicit CountingSink(ww::audio::SoundSink& mixer) : _mixer(mixer) {}

    void PlayEffect(ww::audio::Effect effect, int variant, float gain, float pan) override {
        ++_played[static_cast<int>(effect)];
        _mixer.PlayEffect(effect, variant, gain, pan);
    }
    int StartLoop(int humVariant, float gain, float pan) override {
        return _mixer.StartLoop(humVariant, gain, pan);
    }
    void SetLoop(int voice, float gain, float pan) override { _mixer.SetLoop(voice, gain, pan); }
    void StopLoop(int voice) override { _mixer.StopLoop(voice); }
    void PauseLoops(bool paused) override { _mixer.PauseLoops(paused); }
    void SetVolumes(float sound, float effects) override { _mixer.SetVolumes(sound, effects); }

    int Played(ww::audio::Effect effect) const { return _played[static_cast<int>(effect)]; }
    // "name xN" for every effect heard.
    std::string Summary() const {
        std::string text;
        for (int e = 0; e < ww::audio::kEffectCount; ++e) {
            if (_played[e] > 0) {
                text += std::string(text.empty() ? "" : ", ") +
                        ww::audio::EffectName(static_cast<ww::audio::Effect>(e)) + " x" +
                        std::to_string(_played[e]);
            }
        }
        return text;
    }

private:
    ww::audio::SoundSink& _mixer;
    int _played[ww::audio::kEffectCount] = {};
};

// No note is in the air.
bool NotesLanded(ww::World& world) {
    for (const MoneyCash* note : world.FindAll<MoneyCash>()) {
        if (note->IsFlying()) {
            return false;
        }
    }
    return true;
}

// The centre of the desk's money spot (the trigger tagged "CashMoney").
ww::Vec3 MoneySpot(const Cash& desk) {
    for (const ww::Object* child : desk.GetObject().Children()) {
        if (child->CompareTag("CashMoney")) {
            return child->Position();
        }
    }
    return desk.MoneyPoint();
}

bool LoadGarage(ww::World& world) {
    SaveManager::Data() = SaveData();
    SaveManager::Data().CompleteTutorial = true;
    SaveManager::Data().TutorialStage = 1000000;
    GameSounds::InstallOnLaunch(world);
    if (!shots::LoadScene(world, "Building1", "wrench_sound_demo")) {
        return false;
    }
    ZonePath1* zone = world.FindFirst<ZonePath1>();
    ww::Object* bay = world.FindByPath("/Zone1/Bays/Bay0");
    ww::Object* box = world.FindByPath("/ToolBoxes/WrenchBox");
    if (!zone || !bay || !box) {
        std::cerr << "wrench_sound_demo: Building1 has no zone 1, bay 0 or wrench box\n";
        return false;
    }
    zone->SetDiagnoses({PortableType::oil});
    bay->GetComponent<CarBoxing>()->SetUnlock(true, false);
    box->GetComponent<ToolBox>()->Unlock();
    return shots::PlayScript(world, kRepairScript, "repair", "wrench_sound_demo");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wrench_sound_demo OUT.wav\n";
        return 2;
    }
    ww::Log::SetQuiet(true);
    ww::Random::Seed(3);
    ww::audio::OutputOptions output;
    output.recordFile = argv[1];
    output.silentDevice = true;
    const std::unique_ptr<ww::audio::AudioOutput> sound = ww::audio::AudioOutput::Open(output);
    if (!sound) {
        std::cerr << "wrench_sound_demo: the mixer cannot be started\n";
        return 1;
    }
    sound->SetVolumes(0.8f, 1.0f);
    CountingSink counting(*sound);  // outlives the world, whose sound plays into it
    ww::World world;
    world.System<ww::audio::SoundSystem>().SetSink(&counting);
    if (!LoadGarage(world)) {
        return 1;
    }
    bool repaired = false;
    const ww::Subscription repairs =
        world.FindByPath("/Zone1/Bays/Bay0")
            ->GetComponent<CarBoxing>()
            ->OnPlayerFixCar.Subscribe([&repaired](CarBoxing*) { repaired = true; });
    ww::Object* mechanic = world.FindByPath("/Player");
    ww::Object* deskObject = world.FindByPath("/CashDesk1");
    Cash* desk = deskObject ? deskObject->GetComponent<Cash>() : nullptr;
    if (!mechanic || !desk) {
        std::cerr << "wrench_sound_demo: Building1 has no mechanic or no zone 1 cash desk\n";
        return 1;
    }
    bool paid = false;
    const ww::Subscription pays = desk->OnDriverPay.Subscribe([&paid](Cash*) { paid = true; });

    // The repair by script; then round the queue to serve the desk; once the
    // driver's notes lie on it, into the money spot until they are all taken.
    enum class Leg { repair, toTheDesk, serving, collecting, done };
    Leg leg = Leg::repair;
    Thumb thumb(world);
    double doneAt = kLongest;
    while (world.GetTime().time < doneAt) {
        thumb.Steer();
        world.RunFrame(kFrame);
        if (leg == Leg::repair && repaired && !world.System<ww::input::InputScriptPlayer>().Playing()) {
            thumb.WalkThrough(*mechanic, {ww::Vec3(-18.0f, 0.0f, 4.0f), ww::Vec3(1.45f, 0.0f, -2.5f),
                                          desk->CashierPoint()});
            leg = Leg::toTheDesk;
        } else if (leg == Leg::toTheDesk && !thumb.Walking()) {
            leg = Leg::serving;
        } else if (leg == Leg::serving && paid && !desk->Stack().empty() && NotesLanded(world)) {
            const ww::Vec3 spot = MoneySpot(*desk);
            thumb.WalkThrough(*mechanic, {ww::Vec3(spot.x, 0.0f, spot.z - 0.4f)});
            leg = Leg::collecting;
        } else if (leg == Leg::collecting && desk->Stack().empty() && NotesLanded(world)) {
            doneAt = world.GetTime().time + kAfterPayment;
            leg = Leg::done;
        }
        sound->MixUntil(world.GetTime().unscaledTime);
    }
    std::string error;
    if (!sound->FinishRecording(error)) {
        std::cerr << "wrench_sound_demo: " << error << "\n";
        return 1;
    }
    const bool collected = leg == Leg::done;
    std::cout << "effects: " << counting.Summary() << "\n";
    std::cout << (repaired ? "repaired" : "NOT repaired") << ", "
              << (collected ? "paid and collected" : "NOT paid and collected") << ", balance "
              << Monies::Money() << ", after " << world.GetTime().time << " s\n";
    return repaired && collected ? 0 : 1;
}
