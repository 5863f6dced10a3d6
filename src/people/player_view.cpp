#include "people/player_view.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

WW_DEFINE_COMPONENT(CarryClearance)
WW_DEFINE_COMPONENT(SeenThrough)

namespace {

// Bundles on the floor neither hide the mechanic nor stop his stack.
constexpr int kMoneyLayer = 7;

ww::LayerMask Solids() {
    return ~ww::LayerBit(kMoneyLayer);
}

bool PartOf(const ww::Object& object, const ww::Object& root) {
    for (const ww::Object* at = &object; at; at = at->Parent()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ------------------------------------------------------------------ the stack in the hands

void CarryClearance::Describe(ww::TypeBuilder<CarryClearance>& type) {
    type.Field("_reach", &CarryClearance::_reach);
    type.Field("_closest", &CarryClearance::_closest);
    type.Field("_bodyRadius", &CarryClearance::_bodyRadius);
}

void CarryClearance::SetUp() {
    _home = GetObject().LocalPosition();
}

// Small spheres stepped out along the facing at the stack's height, only while
// something is carried: the first that meets a solid other than the mechanic
// marks how far the stack may reach.
void CarryClearance::Tick() {
    ww::Object& point = GetObject();
    if (point.Children().empty()) {
        if (point.LocalPosition() != _home) {
            point.SetLocalPosition(_home);
        }
        return;
    }
    const ww::Object* body = point.Parent();
    const ww::Object* mechanic = body ? body->Parent() : nullptr;
    if (!mechanic) {
        return;
    }
    ww::Vec3 forward = body->Forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-4f) {
        return;
    }
    forward = glm::normalize(forward);
    const ww::Vec3 axis(body->Position().x, point.Position().y, body->Position().z);
    constexpr float kProbe = 0.05f;  // radius of each sphere
    constexpr float kStep = 0.08f;
    float free = _reach;
    auto& physics = GetWorld().System<ww::PhysicsWorld>();
    for (float along = _bodyRadius; along <= _reach; along += kStep) {
        const std::vector<ww::Collider*> touching =
            physics.OverlapSphere(axis + forward * along, kProbe, Solids());
        const bool blocked = std::any_of(touching.begin(), touching.end(), [mechanic](const ww::Collider* c) {
            return c && !PartOf(c->GetObject(), *mechanic);
        });
        if (blocked) {
            free = std::max(0.0f, along - kProbe);
            break;
        }
    }
    const float pullBack = std::clamp(_reach - free, 0.0f, std::max(0.0f, _home.z - _closest));
    const ww::Vec3 place = _home - ww::Vec3(0.0f, 0.0f, pullBack);
    if (point.LocalPosition() != place) {
        point.SetLocalPosition(place);
    }
}

// ------------------------------------------------------------------ the silhouette

void SeenThrough::Describe(ww::TypeBuilder<SeenThrough>& type) {
    type.Field("_silhouette", &SeenThrough::_silhouette);
    type.Field("_kneeHeight", &SeenThrough::_kneeHeight);
    type.Field("_chestHeight", &SeenThrough::_chestHeight);
}

void SeenThrough::Start() {
    if (ww::Object* silhouette = _silhouette.Get()) {
        silhouette->SetActive(false);
    }
}

bool SeenThrough::Showing() const {
    const ww::Object* silhouette = _silhouette.Get();
    return silhouette && silhouette->ActiveSelf();
}

// The first solid along the camera's line of sight to a point of the mechanic at
// that height, when it is not the mechanic himself.
bool SeenThrough::Hidden(float height) const {
    const ww::Camera* camera = ww::Camera::Main();
    if (!camera) {
        return false;
    }
    const ww::Vec3 eye = camera->GetObject().Position();
    const ww::Vec3 point = GetObject().Position() + ww::Vec3(0.0f, height, 0.0f);
    const ww::Vec3 line = point - eye;
    const float distance = glm::length(line);
    if (distance < 1e-3f) {
        return false;
    }
    ww::RaycastHit hit;
    if (!GetWorld().System<ww::PhysicsWorld>().Raycast(eye, line / distance, distance, Solids(), &hit)) {
        return false;
    }
    return hit.collider && !PartOf(hit.collider->GetObject(), GetObject());
}

void SeenThrough::Tick() {
    ww::Object* silhouette = _silhouette.Get();
    if (!silhouette) {
        return;
    }
    const bool hidden = Hidden(_kneeHeight) || Hidden(_chestHeight);
    if (silhouette->ActiveSelf() != hidden) {
        silhouette->SetActive(hidden);
    }
}
