#pragma once
// Car looks. Every car gets a body colour when it comes, fades to the paint's
// colour when a paint job is done, gets clean after a wash, and while the
// gold-cars bonus runs comes as a gold car: gold body, a gold aura and triple pay.
// What all cars share (the palette and the gold material) is one settings object
// loaded from the resource store at launch, with the gold aura template.

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/routine.h"
#include "roads/portable_type.h"

class Car;

namespace ww {
class MeshRenderer;
class World;
}  // namespace ww

// The shared looks settings: content/templates/looks/CarCustomizerParams.json.
class CarCustomizerParams : public ww::Component {
    WW_COMPONENT(CarCustomizerParams, ww::Component)
public:
    static void Describe(ww::TypeBuilder<CarCustomizerParams>& type);

    // One palette entry, chosen at random; white when the palette is empty.
    ww::Color RandomColor() const;
    const std::string& GoldMaterial() const { return _goldMaterial; }
    const std::vector<ww::Color>& StartColors() const { return _startColors; }

    // Fills the palette with 30 colours that walk round the colour wheel, every
    // channel between 100 and 255, and writes one line per colour to the log.
    void SetColors();
    static std::vector<ww::Color> GeneratePalette();

private:
    std::vector<ww::Color> _startColors;
    std::string _goldMaterial = "gold";
};

class CarCustomizer : public ww::Component {
    WW_COMPONENT(CarCustomizer, ww::Component)
public:
    static void Describe(ww::TypeBuilder<CarCustomizer>& type);

    // Where the shared settings and the gold aura live in the resource store.
    static constexpr const char* kParamsPath = "looks/CarCustomizerParams";
    static constexpr const char* kGoldAuraPath = "looks/GoldAura";

    // Asks the world to load the shared settings once per launch, with the first scene.
    static void LoadOnLaunch(ww::World& world);
    // The loader itself (also for tests and tools that build their own world).
    static void LoadShared();
    static const CarCustomizerParams* Params();

    void Start() override;

    // The paint job is done: the body fades to the colour of the car's paint.
    void SetColorAnim();
    // The wash is done: the car is clean a little later.
    void Wash();

    // The colour a paint job leaves; white for anything that is not a paint.
    static ww::Color PaintColor(PortableType diagnosis);
    static constexpr float kWashTime = 2.0f;

    bool IsGold() const { return _gold; }
    // The body parts that take the colour: the listed ones, or else the painted parts of the car's model.
    std::vector<ww::MeshRenderer*> BodyRenderers() const;

private:
    void MakeGold();
    void ApplyColor(const ww::Color& color) const;
    ww::Routine FadeTo(ww::Color target);
    ww::Routine WashRoutine();

    bool _useSpecialColor = false;
    std::vector<ww::Color> _specialColors;
    std::vector<ww::Ref<ww::MeshRenderer>> _meshesToChangeColor;
    ww::Ref<ww::Object> _dirtObject;
    ww::Ref<ww::Object> _clearObject;
    ww::Ref<Car> _car;
    bool _gold = false;
    ww::RoutineHandle _fade;

    // Shared by every car of the launch, loaded at its start.
    static inline ww::Ref<CarCustomizerParams> _params;
    static inline ww::Template _goldAuraTemplate;
};
