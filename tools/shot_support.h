#pragma once
// Shared by the tools that show the game for screenshots: loading a scene with a
// clear message when it cannot be, and parking the camera over part of a hall.

#include "platform/core/math.h"

namespace ww {
class World;
}

namespace shots {

// Loads the scene into the world; false, with each problem printed under the
// tool's name, when it cannot be loaded.
bool LoadScene(ww::World& world, const char* scene, const char* tool);

// The main camera high behind `centre`, looking north down at `pitch` degrees
// from `distance` away, with a 60 degree field of view; the follow camera stays put.
void LookDownOn(ww::World& world, const ww::Vec3& centre, float pitch, float distance);

// Plays a script of timed input steps written in the tool, from the next frame
// on; false, with a message, when it cannot be read.
bool PlayScript(ww::World& world, const char* text, const char* name, const char* tool);

// Two numbers of the command line, X and Z on the floor.
bool ReadFloorPlace(const char* xText, const char* zText, float& x, float& z);

// The mechanic stands at X Z on the floor (the follow camera finds it there).
void PlaceMechanic(ww::World& world, float x, float z);

}  // namespace shots
