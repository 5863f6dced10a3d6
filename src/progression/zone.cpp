/*
 * Switches an area between hidden and open: unlocking activates the object, clears what stood in
 * its place, starts its path and, after a purchase, sends the camera there. Animator, path, shadow
 * and camera are each optional; a missing one just skips its step.
 */
#include "progression/zone.h"

#include "people/main_camera.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "progression/shadow_zone.h"
#include "roads/zone_path.h"

WW_DEFINE_COMPONENT(Zone)

void Zone::Describe(ww::TypeBuilder<Zone>& type) {
    type.Field("_cameraUnlockPosition", &Zone::_cameraUnlockPosition);
    type.Field("_animator", &Zone::_animator);
    type.Field("_removeObjectsOnUnlock", &Zone::_removeObjectsOnUnlock);
}

void Zone::Unlock(bool anima) {
    GetObject().SetActive(true);
    if (ww::Animator* animator = _animator.Get()) {
        animator->SetEnabled(anima);  // the reveal plays only on purchase
    }
    for (const ww::Ref<ww::Object>& object : _removeObjectsOnUnlock) {
        if (object) {
            object->SetActive(false);
        }
    }
    if (ZonePath* zonePath = GetComponentInChildren<ZonePath>()) {
        zonePath->Unlock();
    }
    if (ShadowZone* shadow = GetComponent<ShadowZone>()) {
        shadow->Destroy();
    }
    if (anima) {
        ShowToCamera();
    }
}

void Zone::Lock() {
    // Only hides the object; what Unlock switched off or destroyed stays gone.
    GetObject().SetActive(false);
}

// The camera slides over to the new zone and back while the player waits.
void Zone::ShowToCamera() const {
    if (MainCamera* camera = MainCamera::Instance()) {
        // The offset is added unrotated: an object at (10, 0, 5) with offset (0, 0, 3) gives (10,
        // 0, 8).
        camera->LookUnlockZone(CameraUnlockPosition());
    }
}
