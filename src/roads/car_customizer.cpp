/*
 * Gives a car its body colour at start, fades it to a paint colour and swaps its dirty look for a
 * clean one. LoadShared fills the static settings and aura template that the cars read, so it has
 * to run before a car's Start if the palette is to be used. Start then chooses between the gold
 * look, a special colour and a palette colour. Colour changes reach the meshes through ApplyColor,
 * which asks BodyRenderers for the parts; the gold material goes to the same parts. Fading and
 * washing run as routines, and the _gold flag keeps a later paint job from recolouring a gold car.
 */
#include "roads/car_customizer.h"

#include <cmath>
#include <cstdio>

#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "roads/car.h"
#include "state/global_values.h"

WW_DEFINE_COMPONENT(CarCustomizerParams)
WW_DEFINE_COMPONENT(CarCustomizer)

namespace {

// Share of the whole fade covered by one step, so 1 / 0.05 gives the number of steps.
constexpr float kFadeStep = 0.05f;
// Seconds waited after each step; the length of the fade depends on both constants.
constexpr float kFadeStepTime = 0.05f;

ww::Color Rgb255(float r, float g, float b) {
    return ww::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

// Exact at both ends: at t = 1 the result is the target to the last bit.
ww::Color Mix(const ww::Color& from, const ww::Color& to, float t) {
    return from * (1.0f - t) + to * t;
}

// Runs from 0 up to 1 and back to 0 as p goes from 0 to 2, and so on.
float PingPong(float p) {
    // Wraps p into 0 to 2 first: p = 2.2 becomes 0.2 and gives 0.2, while p = 1.2 stays and gives
    // 0.8.
    const float repeated = p - std::floor(p / 2.0f) * 2.0f;
    return 1.0f - std::fabs(repeated - 1.0f);
}

std::string Number(float value) {
    char text[32];
    // %g drops trailing zeros, so 255 prints as "255" where std::to_string would print
    // "255.000000".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// ------------------------------------------------------------------ shared settings

void CarCustomizerParams::Describe(ww::TypeBuilder<CarCustomizerParams>& type) {
    // The strings are the registered names, written apart from the members, so renaming a member
    // does not rename its field.
    type.Field("_startColors", &CarCustomizerParams::_startColors);
    type.Field("_goldMaterial", &CarCustomizerParams::_goldMaterial);
    type.Operation("SetColors", &CarCustomizerParams::SetColors);
}

ww::Color CarCustomizerParams::RandomColor() const {
    // Without this check an empty palette would be indexed below.
    if (_startColors.empty()) {
        return ww::Color(1.0f);
    }
    return _startColors[static_cast<std::size_t>(
        ww::Random::Range(0, static_cast<int>(_startColors.size())))];
}

// Six groups of five: red rises, green falls, blue rises, red falls, green rises,
// blue falls, one channel stepping by 0.2 of its phase after each colour.
std::vector<ww::Color> CarCustomizerParams::GeneratePalette() {
    constexpr float kLow = 0.39215687f;  // 100 / 255
    // Phase 0 gives 100 / 255 and phase 1 gives full; a phase of 0.2 gives 100 + 155 * 0.2 = 131
    // of 255.
    const auto f = [](float p) { return kLow + (1.0f - kLow) * PingPong(p); };
    // Green starts at its peak, so the first colour is (100, 255, 100) and the sixth, with red
    // risen, is (255, 255, 100).
    float phase[3] = {0.0f, 1.0f, 0.0f};
    std::vector<ww::Color> colors;
    for (int group = 0; group < 6; ++group) {
        const int channel = group % 3;
        for (int i = 0; i < 5; ++i) {
            const int k = group * 5 + i;
            const ww::Color color(f(phase[0]), f(phase[1]), f(phase[2]), 1.0f);
            colors.push_back(color);
            // Stepping after the colour is stored keeps the starting phase in the palette; the
            // phase in the log line is therefore the next one, such as 255 with 1.2 for index 5.
            phase[channel] += 0.2f;
            const std::string index = std::to_string(k);
            if (channel == 0) {
                ww::Log::Info(index + " r - " + Number(color.x * 255.0f));
            } else if (channel == 1) {
                ww::Log::Info(index + " cg - " + Number(color.y * 255.0f) + "// g - " + Number(phase[1]));
            } else {
                ww::Log::Info(index + " cb - " + Number(color.z * 255.0f) + "// b - " + Number(phase[2]));
            }
        }
    }
    return colors;
}

void CarCustomizerParams::SetColors() {
    _startColors = GeneratePalette();
}

// ------------------------------------------------------------------ loading at launch

void CarCustomizer::Describe(ww::TypeBuilder<CarCustomizer>& type) {
    type.Field("_useSpecialColor", &CarCustomizer::_useSpecialColor);
    type.Field("_specialColors", &CarCustomizer::_specialColors);
    type.Field("_meshesToChangeColor", &CarCustomizer::_meshesToChangeColor);
    type.Field("_dirtObject", &CarCustomizer::_dirtObject);
    type.Field("_clearObject", &CarCustomizer::_clearObject);
    type.Operation("SetColorAnim", &CarCustomizer::SetColorAnim);
    type.Operation("Wash", &CarCustomizer::Wash);
}

void CarCustomizer::LoadOnLaunch(ww::World& world) {
    world.AddLaunchHook([] { LoadShared(); });
}

void CarCustomizer::LoadShared() {
    // Cleared first, so a failed load leaves no settings from an earlier one; Params() then
    // returns null and its callers fall back.
    _params.Reset();
    if (ww::Object* settings = ww::Resources::LoadTemplate(kParamsPath)) {
        _params.Reset(settings->GetComponent<CarCustomizerParams>());
        if (!_params) {
            ww::Log::Error(std::string("No CarCustomizerParams on ") + kParamsPath);
        }
    }
    ww::Object* aura = ww::Resources::LoadTemplate(kGoldAuraPath);
    _goldAuraTemplate = aura ? ww::Template(aura, kGoldAuraPath) : ww::Template();
}

const CarCustomizerParams* CarCustomizer::Params() {
    return _params.Get();
}

// ------------------------------------------------------------------ the look a car comes with

void CarCustomizer::Start() {
    // Must come before MakeGold, which reaches the car through _car.
    _car.Reset(GetComponent<Car>());
    // Gold wins over both colour choices, and the return keeps a random colour from being put over
    // the gold material.
    if (GlobalValues::GoldCarsBonus()) {
        MakeGold();
        return;
    }
    if (_useSpecialColor && !_specialColors.empty()) {
        ApplyColor(_specialColors[static_cast<std::size_t>(
            ww::Random::Range(0, static_cast<int>(_specialColors.size())))]);
    } else if (const CarCustomizerParams* params = Params()) {
        // With neither special colours nor settings, the meshes keep the colour they came with.
        ApplyColor(params->RandomColor());
    }
}

void CarCustomizer::MakeGold() {
    _gold = true;
    if (Car* car = _car.Get()) {
        car->SetGoldCarBonus(true);
        // The aura hangs on the model when there is one, otherwise on the car's own object.
        ww::Object* model = car->Model() ? car->Model() : &car->GetObject();
        if (const ww::Object* aura = _goldAuraTemplate.Get()) {
            GetWorld().Instantiate(*aura, model);
        }
    }
    const CarCustomizerParams* params = Params();
    const std::string material = params ? params->GoldMaterial() : std::string("gold");
    for (ww::MeshRenderer* renderer : BodyRenderers()) {
        renderer->SetMaterial(material);
    }
    ww::Object* dirt = _dirtObject.Get();
    ww::Object* clean = _clearObject.Get();
    // Swapped only as a pair, so a car with just one of the two objects keeps it as it is.
    if (dirt && clean) {
        dirt->SetActive(false);
        clean->SetActive(true);
    }
}

std::vector<ww::MeshRenderer*> CarCustomizer::BodyRenderers() const {
    std::vector<ww::MeshRenderer*> renderers;
    for (const ww::Ref<ww::MeshRenderer>& listed : _meshesToChangeColor) {
        if (ww::MeshRenderer* renderer = listed.Get()) {
            renderers.push_back(renderer);
        }
    }
    // Tests the list, not the result: a car that lists parts never falls back to the search by
    // name, even if none of its references resolve.
    if (!_meshesToChangeColor.empty()) {
        return renderers;
    }
    // Cars built from a ready-made model name their painted parts "Paint".
    const Car* car = GetComponent<Car>();
    const ww::Object* model = car && car->Model() ? car->Model() : &GetObject();
    for (ww::MeshRenderer* renderer : model->GetComponentsInChildren<ww::MeshRenderer>(true)) {
        if (renderer->GetObject().Name() == "Paint") {
            renderers.push_back(renderer);
        }
    }
    return renderers;
}

void CarCustomizer::ApplyColor(const ww::Color& color) const {
    for (ww::MeshRenderer* renderer : BodyRenderers()) {
        renderer->SetColor(color);
    }
}

// ------------------------------------------------------------------ paint and wash

ww::Color CarCustomizer::PaintColor(PortableType diagnosis) {
    switch (diagnosis) {
        case PortableType::paintRed:
            return Rgb255(255, 0, 0);
        case PortableType::paintBlue:
            return Rgb255(66, 170, 255);
        case PortableType::paintGreen:
            return Rgb255(0, 255, 0);
        case PortableType::paintPink:
            return Rgb255(255, 100, 120);
        default:
            return Rgb255(255, 255, 255);
    }
}

void CarCustomizer::SetColorAnim() {
    if (_gold) {
        return;  // a gold car keeps its gold
    }
    const Car* car = GetComponent<Car>();
    // Without a Car the diagnosis counts as none, so the body fades to white.
    const ww::Color target = PaintColor(car ? car->Diagnosis() : PortableType::none);
    // Two fades running together would write different colours to the same parts; the new one
    // starts from whatever colour the old one had reached.
    StopRoutine(_fade);
    // The colour is passed by value because the routine outlives this local variable.
    _fade = StartRoutine(FadeTo(target));
}

// Twenty steps over about a second, the last one landing on the target exactly.
ww::Routine CarCustomizer::FadeTo(ww::Color target) {
    // These raw pointers are used only before the first wait; ApplyColor collects the parts afresh
    // at each step.
    const std::vector<ww::MeshRenderer*> body = BodyRenderers();
    if (body.empty()) {
        co_return;
    }
    // The first part's colour is the start for all, so parts of differing colours become alike at
    // the first step.
    const ww::Color start = body.front()->GetColor();
    float t = 0.0f;
    while (t < 1.0f) {
        t += kFadeStep;
        // The cap stops a float sum slightly over 1 from carrying the mix past the target.
        ApplyColor(Mix(start, target, std::min(t, 1.0f)));
        co_await ww::WaitSeconds(kFadeStepTime);
    }
}

void CarCustomizer::Wash() {
    StartRoutine(WashRoutine());
}

ww::Routine CarCustomizer::WashRoutine() {
    co_await ww::WaitSeconds(kWashTime);
    // Both objects are looked up after the wait, so no raw pointer is held across it, and each is
    // handled even when the other is not set.
    if (ww::Object* clean = _clearObject.Get()) {
        clean->SetActive(true);
    }
    if (ww::Object* dirt = _dirtObject.Get()) {
        dirt->SetActive(false);
    }
}
