#pragma once
// One carried repair item: a scene object with a kind and the measures it needs
// to sit in a character's stack. Everything is set on the item's template.

#include "platform/core/fields.h"
#include "roads/portable_type.h"

class Portable : public ww::Component {
    WW_COMPONENT(Portable, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Portable>& type);

    // The item's kind ("Type" on the template; Component::Type is the component's own type).
    PortableType ItemType() const { return _type; }
    // Where the item's origin sits relative to the stack's base, before lifting.
    const ww::Vec3& StackOffset() const { return _stackOffset; }
    // How much the item raises the stack.
    float Height() const { return _stackHeight; }

    void SetType(PortableType type) { _type = type; }
    void SetStackOffset(const ww::Vec3& offset) { _stackOffset = offset; }
    void SetHeight(float height) { _stackHeight = height; }

private:
    PortableType _type = PortableType::none;
    ww::Vec3 _stackOffset{0.0f};
    float _stackHeight = 0.2f;
};
