/*
 * Registers a mesh renderer with the world's render system while it is enabled, and supplies the
 * model matrix that combines the object's pose with the mesh's size. Material names are checked on
 * enabling and on later changes; a bad one is logged but kept.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/materials.h"
#include "platform/render/render_system.h"

namespace ww {

WW_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Field("_mesh", &MeshRenderer::_mesh);
    type.Field("_size", &MeshRenderer::_size);
    type.Field("_roundness", &MeshRenderer::_roundness);
    type.Field("_color", &MeshRenderer::_color);
    type.Field("_material", &MeshRenderer::_material);
    type.Field("_castShadows", &MeshRenderer::_castShadows);
    type.Field("_onTop", &MeshRenderer::_onTop);
    type.Operation("SetMaterial", &MeshRenderer::SetMaterial);
    type.Operation("SetCastShadows", &MeshRenderer::SetCastShadows);
}

void MeshRenderer::SetMaterial(const std::string& name) {
    _material = name;
    // Before set-up the name is only stored; OnEnable checks it later.
    if (IsSetUp()) {
        CheckMaterial();
    }
}

void MeshRenderer::CheckMaterial() const {
    if (!render::FindMaterial(_material)) {
        Log::Error("MeshRenderer on " + GetObject().Path() + ": no material named \"" + _material +
                   "\" (known: " + render::MaterialNames() + "); drawing it with \"default\"");
    }
}

Mat4 MeshRenderer::ModelMatrix() const {
    // Rounded boxes and capsules are built at their size; the others are unit meshes.
    Vec3 meshScale = _size;
    if (_mesh == MeshKind::roundedBox) {
        meshScale = Vec3(1.0f);
    } else if (_mesh == MeshKind::capsule) {
        // Y takes the x scale so the caps stay round, leaving the height to the mesh: size (0.5,
        // 2, 0.5) scales by 0.5 throughout, so a 2 m capsule needs a mesh 4 high.
        meshScale = Vec3(_size.x, _size.x, _size.z);
    }
    return glm::scale(GetObject().LocalToWorld(), meshScale);
}

void MeshRenderer::OnEnable() {
    CheckMaterial();
    GetWorld().System<RenderSystem>().Add(this);
}

void MeshRenderer::OnDisable() {
    // The lookup can yield null, in which case there is nothing to leave.
    if (auto* system = GetWorld().FindSystem<RenderSystem>()) {
        system->Remove(this);
    }
}

void MeshRenderer::OnDestroy() {
    OnDisable();
}

}  // namespace ww
