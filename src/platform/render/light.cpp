/*
 * Exposes the light's fields to the component system, works out its direction, and keeps it
 * registered with the world's RenderSystem from enabling until it is disabled or destroyed.
 */
#include "platform/render/light.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace ww {

WW_REGISTER_COMPONENT(Light)

void Light::Describe(TypeBuilder<Light>& type) {
    type.Field("_color", &Light::_color);
    type.Field("_intensity", &Light::_intensity);
    type.Field("_ambientColor", &Light::_ambientColor);
    type.Field("_ambientIntensity", &Light::_ambientIntensity);
    type.Field("_shadows", &Light::_shadows);
    type.Field("_shadowStrength", &Light::_shadowStrength);
    type.Operation("SetIntensity", &Light::SetIntensity);
}

Vec3 Light::Direction() const {
    const Vec3 forward = math::Normalized(GetObject().Forward());
    // A forward vector without length falls back to straight down.
    return math::SqrMagnitude(forward) > 0.0f ? forward : Vec3(0.0f, -1.0f, 0.0f);
}

void Light::OnEnable() {
    GetWorld().System<RenderSystem>().Add(this);
}

void Light::OnDisable() {
    // Looked up without assuming the system exists; if there is none, nothing needs removing.
    if (auto* system = GetWorld().FindSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

void Light::OnDestroy() {
    OnDisable();
}

}  // namespace ww
