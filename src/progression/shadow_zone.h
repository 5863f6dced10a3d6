#pragma once
// The grey preview of a locked zone: copies of the zone's look in one light clay
// grey, made at set-up beside the zone at the scene's root, so that hiding the
// locked zone leaves them showing where it will appear. A sign among them (a
// world canvas with a `PreviewPrice`) shows what the zone costs.

#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"

class UnlockZone;

namespace ww::ui {
class Label;
}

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

// The price on a locked zone's preview sign: the remaining price its purchase
// spot shows, followed as it is paid into (the spot itself may still be hidden).
class PreviewPrice : public ww::Component {
    WW_COMPONENT(PreviewPrice, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PreviewPrice>& type);

    void Start() override;

private:
    void Show(int price);

    ww::Ref<UnlockZone> _spot;
    ww::Ref<ww::ui::Label> _label;
    ww::Subscription _onPrice;
};
