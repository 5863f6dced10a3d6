#pragma once
// The view the game is drawn from. Its object's position and rotation place it;
// it looks along the object's forward (+z) with +y up.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/render/camera_math.h"

namespace ww {

class Camera : public Component {
    WW_COMPONENT(Camera, Component)
public:
    static void Describe(TypeBuilder<Camera>& type);

    // The camera the world is drawn from: the enabled one on an object tagged
    // "MainCamera", else the first enabled one; null when there is none.
    static Camera* Main();
    static Camera* Main(World& world);

    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearPlane() const { return _near; }
    float FarPlane() const { return _far; }
    const Color& BackgroundColor() const { return _backgroundColor; }

    // Where the current screen is drawn from (render::FitToScreen): the object's
    // pose and the field of view, pulled back and widened on a narrow screen.
    render::CameraPose Pose() const;
    // Pixels of the current screen, origin at the bottom-left; z is the distance in front.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    render::Ray ScreenPointToRay(const Vec2& pixel) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 500.0f;
    Color _backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
};

}  // namespace ww
