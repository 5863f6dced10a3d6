#include "platform/ui/widget.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace ww::ui {

void Widget::Describe(TypeBuilder<Widget>& type) {
    type.Field("_anchorMin", &Widget::_anchorMin);
    type.Field("_anchorMax", &Widget::_anchorMax);
    type.Field("_pivot", &Widget::_pivot);
    type.Field("_anchoredPosition", &Widget::_anchoredPosition);
    type.Field("_size", &Widget::_size);
    type.Field("_fitInside", &Widget::_fitInside);
    type.Field("_fitMargins", &Widget::_fitMargins);
    type.Operation("SetActive", &Widget::SetObjectActive);
}

// The place the element starts from counts as written: code that moves it
// before its first layout (a hidden element shown and placed in one go, such
// as the joystick's ring under the first touch) has moved it.
void Widget::SetUp() {
    _wroteLocal = true;
    _writtenLocal = Vec2(GetObject().LocalPosition());
}

void Widget::Fresh() const {
    if (const UiSystem* ui = GetWorld().FindSystem<UiSystem>()) {
        ui->LayOutIfStale();
    }
}

void Widget::SetObjectActive(bool active) {
    GetObject().SetActive(active);
}

void Widget::SetAnchoredPosition(const Vec2& position) {
    _anchoredPosition = position;
    // The field now rules; forget what the layout last wrote so a stale object
    // position is not read back as a move.
    _wroteLocal = false;
}

WW_REGISTER_COMPONENT(Widget)

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("_renderMode", &Canvas::_renderMode);
    type.Field("_referenceResolution", &Canvas::_referenceResolution);
    type.Field("_sortOrder", &Canvas::_sortOrder);
    type.Field("_worldScale", &Canvas::_worldScale);
    type.Field("_fullScreen", &Canvas::_fullScreen);
}

void Canvas::OnEnable() {
    GetWorld().System<UiSystem>().Add(this);
}

void Canvas::OnDisable() {
    // This lookup can come back null, and then there is no list left to leave.
    if (auto* system = GetWorld().FindSystem<UiSystem>()) {
        system->Remove(this);
    }
}

void Canvas::OnDestroy() {
    // A canvas disabled earlier asks for removal a second time here.
    OnDisable();
}

WW_REGISTER_COMPONENT(Canvas)

void WorldAnchor::Describe(TypeBuilder<WorldAnchor>& type) {
    type.Field("_target", &WorldAnchor::_target);
    type.Field("_worldOffset", &WorldAnchor::_worldOffset);
    type.Field("_hideBehindCamera", &WorldAnchor::_hideBehindCamera);
}

Vec3 WorldAnchor::WorldPoint() const {
    const Object* target = _target.Get();
    // The offset is added along world axes, whatever the target's turn: a target at (2, 0, 3) with
    // offset (0, 2, 0) gives (2, 2, 3).
    return target ? target->Position() + _worldOffset : _worldOffset;
}

WW_REGISTER_COMPONENT(WorldAnchor)

}  // namespace ww::ui
