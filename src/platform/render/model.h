#pragma once
// Ready-made low-poly models composed of mesh renderers: cars, characters, repair
// bays with lifts, tool boxes, desks, money, suitcases, walls, floors and props.
// Content places one with
//   "Model": {"_model": "car", "_color": [0.9, 0.2, 0.2, 1]}
// and the parts are made as child objects when the object is set up. Parts that
// take the model's colour are named "Paint" (so car looks can find and recolour them).
// Sizes are metres; the pivot is on the ground and the model faces +z.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace ww {

enum class ModelKind {
    car,
    character,
    repairBay,
    toolBox,
    desk,
    moneyBundle,
    note,
    suitcase,
    wall,
    floor,
    trafficCone,
    barrel,
    tyreStack,
    plant,
    crate,
};

template <>
struct EnumNames<ModelKind> {
    static constexpr std::pair<ModelKind, const char*> entries[] = {
        {ModelKind::car, "car"},
        {ModelKind::character, "character"},
        {ModelKind::repairBay, "repairBay"},
        {ModelKind::toolBox, "toolBox"},
        {ModelKind::desk, "desk"},
        {ModelKind::moneyBundle, "moneyBundle"},
        {ModelKind::note, "note"},
        {ModelKind::suitcase, "suitcase"},
        {ModelKind::wall, "wall"},
        {ModelKind::floor, "floor"},
        {ModelKind::trafficCone, "trafficCone"},
        {ModelKind::barrel, "barrel"},
        {ModelKind::tyreStack, "tyreStack"},
        {ModelKind::plant, "plant"},
        {ModelKind::crate, "crate"},
    };
};

class Model : public Component {
    WW_COMPONENT(Model, Component)
public:
    static void Describe(TypeBuilder<Model>& type);

    // Builds the parts under `object` (used by SetUp; also for scenes built in code).
    // looseWheel (cars): leave out the front left wheel, which the content places itself.
    static Object* Build(Object& object, ModelKind kind, const Color& color, const Vec3& size = Vec3(1.0f),
                         bool looseWheel = false);

    ModelKind Kind() const { return _model; }
    void SetUp() override;

private:
    ModelKind _model = ModelKind::crate;
    Color _color{0.9f, 0.25f, 0.2f, 1.0f};
    Vec3 _size{1.0f};  // walls and floors: their extent; others: a scale
    bool _looseWheel = false;
};

}  // namespace ww
