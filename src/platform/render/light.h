#pragma once
// A directional light (the sun): it shines along its object's forward (+z).
// It also sets the ambient light that fills the shadows.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace ww {

class Light : public Component {
    WW_COMPONENT(Light, Component)
public:
    static void Describe(TypeBuilder<Light>& type);

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    const Color& AmbientColor() const { return _ambientColor; }
    float AmbientIntensity() const { return _ambientIntensity; }
    bool Shadows() const { return _shadows; }
    // 0 leaves shadowed ground as lit, 1 leaves it to the ambient light alone.
    float ShadowStrength() const { return _shadowStrength; }
    // Unit direction the light travels in.
    Vec3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Color _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    Color _ambientColor{0.62f, 0.72f, 0.9f, 1.0f};
    float _ambientIntensity = 0.45f;
    bool _shadows = true;
    float _shadowStrength = 0.8f;
};

}  // namespace ww
