#pragma once
// How the autoplayer reads the scene, as a player reads the screen: distances on
// the floor, where to stand to touch something, whether it is shown, the numbers
// written on a label. Shared by the autoplayer's own files only.

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"

namespace autoplay {

inline ww::Vec2 Flat(const ww::Vec3& v) {
    return ww::Vec2(v.x, v.z);
}

inline float FlatDistance(const ww::Vec3& a, const ww::Vec3& b) {
    return glm::length(Flat(a) - Flat(b));
}

inline bool ParseInt(const std::string& text, int& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr == end;
}

// Where a person stands to touch an object's trigger: its child "Trigger" (or
// "Pad"), else the object itself.
inline ww::Vec3 StandPoint(const ww::Object& object) {
    for (const char* child : {"Trigger", "Pad"}) {
        if (const ww::Object* trigger = object.Find(child)) {
            ww::Vec3 p = trigger->Position();
            p.y = object.Position().y;
            return p;
        }
    }
    return object.Position();
}

inline bool Shown(const ww::Object* object) {
    return object && object->ActiveInHierarchy();
}

// The button at this path under a panel's root (none: no such child or no button on it).
inline ww::ui::Button* ButtonAt(const ww::Object* root, const char* path) {
    const ww::Object* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<ww::ui::Button>() : nullptr;
}

// The first active object with this tag (the doors out of a garage).
inline const ww::Object* FindActiveWithTag(const ww::World& world, std::string_view tag) {
    std::vector<const ww::Object*> open;
    for (const ww::Object* root : world.Roots()) {
        open.push_back(root);
    }
    while (!open.empty()) {
        const ww::Object* o = open.back();
        open.pop_back();
        if (!o->ActiveSelf()) {
            continue;
        }
        if (o->CompareTag(tag)) {
            return o;
        }
        for (const ww::Object* child : o->Children()) {
            open.push_back(child);
        }
    }
    return nullptr;
}

}  // namespace autoplay
