/*
 * Assembles ready-made models from primitive shapes: SetUp calls Build, which creates a root child
 * object, picks a builder function by kind and lets it add parts through a small helper. Each part
 * is a child of that root with its own MeshRenderer, so moving or scaling the root carries the
 * whole model. Part positions and sizes are in the root's space, with y = 0 as the ground. Many
 * parts are made slightly larger than the one they overlap, so that their faces do not coincide
 * and flicker. The root's name also marks a model as already built.
 */
#include "platform/render/model.h"

#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace ww {

WW_REGISTER_COMPONENT(Model)

namespace {

// Besides naming the root, this is what SetUp searches for to tell that the parts exist, so Build
// and SetUp must use the same name.
constexpr const char* kPartsName = "Model Parts";

const Color kTyre{0.16f, 0.16f, 0.19f, 1.0f};
const Color kSteel{0.78f, 0.8f, 0.84f, 1.0f};
const Color kDarkSteel{0.36f, 0.38f, 0.43f, 1.0f};
const Color kGlass{0.22f, 0.34f, 0.48f, 1.0f};
const Color kYellow{1.0f, 0.8f, 0.15f, 1.0f};
const Color kWood{0.78f, 0.53f, 0.32f, 1.0f};
const Color kSkin{1.0f, 0.8f, 0.64f, 1.0f};
const Color kMoney{0.36f, 0.78f, 0.38f, 1.0f};

// One part: a child object with a renderer.
class Parts {
public:
    // The root is held by reference and must outlive this helper; the paint colour is copied.
    Parts(Object& root, const Color& paint) : _root(root), _paint(paint) {}

    // Creates the child under the root, poses it in the root's space and then fills in its
    // renderer. The returned reference lets a builder adjust what the parameters do not cover, as
    // BuildFloor does with shadows.
    MeshRenderer& Add(const char* name, MeshKind mesh, const Vec3& size, const Vec3& position,
                      const Color& color, const char* material = "default", const Vec3& euler = Vec3(0.0f)) {
        Object* part = _root.GetWorld().CreateObject(name, &_root);
        part->SetLocalPosition(position);
        part->SetLocalEulerAngles(euler);
        auto* renderer = part->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSize(size);
        renderer->SetColor(color);
        renderer->SetMaterial(material);
        // The corner radius is 22% of the shortest side, so it stays below the half-side limit of
        // a rounded box. The car body, 1.9 x 0.62 x 4.1, gets about 0.136 m. Other mesh kinds
        // receive the value too but have no corners to round.
        renderer->SetRoundness(std::min({size.x, size.y, size.z}) * 0.22f);
        return *renderer;
    }
    MeshRenderer& Paint(MeshKind mesh, const Vec3& size, const Vec3& position, const char* material = "shiny",
                        const Vec3& euler = Vec3(0.0f)) {
        return Add("Paint", mesh, size, position, _paint, material, euler);
    }
    const Color& PaintColor() const { return _paint; }

private:
    Object& _root;
    Color _paint;
};

// looseWheel: the front left wheel is left out; the car's content places its own,
// which comes off while the car waits for a new wheel.
void BuildCar(Parts& p, bool looseWheel) {
    p.Paint(MeshKind::roundedBox, Vec3(1.9f, 0.62f, 4.1f), Vec3(0.0f, 0.62f, 0.0f));
    // The cabin starts at 1.18 - 0.31 = 0.87 and the body ends at 0.62 + 0.31 = 0.93, so they
    // overlap by 0.06 m and no gap shows.
    p.Paint(MeshKind::roundedBox, Vec3(1.62f, 0.62f, 2.1f), Vec3(0.0f, 1.18f, -0.25f));
    // The glass is 0.04 m wider than the cabin but shorter and lower, so it shows 0.02 m proud on
    // the two sides and stays hidden inside at the front and back.
    p.Add("Windows", MeshKind::roundedBox, Vec3(1.66f, 0.42f, 1.9f), Vec3(0.0f, 1.2f, -0.25f), kGlass,
          "glass");
    p.Add("Bumper", MeshKind::roundedBox, Vec3(1.96f, 0.26f, 0.3f), Vec3(0.0f, 0.42f, 2.0f), kDarkSteel);
    p.Add("Bumper", MeshKind::roundedBox, Vec3(1.96f, 0.26f, 0.3f), Vec3(0.0f, 0.42f, -2.0f), kDarkSteel);
    for (const float side : {-1.0f, 1.0f}) {
        p.Add("Headlight", MeshKind::sphere, Vec3(0.3f, 0.2f, 0.12f), Vec3(side * 0.62f, 0.72f, 2.05f),
              Color(1.0f, 0.97f, 0.8f, 1.0f), "glow");
        p.Add("Taillight", MeshKind::box, Vec3(0.34f, 0.14f, 0.06f), Vec3(side * 0.62f, 0.76f, -2.06f),
              Color(0.95f, 0.15f, 0.12f, 1.0f), "glow");
        for (const float end : {-1.0f, 1.0f}) {
            // The model faces +z and its left is -x, so this skips the wheel at (-0.86, 0.36,
            // 1.3), together with its hubcap.
            if (looseWheel && side < 0.0f && end > 0.0f) {
                continue;
            }
            // The height is half the 0.72 m wheel diameter, which puts the tyre's lowest point on
            // the ground.
            const Vec3 at(side * 0.86f, 0.36f, end * 1.3f);
            p.Add("Wheel", MeshKind::cylinder, Vec3(0.72f, 0.3f, 0.72f), at, kTyre, "default",
                  Vec3(0, 0, 90));
            // Cylinders stand along y, so 90 degrees about z lays the axle along x. The hubcap is
            // 0.02 m longer than the wheel and shows 0.01 m at both ends.
            p.Add("Hubcap", MeshKind::cylinder, Vec3(0.38f, 0.32f, 0.38f), at, kSteel, "metal",
                  Vec3(0, 0, 90));
        }
    }
}

void BuildCharacter(Parts& p) {
    const Color jeans(0.22f, 0.3f, 0.55f, 1.0f);
    for (const float side : {-1.0f, 1.0f}) {
        p.Add("Leg", MeshKind::capsule, Vec3(0.24f, 0.82f, 0.24f), Vec3(side * 0.15f, 0.41f, 0.0f), jeans);
        // The tilt takes the sign of the side, so the arms spread symmetrically. The lower end,
        // 0.35 m from the centre, swings out by 0.35 * sin(8 degrees), about 0.05 m: from x = 0.42
        // to 0.47, where the hand is placed.
        p.Add("Arm", MeshKind::capsule, Vec3(0.17f, 0.7f, 0.17f), Vec3(side * 0.42f, 1.15f, 0.0f),
              p.PaintColor(), "default", Vec3(0.0f, 0.0f, side * 8.0f));
        p.Add("Hand", MeshKind::sphere, Vec3(0.16f), Vec3(side * 0.47f, 0.78f, 0.0f), kSkin);
    }
    p.Paint(MeshKind::capsule, Vec3(0.62f, 0.95f, 0.42f), Vec3(0.0f, 1.2f, 0.0f), "default");
    p.Add("Head", MeshKind::sphere, Vec3(0.44f), Vec3(0.0f, 1.86f, 0.0f), kSkin);
    p.Paint(MeshKind::cylinder, Vec3(0.46f, 0.14f, 0.46f), Vec3(0.0f, 2.04f, 0.0f), "default");
    // The cap's brim is offset towards +z, the way the model faces.
    p.Paint(MeshKind::box, Vec3(0.36f, 0.04f, 0.24f), Vec3(0.0f, 1.99f, 0.26f), "default");
    for (const float side : {-1.0f, 1.0f}) {
        // The eye centres lie about 0.22 m from the head's centre, which equals the head's radius,
        // so roughly half of the eye stands out of the face.
        p.Add("Eye", MeshKind::sphere, Vec3(0.06f), Vec3(side * 0.09f, 1.9f, 0.2f),
              Color(0.1f, 0.1f, 0.12f, 1.0f), "unlit");
    }
}

void BuildRepairBay(Parts& p) {
    p.Add("Pad", MeshKind::box, Vec3(4.6f, 0.04f, 7.0f), Vec3(0.0f, 0.02f, 0.0f),
          Color(0.55f, 0.62f, 0.7f, 1.0f));
    for (const float side : {-1.0f, 1.0f}) {
        // The stripe's top is at 0.05 m and the pad's at 0.04 m, so the yellow shows above the pad
        // instead of sharing its surface.
        p.Add("Stripe", MeshKind::box, Vec3(0.18f, 0.05f, 7.0f), Vec3(side * 2.3f, 0.025f, 0.0f), kYellow);
        p.Add("Post", MeshKind::roundedBox, Vec3(0.36f, 2.8f, 0.36f), Vec3(side * 2.0f, 1.4f, 0.0f),
              p.PaintColor(), "shiny");
        p.Add("Arm", MeshKind::box, Vec3(1.4f, 0.12f, 0.2f), Vec3(side * 1.3f, 0.3f, 1.1f), kYellow);
        p.Add("Arm", MeshKind::box, Vec3(1.4f, 0.12f, 0.2f), Vec3(side * 1.3f, 0.3f, -1.1f), kYellow);
        // The post ends at 1.4 + 1.4 = 2.8 m, and the cap's underside is at 2.86 - 0.06 = 2.8 m,
        // so it rests exactly on top.
        p.Add("Cap", MeshKind::box, Vec3(0.46f, 0.12f, 0.46f), Vec3(side * 2.0f, 2.86f, 0.0f), kDarkSteel);
    }
    p.Add("Control", MeshKind::roundedBox, Vec3(0.4f, 0.6f, 0.3f), Vec3(2.0f, 1.3f, 0.3f), kDarkSteel);
}

void BuildToolBox(Parts& p) {
    p.Paint(MeshKind::roundedBox, Vec3(1.3f, 1.0f, 0.65f), Vec3(0.0f, 0.55f, 0.0f));
    for (int drawer = 0; drawer < 3; ++drawer) {
        // Drawer centres come out at 0.3, 0.57 and 0.84 m; with 0.2 m high fronts this leaves 0.07
        // m of the painted box visible between them.
        const float y = 0.3f + 0.27f * static_cast<float>(drawer);
        // Darkens the paint to 80% so that the fronts stand out from the box; the alpha factor of
        // 1 leaves the opacity alone.
        p.Add("Drawer", MeshKind::box, Vec3(1.16f, 0.2f, 0.04f), Vec3(0.0f, y, 0.32f),
              p.PaintColor() * Color(0.8f, 0.8f, 0.8f, 1.0f));
        p.Add("Handle", MeshKind::box, Vec3(0.4f, 0.05f, 0.05f), Vec3(0.0f, y, 0.36f), kSteel, "metal");
    }
    p.Add("Lid", MeshKind::roundedBox, Vec3(1.36f, 0.16f, 0.7f), Vec3(0.0f, 1.1f, 0.0f), kDarkSteel);
    for (const float side : {-1.0f, 1.0f}) {
        p.Add("Caster", MeshKind::cylinder, Vec3(0.14f, 0.08f, 0.14f), Vec3(side * 0.5f, 0.07f, 0.0f), kTyre,
              "default", Vec3(0, 0, 90));
    }
}

void BuildDesk(Parts& p) {
    p.Add("Body", MeshKind::roundedBox, Vec3(2.4f, 0.95f, 1.0f), Vec3(0.0f, 0.48f, 0.0f), kWood);
    // The panel spans z = 0.49 to 0.53 while the body's front is at 0.5, so it is sunk in slightly
    // and still visible.
    p.Paint(MeshKind::box, Vec3(2.4f, 0.3f, 0.04f), Vec3(0.0f, 0.55f, 0.51f), "default");
    p.Add("Top", MeshKind::roundedBox, Vec3(2.6f, 0.1f, 1.2f), Vec3(0.0f, 1.0f, 0.0f),
          Color(0.93f, 0.9f, 0.84f, 1.0f));
    // The top's upper face is at 1.05 m, which is also the register's underside: 1.2 - 0.15.
    // Changing the desk's height means moving the register and screen with it.
    p.Add("Register", MeshKind::roundedBox, Vec3(0.5f, 0.3f, 0.45f), Vec3(0.7f, 1.2f, -0.1f), kDarkSteel);
    p.Add("Screen", MeshKind::box, Vec3(0.36f, 0.22f, 0.04f), Vec3(0.7f, 1.48f, -0.2f),
          Color(0.45f, 0.9f, 1.0f, 1.0f), "glow", Vec3(-15, 0, 0));
}

void BuildMoneyBundle(Parts& p) {
    p.Add("Notes", MeshKind::roundedBox, Vec3(0.5f, 0.18f, 0.26f), Vec3(0.0f, 0.09f, 0.0f), kMoney);
    // The band is 0.01 m larger than the notes in height and depth, so it wraps them 5 mm outside
    // their faces.
    p.Add("Band", MeshKind::box, Vec3(0.1f, 0.19f, 0.27f), Vec3(0.0f, 0.09f, 0.0f),
          Color(1.0f, 0.95f, 0.7f, 1.0f));
}

void BuildNote(Parts& p) {
    p.Add("Note", MeshKind::box, Vec3(0.46f, 0.025f, 0.22f), Vec3(0.0f, 0.0125f, 0.0f), kMoney);
    p.Add("Mark", MeshKind::box, Vec3(0.12f, 0.03f, 0.12f), Vec3(0.0f, 0.013f, 0.0f),
          Color(0.2f, 0.55f, 0.25f, 1.0f));
}

void BuildSuitcase(Parts& p) {
    p.Paint(MeshKind::roundedBox, Vec3(0.9f, 0.62f, 0.3f), Vec3(0.0f, 0.35f, 0.0f), "default");
    p.Add("Handle", MeshKind::roundedBox, Vec3(0.3f, 0.08f, 0.08f), Vec3(0.0f, 0.72f, 0.0f), kDarkSteel);
    for (const float side : {-1.0f, 1.0f}) {
        // The straps exceed the case by 0.02 m in height and depth, so they run visibly round it
        // with 0.01 m on either side.
        p.Add("Strap", MeshKind::box, Vec3(0.08f, 0.64f, 0.32f), Vec3(side * 0.25f, 0.35f, 0.0f),
              Color(0.5f, 0.32f, 0.18f, 1.0f));
        p.Add("Clasp", MeshKind::box, Vec3(0.08f, 0.06f, 0.04f), Vec3(side * 0.25f, 0.55f, 0.16f), kYellow,
              "gold");
    }
}

void BuildWall(Parts& p, const Vec3& size) {
    // Raising the box by half its height puts the wall's foot at y = 0, so a 3 m wall is centred
    // at 1.5 m.
    p.Paint(MeshKind::box, size, Vec3(0.0f, size.y * 0.5f, 0.0f), "default");
    p.Add("Skirting", MeshKind::box, Vec3(size.x + 0.02f, 0.2f, size.z + 0.04f), Vec3(0.0f, 0.1f, 0.0f),
          Color(0.45f, 0.5f, 0.6f, 1.0f));
}

void BuildFloor(Parts& p, const Vec3& size) {
    // The slab is always 0.1 m thick and centred at -0.05, so its walking surface is exactly y =
    // 0; size.y is not used.
    p.Paint(MeshKind::box, Vec3(size.x, 0.1f, size.z), Vec3(0.0f, -0.05f, 0.0f), "default")
        .SetCastShadows(false);
}

void BuildTrafficCone(Parts& p) {
    p.Add("Base", MeshKind::box, Vec3(0.5f, 0.05f, 0.5f), Vec3(0.0f, 0.025f, 0.0f),
          Color(1.0f, 0.45f, 0.1f, 1.0f));
    // At 0.7 m high and centred at 0.4, the cone runs from 0.05 m, the top of the base, to 0.75 m.
    p.Add("Cone", MeshKind::cone, Vec3(0.38f, 0.7f, 0.38f), Vec3(0.0f, 0.4f, 0.0f),
          Color(1.0f, 0.45f, 0.1f, 1.0f));
    // At the band's lower edge, y = 0.4, the cone is 0.38 * 0.35 / 0.7 = 0.19 m wide, so the 0.25
    // m band encloses it.
    p.Add("Band", MeshKind::cylinder, Vec3(0.25f, 0.1f, 0.25f), Vec3(0.0f, 0.45f, 0.0f),
          Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void BuildBarrel(Parts& p) {
    p.Paint(MeshKind::cylinder, Vec3(0.6f, 0.9f, 0.6f), Vec3(0.0f, 0.45f, 0.0f));
    for (const float y : {0.2f, 0.7f}) {
        p.Add("Hoop", MeshKind::cylinder, Vec3(0.63f, 0.05f, 0.63f), Vec3(0.0f, y, 0.0f), kDarkSteel,
              "metal");
    }
}

void BuildTyreStack(Parts& p) {
    for (int i = 0; i < 3; ++i) {
        // Centres are 0.27 m apart for 0.26 m tyres, leaving a 0.01 m gap. The x offsets 0, 0.02
        // and 0.04 make the stack lean a little.
        const float y = 0.14f + 0.27f * static_cast<float>(i);
        p.Add("Tyre", MeshKind::cylinder, Vec3(0.75f, 0.26f, 0.75f),
              Vec3(0.02f * static_cast<float>(i), y, 0.0f), kTyre);
        p.Add("Rim", MeshKind::cylinder, Vec3(0.4f, 0.27f, 0.4f),
              Vec3(0.02f * static_cast<float>(i), y, 0.0f), Color(0.3f, 0.3f, 0.34f, 1.0f));
    }
}

void BuildPlant(Parts& p) {
    p.Add("Pot", MeshKind::cylinder, Vec3(0.5f, 0.5f, 0.5f), Vec3(0.0f, 0.25f, 0.0f),
          Color(0.85f, 0.45f, 0.3f, 1.0f));
    // The lower leaves begin at 0.95 - 0.45 = 0.5 m, right at the rim of the pot.
    p.Add("Leaves", MeshKind::sphere, Vec3(0.8f, 0.9f, 0.8f), Vec3(0.0f, 0.95f, 0.0f),
          Color(0.3f, 0.72f, 0.3f, 1.0f));
    p.Add("Leaves", MeshKind::sphere, Vec3(0.5f), Vec3(0.2f, 1.35f, 0.1f), Color(0.38f, 0.8f, 0.35f, 1.0f));
}

void BuildCrate(Parts& p) {
    p.Add("Crate", MeshKind::box, Vec3(0.8f), Vec3(0.0f, 0.4f, 0.0f), kWood);
    for (const float side : {-1.0f, 1.0f}) {
        // The slats sit at 0.1 and 0.7 m and stick out 0.02 m beyond the crate on its four sides.
        p.Add("Slat", MeshKind::box, Vec3(0.84f, 0.1f, 0.84f), Vec3(0.0f, 0.4f + side * 0.3f, 0.0f),
              Color(0.62f, 0.4f, 0.22f, 1.0f));
    }
}

}  // namespace

void Model::Describe(TypeBuilder<Model>& type) {
    // These strings are the keys that content files use, so renaming one breaks the content that
    // sets it.
    type.Field("_model", &Model::_model);
    type.Field("_color", &Model::_color);
    type.Field("_size", &Model::_size);
    type.Field("_looseWheel", &Model::_looseWheel);
}

// Makes a new root on every call without looking for an earlier one; the check against doubled
// parts is in SetUp. Returns the root, not the object passed in.
Object* Model::Build(Object& object, ModelKind kind, const Color& color, const Vec3& size, bool looseWheel) {
    Object* root = object.GetWorld().CreateObject(kPartsName, &object);
    Parts parts(*root, color);
    // There is no default case, so a new ModelKind needs its own case here; without one, Build
    // returns a root with no parts.
    switch (kind) {
        case ModelKind::car:
            BuildCar(parts, looseWheel);
            break;
        case ModelKind::character:
            BuildCharacter(parts);
            break;
        case ModelKind::repairBay:
            BuildRepairBay(parts);
            break;
        case ModelKind::toolBox:
            BuildToolBox(parts);
            break;
        case ModelKind::desk:
            BuildDesk(parts);
            break;
        case ModelKind::moneyBundle:
            BuildMoneyBundle(parts);
            break;
        case ModelKind::note:
            BuildNote(parts);
            break;
        case ModelKind::suitcase:
            BuildSuitcase(parts);
            break;
        case ModelKind::wall:
            BuildWall(parts, size);
            break;
        case ModelKind::floor:
            BuildFloor(parts, size);
            break;
        case ModelKind::trafficCone:
            BuildTrafficCone(parts);
            break;
        case ModelKind::barrel:
            BuildBarrel(parts);
            break;
        case ModelKind::tyreStack:
            BuildTyreStack(parts);
            break;
        case ModelKind::plant:
            BuildPlant(parts);
            break;
        case ModelKind::crate:
            BuildCrate(parts);
            break;
    }
    // Walls and floors already used size as their dimensions. Scaling the root too would apply it
    // twice: a 4 m wide wall would become about 16 m.
    const bool sized = kind == ModelKind::wall || kind == ModelKind::floor;
    if (!sized) {
        root->SetLocalScale(size);
    }
    return root;
}

void Model::SetUp() {
    // A copy of a live model already carries its parts.
    if (GetObject().Find(kPartsName)) {
        return;
    }
    Build(GetObject(), _model, _color, _size, _looseWheel);
}

}  // namespace ww
