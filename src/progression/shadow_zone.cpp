#include "progression/shadow_zone.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

WW_REGISTER_COMPONENT(ShadowZone)

namespace {
// Dark grey, opaque: (50, 50, 50, 255) in 8-bit channels.
const ww::Color kShadowColor(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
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
        renderer->SetColor(kShadowColor);
    }
}

void ShadowZone::Destroy() {
    if (ww::Object* copy = _copyObject.Get()) {
        copy->SetActive(false);
    }
}
