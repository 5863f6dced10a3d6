#include "progression/shadow_zone.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphics.h"
#include "progression/unlock_zone.h"

WW_DEFINE_COMPONENT(ShadowZone)
WW_DEFINE_COMPONENT(PreviewPrice)

namespace {
// A light clay grey, the same for every part: a model of what is coming. The
// dark grey it once was read as black floors and posts, missing materials.
const ww::Color kPreviewColor(0.8f, 0.82f, 0.86f, 1.0f);
}  // namespace

void ShadowZone::Describe(ww::TypeBuilder<ShadowZone>& type) {
    type.Field("_shadowObjects", &ShadowZone::_shadowObjects);
}

void ShadowZone::SetUp() {
    ww::World& world = GetWorld();
    ww::Object* copy = world.CreateObject(GetObject().Name() + " Shadow");
    copy->SetPositionAndRotation(GetObject().Position(), GetObject().Rotation());
    for (const ww::Ref<ww::Object>& source : _shadowObjects) {
        if (!source) {
            continue;
        }
        ww::Object* part = world.Instantiate(*source, copy);
        part->SetLocalPosition(source->LocalPosition());
        part->SetLocalRotation(source->LocalRotation());
        part->SetLocalScale(source->LocalScale());
        part->SetActive(true);
    }
    _copyObject.Reset(copy);
    PaintShadow();
}

// Models build their parts when they are set up, which for copies made while the
// scene loads is after this set-up: paint again once everything is in place.
void ShadowZone::Start() {
    PaintShadow();
}

void ShadowZone::PaintShadow() const {
    const ww::Object* copy = _copyObject.Get();
    if (!copy) {
        return;
    }
    for (ww::MeshRenderer* renderer : copy->GetComponentsInChildren<ww::MeshRenderer>(true)) {
        renderer->SetColor(kPreviewColor);
        renderer->SetMaterial("default");  // gold and glow would keep their own look
    }
}

void ShadowZone::Destroy() {
    if (ww::Object* copy = _copyObject.Get()) {
        copy->SetActive(false);
    }
}

// ------------------------------------------------------------------ the price sign

void PreviewPrice::Describe(ww::TypeBuilder<PreviewPrice>& type) {
    type.Field("_spot", &PreviewPrice::_spot);
    type.Field("_label", &PreviewPrice::_label);
}

// The scene's restore may show the spot's price before or after this start.
void PreviewPrice::Start() {
    UnlockZone* spot = _spot.Get();
    if (!spot) {
        return;
    }
    Show(spot->ShownPrice());
    _onPrice = spot->OnPriceShown.Subscribe([this](int price) { Show(price); });
}

void PreviewPrice::Show(int price) {
    if (ww::ui::Label* label = _label.Get(); label && price > 0) {
        label->SetText(std::to_string(price));
    }
}
