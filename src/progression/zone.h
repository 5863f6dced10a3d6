#pragma once
// A part of a building bought as a whole (the first building's second hall, its
// tow yard). While locked the zone is hidden and its dark grey preview stands in
// its place; bought, it shows itself, its cars start coming and, when bought just
// now, the camera glides over to show it.

#include <vector>

#include "platform/core/fields.h"

namespace ww {
class Animator;
}

class Zone : public ww::Component {
    WW_COMPONENT(Zone, ww::Component)
public:
    static void Describe(ww::TypeBuilder<Zone>& type);

    // anima: bought just now (reveal animation and camera trip) rather than restored.
    void Unlock(bool anima);
    void Lock();

    ww::Vec3 CameraUnlockPosition() const { return GetObject().Position() + _cameraUnlockPosition; }

private:
    void ShowToCamera() const;

    ww::Vec3 _cameraUnlockPosition{0.0f};
    ww::Ref<ww::Animator> _animator;
    std::vector<ww::Ref<ww::Object>> _removeObjectsOnUnlock;
};
