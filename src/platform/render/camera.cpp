/*
 * Ties each camera component to the render system's list of enabled cameras and to the HUD's
 * placement of world points. Enabling adds the camera to the list, from which Main picks one;
 * disabling takes it out. Pose fits the object's transform to the current screen, and both point
 * conversions go through it, so they agree with each other on narrow screens.
 */
#include "platform/render/camera.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

namespace ww {

WW_REGISTER_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("_fieldOfView", &Camera::_fieldOfView);
    type.Field("_near", &Camera::_near);
    type.Field("_far", &Camera::_far);
    type.Field("_backgroundColor", &Camera::_backgroundColor);
    type.Operation("SetFieldOfView", &Camera::SetFieldOfView);
}

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(World& world) {
    const auto* system = world.FindSystem<RenderSystem>();
    if (!system) {
        return nullptr;
    }
    // Only a fallback: the loop goes on past it, since a tagged camera may come later in the list.
    Camera* first = nullptr;
    for (Camera* camera : system->Cameras()) {
        if (camera->GetObject().CompareTag("MainCamera")) {
            return camera;
        }
        if (!first) {
            first = camera;
        }
    }
    return first;
}

render::CameraPose Camera::Pose() const {
    const Object& object = GetObject();
    const render::CameraPose own{object.Position(), object.Rotation(), _fieldOfView, _near, _far};
    return render::FitToScreen(own, static_cast<float>(Screen::Width()),
                               static_cast<float>(Screen::Height()));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return render::WorldToScreen(Pose(), world, static_cast<float>(Screen::Width()),
                                 static_cast<float>(Screen::Height()));
}

render::Ray Camera::ScreenPointToRay(const Vec2& pixel) const {
    return render::ScreenPointToRay(Pose(), pixel, static_cast<float>(Screen::Width()),
                                    static_cast<float>(Screen::Height()));
}

void Camera::OnEnable() {
    GetWorld().System<RenderSystem>().Add(this);
    // World-space HUD (fill rings, price labels, bubbles) is placed through the main camera.
    World* world = &GetWorld();
    // The callback holds the world, not this camera, and looks up the main camera on each call, so
    // it stays usable after this camera is gone.
    world->System<ui::UiSystem>().SetWorldToScreen([world](const Vec3& point) {
        const Camera* main = Camera::Main(*world);
        return main ? main->WorldToScreenPoint(point)
                    : ui::UiSystem::TopDownWorldToScreen(point, world->System<ui::UiSystem>().ScreenSize());
    });
}

void Camera::OnDisable() {
    // Without a render system there is no list to leave.
    if (auto* system = GetWorld().FindSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

void Camera::OnDestroy() {
    // Leaves the list here too, so that no destroyed camera stays in it.
    OnDisable();
}

}  // namespace ww
