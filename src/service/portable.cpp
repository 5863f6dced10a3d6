/*
 * Names the item's three template values so that they can be set as data.
 */
#include "service/portable.h"

WW_DEFINE_COMPONENT(Portable)

void Portable::Describe(ww::TypeBuilder<Portable>& type) {
    type.Field("_type", &Portable::_type);
    type.Field("_stackOffset", &Portable::_stackOffset);
    type.Field("_stackHeight", &Portable::_stackHeight);
}
