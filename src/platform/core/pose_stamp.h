#pragma once
// Every change of an object's pose (position, rotation, scale, parent) takes the
// next stamp of one counter. The latest stamp tells a system that scans poses
// whether anything at all has moved since its last scan.

#include <cstdint>

namespace ww {

std::uint64_t LatestPoseStamp();

}  // namespace ww
