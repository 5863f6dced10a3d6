#pragma once
// The dark grey preview of a locked zone: copies of the zone's look, made at set-up
// beside the zone at the scene's root, so that hiding the locked zone leaves them
// showing where it will appear.

#include <vector>

#include "platform/core/fields.h"

class ShadowZone : public ww::Component {
    WW_COMPONENT(ShadowZone, ww::Component)
public:
    static void Describe(ww::TypeBuilder<ShadowZone>& type);

    void SetUp() override;
    void Start() override;

    // Hides the preview (the zone is bought); the copy stays, switched off.
    void Destroy();

    ww::Object* CopyObject() const { return _copyObject.Get(); }

private:
    void PaintShadow() const;

    std::vector<ww::Ref<ww::Object>> _shadowObjects;
    ww::Ref<ww::Object> _copyObject;
};
