/*
 * Gives the browser build navigation classes with Detour's names and call shapes. Mesh and query
 * methods forward to C functions provided by JavaScript, identifying the mesh by an integer handle
 * where 0 means none. The path corridor, nearby walls and obstacle avoidance are worked out here
 * in C++, the first two on top of the query. A mesh must be initialised before a query, which
 * copies its handle without owning the mesh. Avoidance has its own cycle: reset, add circles and
 * segments, then sample a velocity.
 */
#ifdef __EMSCRIPTEN__

#include "platform/nav/detour_browser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// web/nav_library.js
extern "C" {
// C linkage keeps these names unmangled so that they can be matched with the JavaScript functions.
// Positions are passed as three floats, x, y, z.
int wrench_nav_available();
int wrench_nav_create_mesh(const float* origin, float tileWidth, float tileHeight, int maxTiles, int maxPolys);
int wrench_nav_init_query(int mesh, int maxNodes);
void wrench_nav_destroy_mesh(int mesh);
unsigned int wrench_nav_tile_ref_at(int mesh, int x, int z);
unsigned int wrench_nav_remove_tile(int mesh, unsigned int ref);
unsigned int wrench_nav_add_tile(int mesh, const unsigned char* data, int size);
unsigned char* wrench_nav_build_tile(const float* config, const float* triangles, int triangleFloats,
                                     const float* carvers, int carverFloats, int* size, char* failedStep,
                                     int failedStepSize);
unsigned int wrench_nav_find_nearest(int mesh, int include, int exclude, const float* center,
                                     const float* extents, float* point);
int wrench_nav_find_path(int mesh, int include, int exclude, unsigned int startRef, unsigned int endRef,
                         const float* start, const float* end, unsigned int* path, int maxPath);
int wrench_nav_straight_path(int mesh, const float* start, const float* end, const unsigned int* path,
                             int pathCount, float* points, unsigned char* flags, unsigned int* refs,
                             int maxCorners);
int wrench_nav_closest_point(int mesh, unsigned int ref, const float* pos, float* out);
int wrench_nav_move_along(int mesh, int include, int exclude, unsigned int startRef, const float* start,
                          const float* end, float* out, unsigned int* visited, int maxVisited);
float wrench_nav_raycast(int mesh, int include, int exclude, unsigned int startRef, const float* start,
                         const float* end);
int wrench_nav_poly_height(int mesh, unsigned int ref, const float* pos, float* out);
int wrench_nav_valid_ref(int mesh, unsigned int ref);
int wrench_nav_walls(int mesh, int include, int exclude, unsigned int startRef, const float* center, float radius,
                     float* out, int maxSegments);
}

namespace ww::nav {
namespace {

constexpr float kMinTargetDistance = 0.01f;  // corners this close to the agent are passed
// Size of the buffer for polygons crossed in one movePosition call.
constexpr int kMaxVisited = 16;
constexpr int kMaxShortcut = 32;
constexpr float kPi = 3.14159265f;

// Without a filter all 16 flag bits are included and, in Exclude, none are ruled out.
int Include(const dtQueryFilter* filter) {
    return filter ? filter->getIncludeFlags() : 0xffff;
}

int Exclude(const dtQueryFilter* filter) {
    return filter ? filter->getExcludeFlags() : 0;
}

void Copy3(float* to, const float* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// The 2D helpers work on the ground plane, x and z, and ignore the height in y.
float Dot2D(const float* a, const float* b) {
    return a[0] * b[0] + a[2] * b[2];
}

// Zero when u and v are parallel; the sign tells on which side of u the other vector lies.
float Perp2D(const float* u, const float* v) {
    return u[2] * v[0] - u[0] * v[2];
}

float DistSq2D(const float* a, const float* b) {
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

float DistToSegmentSq2D(const float* p, const float* a, const float* b) {
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    const float d = dx * dx + dz * dz;
    // Projects p onto the line and clamps to the ends. For a = (0, 0), b = (4, 0), p = (5, 3), t
    // is 1.25, clamped to 1, and the squared distance is 1 + 9 = 10. A segment of no length uses t
    // = 0, the distance to a.
    float t = d > 0.0f ? ((p[0] - a[0]) * dx + (p[2] - a[2]) * dz) / d : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float x = a[0] + t * dx - p[0];
    const float z = a[2] + t * dz - p[2];
    return x * x + z * z;
}

// When, moving at v, a circle at c0 of radius r0 touches one at c1 of radius r1.
bool SweepCircleCircle(const float* c0, float r0, const float* v, const float* c1, float r1, float& tmin,
                       float& tmax) {
    constexpr float kEpsilon = 0.0001f;
    const float s[3] = {c1[0] - c0[0], 0.0f, c1[2] - c0[2]};
    const float r = r0 + r1;
    // Negative when the circles already overlap; tmin is then below zero and tmax above it.
    const float c = Dot2D(s, s) - r * r;
    float a = Dot2D(v, v);
    if (a < kEpsilon) {
        return false;  // not moving towards each other
    }
    const float b = Dot2D(v, s);
    // Solves a*t*t - 2*b*t + c = 0, the times at which the centres are exactly r apart. With a gap
    // of 5 between centres, radii of 0.5 and a closing speed of 2: a = 4, b = 10, c = 24, d = 4,
    // so contact lasts from t = 2 to t = 3. A negative d means that they miss.
    const float d = b * b - a * c;
    if (d < 0.0f) {
        return false;
    }
    a = 1.0f / a;
    const float rd = std::sqrt(d);
    tmin = (b - rd) * a;
    tmax = (b + rd) * a;
    return true;
}

// Where the ray from ap along u crosses the segment bp-bq (t in units of u).
bool RayHitsSegment(const float* ap, const float* u, const float* bp, const float* bq, float& t) {
    const float v[3] = {bq[0] - bp[0], 0.0f, bq[2] - bp[2]};
    const float w[3] = {ap[0] - bp[0], 0.0f, ap[2] - bp[2]};
    float d = Perp2D(u, v);
    // Parallel lines have no single crossing. A zero u also ends here, which avoids dividing by
    // zero.
    if (std::fabs(d) < 1e-6f) {
        return false;
    }
    d = 1.0f / d;
    // With u = (2, 0) from the origin and a wall at x = 1, t is 0.5. When u is a velocity this is
    // in seconds, and walls more than one second away are not reported.
    t = Perp2D(v, w) * d;
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    const float s = Perp2D(u, w) * d;
    return s >= 0.0f && s <= 1.0f;
}

// The furthest polygon along the corridor that visited also passes: its index in
// each, or false when they share none.
bool FurthestShared(const std::vector<dtPolyRef>& path, const std::vector<dtPolyRef>& visited, int& inPath,
                    int& inVisited) {
    // Searches from the far end of the path, so the first match is the furthest one. Path A B C
    // with visited A B D gives index 1 in both.
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        for (int j = static_cast<int>(visited.size()) - 1; j >= 0; --j) {
            if (path[static_cast<std::size_t>(i)] == visited[static_cast<std::size_t>(j)]) {
                inPath = i;
                inVisited = j;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Paired with dtFree: both use the C heap, and the hint is ignored.
void* dtAlloc(std::size_t size, dtAllocHint) {
    return std::malloc(size);
}

void dtFree(void* data) {
    std::free(data);
}

// Packs the settings into one flat float array for the module. The order and number of entries are
// a contract with the JavaScript side, so both must change together. The sizes passed for
// triangles and carvers count floats, not triangles. The returned buffer belongs to the caller.
unsigned char* BuildTileInModule(const rcConfig& cfg, const std::vector<float>& triangles,
                                 const std::vector<float>& carvers, float agentHeight, float agentRadius,
                                 float maxClimb, int tileX, int tileZ, int& dataSize, std::string& failedStep) {
    // The order web/nav_library.js reads them in.
    const float config[27] = {cfg.cs,
                              cfg.ch,
                              static_cast<float>(cfg.walkableHeight),
                              static_cast<float>(cfg.walkableClimb),
                              static_cast<float>(cfg.walkableRadius),
                              static_cast<float>(cfg.maxEdgeLen),
                              cfg.maxSimplificationError,
                              static_cast<float>(cfg.minRegionArea),
                              static_cast<float>(cfg.mergeRegionArea),
                              static_cast<float>(cfg.maxVertsPerPoly),
                              static_cast<float>(cfg.tileSize),
                              static_cast<float>(cfg.borderSize),
                              static_cast<float>(cfg.width),
                              static_cast<float>(cfg.height),
                              cfg.detailSampleDist,
                              cfg.detailSampleMaxError,
                              cfg.bmin[0],
                              cfg.bmin[1],
                              cfg.bmin[2],
                              cfg.bmax[0],
                              cfg.bmax[1],
                              cfg.bmax[2],
                              agentHeight,
                              agentRadius,
                              maxClimb,
                              static_cast<float>(tileX),
                              static_cast<float>(tileZ)};
    // Starts as an empty string, so failedStep is empty unless the module writes a name. The size
    // is passed along to tell the module how much room there is.
    char failed[64] = {};
    dataSize = 0;
    unsigned char* data =
        wrench_nav_build_tile(config, triangles.data(), static_cast<int>(triangles.size()), carvers.data(),
                              static_cast<int>(carvers.size()), &dataSize, failed, sizeof failed);
    failedStep = failed;
    return data;
}

// ---------------------------------------------------------------- the mesh

dtNavMesh::~dtNavMesh() {
    // A mesh whose init failed or was never called has no handle to give back.
    if (_handle) {
        wrench_nav_destroy_mesh(_handle);
    }
}

dtStatus dtNavMesh::init(const dtNavMeshParams* params) {
    // Asked first, so that a missing module is reported as a failure before any mesh is created.
    if (!wrench_nav_available()) {
        return DT_FAILURE;
    }
    _handle = wrench_nav_create_mesh(params->orig, params->tileWidth, params->tileHeight, params->maxTiles,
                                     params->maxPolys);
    return _handle ? DT_SUCCESS : DT_FAILURE;
}

// With DT_TILE_FREE_DATA the buffer is freed as soon as the tile has been added, so the caller
// must not touch it afterwards. On failure nothing is freed and the caller still owns it. result
// receives 0, so look the tile up with getTileRefAt.
dtStatus dtNavMesh::addTile(unsigned char* data, int dataSize, int flags, dtTileRef, dtTileRef* result) {
    const dtStatus status = wrench_nav_add_tile(_handle, data, dataSize);
    if (!dtStatusFailed(status)) {
        if (result) {
            *result = 0;
        }
        if (flags & DT_TILE_FREE_DATA) {
            dtFree(data);
        }
    }
    return status;
}

// Gives no tile data back: the outputs are set to null and 0 so that a caller does not free or
// reuse anything.
dtStatus dtNavMesh::removeTile(dtTileRef ref, unsigned char** data, int* dataSize) {
    if (data) {
        *data = nullptr;
    }
    if (dataSize) {
        *dataSize = 0;
    }
    return wrench_nav_remove_tile(_handle, ref);
}

// The y here is the tile's row along z. The layer argument is ignored.
dtTileRef dtNavMesh::getTileRefAt(int x, int y, int) const {
    return wrench_nav_tile_ref_at(_handle, x, y);
}

// Objects from the dtAlloc functions are made with new, so they must go back through the matching
// dtFree function, not through dtFree(void*).
dtNavMesh* dtAllocNavMesh() {
    return new dtNavMesh();
}

void dtFreeNavMesh(dtNavMesh* mesh) {
    delete mesh;
}

dtNavMeshQuery* dtAllocNavMeshQuery() {
    return new dtNavMeshQuery();
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query) {
    delete query;
}

// ---------------------------------------------------------------- queries

dtStatus dtNavMeshQuery::init(const dtNavMesh* mesh, int maxNodes) {
    // Only the number is kept, so the mesh has to outlive the query. A null mesh gives 0, and the
    // module is then not called.
    _mesh = mesh ? mesh->Handle() : 0;
    return _mesh && wrench_nav_init_query(_mesh, maxNodes) ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const {
    // Seeded with the centre so that nearestPt is defined even if the module writes nothing. The
    // status is always success, so callers must check the reference itself.
    float point[3] = {center[0], center[1], center[2]};
    *nearestRef = wrench_nav_find_nearest(_mesh, Include(filter), Exclude(filter), center, halfExtents, point);
    if (nearestPt) {
        Copy3(nearestPt, point);
    }
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                  const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const {
    *pathCount = wrench_nav_find_path(_mesh, Include(filter), Exclude(filter), startRef, endRef, startPos, endPos,
                                      path, maxPath);
    // An empty path counts as failure. path must have room for maxPath entries.
    return *pathCount > 0 ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath,
                                          int) const {
    // The caller's flag and reference arrays are optional, but the module always needs somewhere
    // to write. Only the first count entries are copied out.
    std::vector<unsigned char> flags(static_cast<std::size_t>(maxStraightPath));
    std::vector<dtPolyRef> refs(static_cast<std::size_t>(maxStraightPath));
    const int count = wrench_nav_straight_path(_mesh, startPos, endPos, path, pathSize, straightPath, flags.data(),
                                               refs.data(), maxStraightPath);
    if (straightPathFlags) {
        std::copy(flags.begin(), flags.begin() + count, straightPathFlags);
    }
    if (straightPathRefs) {
        std::copy(refs.begin(), refs.begin() + count, straightPathRefs);
    }
    *straightPathCount = count;
    return count > 0 ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const {
    if (posOverPoly) {
        *posOverPoly = false;
    }
    return wrench_nav_closest_point(_mesh, ref, pos, closest) ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisitedSize) const {
    const int count = wrench_nav_move_along(_mesh, Include(filter), Exclude(filter), startRef, startPos, endPos,
                                            resultPos, visited, maxVisitedSize);
    *visitedCount = std::max(count, 0);
    // Tests the raw count: a negative one means failure, while 0 is still a success. The caller's
    // count is never negative.
    return count >= 0 ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, float* t) const {
    *t = wrench_nav_raycast(_mesh, Include(filter), Exclude(filter), startRef, startPos, endPos);
    // A negative t signals failure and is still written out, so check the status before using it.
    return *t >= 0.0f ? DT_SUCCESS : DT_FAILURE;
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const {
    return wrench_nav_poly_height(_mesh, ref, pos, height) ? DT_SUCCESS : DT_FAILURE;
}

bool dtNavMeshQuery::isValidPolyRef(dtPolyRef ref, const dtQueryFilter*) const {
    // Reference 0 means no polygon and is answered without asking the module. The filter is not
    // consulted.
    return ref != 0 && wrench_nav_valid_ref(_mesh, ref);
}

int dtNavMeshQuery::findWalls(dtPolyRef startRef, const float* center, float radius, const dtQueryFilter* filter,
                              float* segments, int maxSegments) const {
    // Each segment takes six floats, two end points, so the buffer must hold maxSegments * 6. The
    // return value is the number of segments.
    return wrench_nav_walls(_mesh, Include(filter), Exclude(filter), startRef, center, radius, segments,
                            maxSegments);
}

// ---------------------------------------------------------------- the corridor

bool dtPathCorridor::init(int maxPath) {
    _maxPath = maxPath;
    _path.reserve(static_cast<std::size_t>(maxPath));
    return true;
}

// The agent stands at its own target, in a corridor of one polygon.
void dtPathCorridor::reset(dtPolyRef ref, const float* pos) {
    Copy3(_pos, pos);
    Copy3(_target, pos);
    _path.assign(1, ref);
}

// polys has to start with the polygon the agent is on, because later moves and raycasts start from
// the first entry. Entries beyond _maxPath are cut off the far end. The position is left as it is.
void dtPathCorridor::setCorridor(const float* target, const dtPolyRef* polys, int count) {
    Copy3(_target, target);
    _path.assign(polys, polys + std::min(count, _maxPath));
}

// Returns how many corners are left ahead of the agent. All three arrays must be given and hold
// maxCorners entries, three floats each for cornerVerts, since flags and polygons are read and
// shifted here too.
int dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                                int maxCorners, dtNavMeshQuery* query, const dtQueryFilter*) {
    if (_path.empty()) {
        return 0;
    }
    int count = 0;
    query->findStraightPath(_pos, _target, _path.data(), static_cast<int>(_path.size()), cornerVerts, cornerFlags,
                            cornerPolys, &count, maxCorners);
    // Corners the agent stands on are behind it.
    int passed = 0;
    // Distances are compared squared. Off-mesh connections are kept even underfoot, because the
    // agent still has to take them.
    while (passed < count && DistSq2D(&cornerVerts[passed * 3], _pos) <= kMinTargetDistance * kMinTargetDistance &&
           !(cornerFlags[passed] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
        ++passed;
    }
    if (passed > 0) {
        count -= passed;
        // The ranges can overlap, which memmove allows and memcpy does not. All three arrays shift
        // by the same number so that their entries still belong together.
        std::memmove(cornerVerts, cornerVerts + passed * 3, sizeof(float) * 3 * static_cast<std::size_t>(count));
        std::memmove(cornerFlags, cornerFlags + passed, static_cast<std::size_t>(count));
        std::memmove(cornerPolys, cornerPolys + passed, sizeof(dtPolyRef) * static_cast<std::size_t>(count));
    }
    return count;
}

// The polygons walked through replace the start of the corridor up to the furthest
// one the corridor already holds.
void dtPathCorridor::MergeMoved(const std::vector<dtPolyRef>& visited) {
    int inPath = 0;
    int inVisited = 0;
    // With nothing in common there is no place to join the two, so the old corridor stays.
    if (!FurthestShared(_path, visited, inPath, inVisited)) {
        return;
    }
    // Visited is taken backwards, so the polygon the agent is now on comes first. Path A B C D
    // with visited A B C becomes C D. Straying off, path A B with visited A X becomes X A B, which
    // leads back to the way.
    std::vector<dtPolyRef> merged(visited.rbegin(), visited.rend() - inVisited);
    merged.insert(merged.end(), _path.begin() + inPath + 1, _path.end());
    // Cuts the far end, never the polygon under the agent.
    if (static_cast<int>(merged.size()) > _maxPath) {
        merged.resize(static_cast<std::size_t>(_maxPath));
    }
    _path = std::move(merged);
}

// A straight walk along visited replaces the corridor up to where they meet.
void dtPathCorridor::MergeShortcut(const std::vector<dtPolyRef>& visited) {
    int inPath = 0;
    int inVisited = 0;
    // An inVisited of 0 means that only the start is shared, so there is no shortcut to put in.
    if (!FurthestShared(_path, visited, inPath, inVisited) || inVisited <= 0) {
        return;
    }
    // Here the agent has not moved, so visited keeps its order. Path A B C D with visited A X D
    // becomes A X D.
    std::vector<dtPolyRef> merged(visited.begin(), visited.begin() + inVisited);
    merged.insert(merged.end(), _path.begin() + inPath, _path.end());
    if (static_cast<int>(merged.size()) > _maxPath) {
        merged.resize(static_cast<std::size_t>(_maxPath));
    }
    _path = std::move(merged);
}

bool dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter) {
    if (_path.empty()) {
        return false;
    }
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int count = 0;
    // Slides along the mesh towards npos and may stop short of it at a wall. That still returns
    // true; the position reached is in _pos.
    if (dtStatusFailed(query->moveAlongSurface(_path.front(), _pos, npos, filter, result, visited, &count,
                                               kMaxVisited))) {
        return false;
    }
    // Must come before the height query: only after the merge is the first polygon the one that
    // holds the result.
    MergeMoved(std::vector<dtPolyRef>(visited, visited + count));
    // Starts from the old height, which remains if the query writes none.
    float height = _pos[1];
    query->getPolyHeight(_path.front(), result, &height);
    result[1] = height;
    Copy3(_pos, result);
    return true;
}

// Tries to shorten the corridor by walking straight towards next. It changes only the list of
// polygons, never the position or the target, and any failed test leaves the corridor as it was.
void dtPathCorridor::optimizePathVisibility(const float* next, float pathOptimizationRange, dtNavMeshQuery* query,
                                            const dtQueryFilter* filter) {
    if (_path.empty()) {
        return;
    }
    // Look as far as the range along the way to the next corner.
    float distance = std::sqrt(DistSq2D(_pos, next));
    if (distance < kMinTargetDistance) {
        return;
    }
    distance = std::min(distance + kMinTargetDistance, pathOptimizationRange);
    // Never below 1, so the goal is at next or beyond it. With next 4 away and a range of 30, the
    // scale is 30 / 4.01, about 7.5, and the goal lies about 29.9 away. When next is farther than
    // the range, the goal is next itself.
    const float scale = pathOptimizationRange / distance;
    float goal[3];
    for (int i = 0; i < 3; ++i) {
        goal[i] = _pos[i] + (next[i] - _pos[i]) * scale;
    }
    float t = 0.0f;
    // t is the clear fraction of the way to the goal; anything up to 0.99 counts as blocked.
    if (dtStatusFailed(query->raycast(_path.front(), _pos, goal, filter, &t)) || t <= 0.99f) {
        return;
    }
    // The polygons along the clear stretch, found by sliding to its end.
    const float reach = std::min(t, 1.0f);
    float end[3];
    for (int i = 0; i < 3; ++i) {
        end[i] = _pos[i] + (goal[i] - _pos[i]) * reach;
    }
    float result[3];
    dtPolyRef visited[kMaxShortcut];
    int count = 0;
    // Fewer than two polygons offer nothing to replace. Ending more than 0.01 from the end means
    // that the slide was turned aside, so its polygons do not describe the straight walk.
    if (dtStatusFailed(query->moveAlongSurface(_path.front(), _pos, end, filter, result, visited, &count,
                                               kMaxShortcut)) ||
        count < 2 || DistSq2D(result, end) > 1e-4f) {
        return;
    }
    MergeShortcut(std::vector<dtPolyRef>(visited, visited + count));
}

// ---------------------------------------------------------------- walls nearby

void dtLocalBoundary::reset() {
    // Far beyond any real position, so a stored centre cannot be mistaken for one near the agent.
    _center[0] = _center[1] = _center[2] = 3.4e38f;
    _ref = 0;
    _segments.clear();
}

void dtLocalBoundary::update(dtPolyRef ref, const float* pos, float collisionQueryRange, dtNavMeshQuery* query,
                             const dtQueryFilter* filter) {
    // Centre and reference are recorded even when ref is 0. The list of walls is then empty, and
    // isValid stays false until an update with a real polygon.
    Copy3(_center, pos);
    _ref = ref;
    _segments.clear();
    if (!ref) {
        return;
    }
    float found[kMaxSegments * 6];
    const int count = query->findWalls(ref, pos, collisionQueryRange, filter, found, kMaxSegments);
    for (int i = 0; i < count; ++i) {
        std::array<float, 6> segment;
        std::copy(found + i * 6, found + i * 6 + 6, segment.begin());
        _segments.push_back(segment);
    }
}

bool dtLocalBoundary::isValid(dtNavMeshQuery* query, const dtQueryFilter* filter) const {
    // The remembered polygon can vanish when its tile is removed or replaced, and the stored walls
    // are then out of date.
    return _ref != 0 && query->isValidPolyRef(_ref, filter);
}

// ---------------------------------------------------------------- avoidance

bool dtObstacleAvoidanceQuery::init(int maxCircles, int maxSegments) {
    _maxCircles = maxCircles;
    _maxSegments = maxSegments;
    return true;
}

void dtObstacleAvoidanceQuery::reset() {
    _circles.clear();
    _segments.clear();
}

void dtObstacleAvoidanceQuery::addCircle(const float* pos, float radius, const float* vel, const float* dvel) {
    // Circles past the limit are dropped without a sign, so callers should add the most important
    // ones first.
    if (static_cast<int>(_circles.size()) >= _maxCircles) {
        return;
    }
    Circle circle{};
    Copy3(circle.p, pos);
    Copy3(circle.vel, vel);
    Copy3(circle.dvel, dvel);
    circle.radius = radius;
    _circles.push_back(circle);
}

// The order of p and q matters: once the agent touches the wall, it decides which side counts as
// away. Segments past the limit are ignored.
void dtObstacleAvoidanceQuery::addSegment(const float* p, const float* q) {
    if (static_cast<int>(_segments.size()) >= _maxSegments) {
        return;
    }
    Segment segment{};
    Copy3(segment.p, p);
    Copy3(segment.q, q);
    _segments.push_back(segment);
}

// Which way round each neighbour is passed, and which walls are touched already.
void dtObstacleAvoidanceQuery::Prepare(const float* pos, const float* dvel) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    for (Circle& c : _circles) {
        float dp[3] = {c.p[0] - pos[0], 0.0f, c.p[2] - pos[2]};
        const float length = std::sqrt(Dot2D(dp, dp));
        // A neighbour at the same spot has no direction; skipping the division keeps dp close to
        // zero instead of invalid.
        if (length > 1e-6f) {
            dp[0] /= length;
            dp[2] /= length;
        }
        Copy3(c.dp, dp);
        const float dv[3] = {c.dvel[0] - dvel[0], 0.0f, c.dvel[2] - dvel[2]};
        const float side = dtTriArea2D(origin, c.dp, dv);
        c.np[1] = 0.0f;
        // np is dp turned a quarter, towards the side the neighbour drifts to relative to us. With
        // dp along +x and a drift to +z, np is +z, and Penalty charges for passing there. Head on,
        // side is about 0 for both agents and both take this branch; as their dp are opposite,
        // they favour opposite sides and do not block each other.
        if (side < 0.01f) {
            c.np[0] = -c.dp[2];
            c.np[2] = c.dp[0];
        } else {
            c.np[0] = c.dp[2];
            c.np[2] = -c.dp[0];
        }
    }
    constexpr float kTouch = 0.01f;
    for (Segment& s : _segments) {
        s.touch = DistToSegmentSq2D(pos, s.p, s.q) < kTouch * kTouch;
    }
}

// Lower is better: away from the wanted and the current velocity, passing on the
// wrong side, and soon reaching something all cost.
float dtObstacleAvoidanceQuery::Penalty(const float* vcand, const float* pos, float radius, const float* vel,
                                        const float* dvel, float minPenalty) const {
    // Returning minPenalty means "not better", because the caller accepts only smaller values.
    // Prepare must have run, since dp, np and touch are read here.
    const dtObstacleAvoidanceParams& p = _params;
    const float wantedCost = p.weightDesVel * std::sqrt(DistSq2D(vcand, dvel)) * _invVmax;
    const float currentCost = p.weightCurVel * std::sqrt(DistSq2D(vcand, vel)) * _invVmax;
    // No time of impact can make this one the best: stop early.
    const float left = minPenalty - wantedCost - currentCost;
    // The impact formula at the end, solved for time: an impact before this moment cannot beat
    // minPenalty. With weightToi 2.5, left 5 and a horizon of 2.5 s it is (0.5 - 0.1) * 2.5 = 1 s.
    // If it reaches the horizon, even a free path would lose.
    const float threshold = (p.weightToi / left - 0.1f) * p.horizTime;
    if (threshold - p.horizTime > -std::numeric_limits<float>::epsilon()) {
        return minPenalty;
    }
    // Impacts later than the horizon do not count, so a free candidate is scored as if it hit
    // something exactly there.
    float tmin = p.horizTime;
    float side = 0.0f;
    int sides = 0;
    for (const Circle& c : _circles) {
        // Each gives way half the time: the relative velocity counts twice ours.
        const float vab[3] = {vcand[0] * 2.0f - vel[0] - c.vel[0], 0.0f, vcand[2] * 2.0f - vel[2] - c.vel[2]};
        // Takes the smaller of heading towards the neighbour and passing it on the np side, held
        // between 0 and 1, so a candidate pays only when it does both.
        side += std::clamp(std::min(Dot2D(c.dp, vab) * 0.5f + 0.5f, Dot2D(c.np, vab) * 2.0f), 0.0f, 1.0f);
        ++sides;
        float htmin = 0.0f;
        float htmax = 0.0f;
        if (!SweepCircleCircle(pos, radius, vab, c.p, c.radius, htmin, htmax)) {
            continue;
        }
        if (htmin < 0.0f && htmax > 0.0f) {
            htmin = -htmin * 0.5f;  // overlapping already: leave quickly
        }
        // A time still negative here belongs to a neighbour being left behind, which costs
        // nothing.
        if (htmin >= 0.0f && htmin < tmin) {
            tmin = htmin;
            if (tmin < threshold) {
                return minPenalty;
            }
        }
    }
    for (const Segment& s : _segments) {
        float htmin = 0.0f;
        if (s.touch) {
            // Against the wall: only moving away from it is free.
            const float dir[3] = {s.q[0] - s.p[0], 0.0f, s.q[2] - s.p[2]};
            const float normal[3] = {-dir[2], 0.0f, dir[0]};
            // For a wall from (0, 0) to (1, 0) the normal is +z, so candidates with negative z are
            // free. Others keep htmin at 0, an immediate impact, and so does sliding exactly along
            // the wall.
            if (Dot2D(normal, vcand) < 0.0f) {
                continue;
            }
        } else if (!RayHitsSegment(pos, vcand, s.p, s.q, htmin)) {
            continue;
        }
        htmin *= 2.0f;  // walls are seen coming: weigh them less than agents
        if (htmin < tmin) {
            tmin = htmin;
            if (tmin < threshold) {
                return minPenalty;
            }
        }
    }
    if (sides > 0) {
        // The mean, so that a crowd does not outweigh the other costs by its number alone.
        side /= static_cast<float>(sides);
    }
    const float sideCost = p.weightSide * side;
    // An impact right now costs 10 times weightToi, one at the horizon about 0.91 times. The 0.1
    // keeps the division finite.
    const float impactCost = p.weightToi * (1.0f / (0.1f + tmin * _invHorizTime));
    return wantedCost + currentCost + sideCost + impactCost;
}

int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* pos, float radius, float vmax, const float* vel,
                                                     const float* dvel, float* nvel,
                                                     const dtObstacleAvoidanceParams* params, void*) {
    // Needs the circles and segments already added, and has to finish before any candidate is
    // scored.
    Prepare(pos, dvel);
    _params = *params;
    _invHorizTime = 1.0f / _params.horizTime;
    // A top speed of 0 would divide by zero, so the largest float stands in.
    _invVmax = vmax > 0.0f ? 1.0f / vmax : std::numeric_limits<float>::max();
    nvel[0] = nvel[1] = nvel[2] = 0.0f;

    // The pattern: the centre, then rings of points, every other ring turned half
    // a step, the first point of each facing the wanted direction.
    constexpr int kMaxDivs = 32;
    constexpr int kMaxRings = 4;
    // The limits bound the work: at most 1 + 4 * 32 = 129 points a round, and always at least one
    // ring and one round.
    const int divs = std::clamp<int>(_params.adaptiveDivs, 1, kMaxDivs);
    const int rings = std::clamp<int>(_params.adaptiveRings, 1, kMaxRings);
    const int depth = std::max<int>(_params.adaptiveDepth, 1);
    const float step = 2.0f * kPi / static_cast<float>(divs);
    float dir[2] = {dvel[0], dvel[2]};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
    if (length > 1e-6f) {
        dir[0] /= length;
        dir[1] /= length;
    }
    std::vector<std::array<float, 2>> pattern;
    pattern.push_back({0.0f, 0.0f});
    for (int j = 0; j < rings; ++j) {
        // The outermost ring comes first: two rings have radii 1 and 0.5, as fractions of spread.
        const float r = static_cast<float>(rings - j) / static_cast<float>(rings);
        const float turn = (j % 2) ? step * 0.5f : 0.0f;
        for (int i = 0; i < divs; ++i) {
            const float a = turn + step * static_cast<float>(i);
            const float c = std::cos(a);
            const float s = std::sin(a);
            // Turns the wanted direction by the angle a and scales it by the ring's radius.
            pattern.push_back({(dir[0] * c - dir[1] * s) * r, (dir[0] * s + dir[1] * c) * r});
        }
    }

    // Score the pattern around the best so far, halving its size each round.
    float spread = vmax * (1.0f - _params.velBias);
    // velBias shifts the search towards the wanted velocity. With 0.4 and a top speed of 3.5, the
    // first pattern is centred on 0.4 of the wanted velocity and reaches 0.6 * 3.5 = 2.1 around
    // it.
    float best[3] = {dvel[0] * _params.velBias, 0.0f, dvel[2] * _params.velBias};
    int samples = 0;
    for (int k = 0; k < depth; ++k) {
        // Starts afresh each round. The pattern contains its own centre, so the best of the round
        // before competes again.
        float minPenalty = std::numeric_limits<float>::max();
        float chosen[3] = {0.0f, 0.0f, 0.0f};
        for (const auto& point : pattern) {
            const float vcand[3] = {best[0] + point[0] * spread, 0.0f, best[2] + point[1] * spread};
            // Faster than the agent can go. The 0.001 keeps candidates at full speed from being
            // lost to rounding.
            if (vcand[0] * vcand[0] + vcand[2] * vcand[2] > (vmax + 0.001f) * (vmax + 0.001f)) {
                continue;
            }
            const float penalty = Penalty(vcand, pos, radius, vel, dvel, minPenalty);
            ++samples;
            // Strictly smaller, so on a tie the earlier point stays, and the early returns from
            // Penalty are turned down.
            if (penalty < minPenalty) {
                minPenalty = penalty;
                Copy3(chosen, vcand);
            }
        }
        Copy3(best, chosen);
        spread *= 0.5f;
    }
    Copy3(nvel, best);
    // The number of candidates scored over all rounds, not counting those that were too fast.
    return samples;
}

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery() {
    return new dtObstacleAvoidanceQuery();
}

void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query) {
    delete query;
}

}  // namespace ww::nav

#endif  // __EMSCRIPTEN__
