#pragma once
// Draws one procedural mesh at its object's pose, in a colour and a material.
// Content places it as
//   "MeshRenderer": {"_mesh": "roundedBox", "_size": [2, 1, 4], "_color": [1, 0.3, 0.2, 1],
//                    "_material": "shiny", "_castShadows": true, "_onTop": false}
// Cars, characters and props are trees of objects with one renderer each.

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace ww {

enum class MeshKind { box, roundedBox, cylinder, capsule, sphere, plane, cone };

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<MeshKind, const char*> entries[] = {
        {MeshKind::box, "box"},           {MeshKind::roundedBox, "roundedBox"},
        {MeshKind::cylinder, "cylinder"}, {MeshKind::capsule, "capsule"},
        {MeshKind::sphere, "sphere"},     {MeshKind::plane, "plane"},
        {MeshKind::cone, "cone"},
    };
};

class MeshRenderer : public Component {
    WW_COMPONENT(MeshRenderer, Component)
public:
    static void Describe(TypeBuilder<MeshRenderer>& type);

    MeshKind Mesh() const { return _mesh; }
    void SetMesh(MeshKind mesh) { _mesh = mesh; }
    // Size in metres before the object's scale (a plane uses x and z).
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size) { _size = size; }
    // Corner radius of a rounded box, metres.
    float Roundness() const { return _roundness; }
    void SetRoundness(float roundness) { _roundness = roundness; }

    // The renderer's own "_Color"; other renderers sharing the material keep theirs.
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // Swaps the material by name ("default", "shiny", "metal", "glass", "gold",
    // "glow", "unlit"); an unknown name is reported and draws as "default".
    const std::string& MaterialName() const { return _material; }
    void SetMaterial(const std::string& name);

    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }
    // Drawn after the rest of the scene, over whatever stands in front of it.
    bool OnTop() const { return _onTop; }
    void SetOnTop(bool onTop) { _onTop = onTop; }

    // The object's pose with the mesh's size folded in (size x scale).
    Mat4 ModelMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CheckMaterial() const;

    MeshKind _mesh = MeshKind::box;
    Vec3 _size{1.0f};
    float _roundness = 0.15f;
    Color _color{1.0f};
    std::string _material = "default";
    bool _castShadows = true;
    bool _onTop = false;
};

}  // namespace ww
