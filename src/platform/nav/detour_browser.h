#pragma once
// The browser build's stand-ins for the pieces of Recast/Detour that the navigation
// engine uses (only nav_engine.h includes this), so that nav_engine.cpp, the same
// engine as on the desktop, walks the agents in the browser too.
//
// There are no Recast/Detour sources for the browser build to compile. The mesh,
// its tiles and its queries live in the navigation module (Recast/Detour built for
// the web, loaded by the page; web/nav.js), reached through web/nav_library.js.
// What the module does not offer is done here on top of its queries: the path
// corridor an agent walks, the walls around it and the choice of a velocity that
// avoids its neighbours.
//
// The names and calls are the ones the engine uses with Detour on the desktop.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ww::nav {

using dtPolyRef = unsigned int;
using dtTileRef = unsigned int;
using dtStatus = unsigned int;

inline constexpr dtStatus DT_FAILURE = 1u << 31;
inline constexpr dtStatus DT_SUCCESS = 1u << 30;
inline bool dtStatusFailed(dtStatus status) {
    return (status & DT_FAILURE) != 0;
}

enum dtTileFlags { DT_TILE_FREE_DATA = 0x01 };
enum dtStraightPathFlags {
    DT_STRAIGHTPATH_START = 0x01,
    DT_STRAIGHTPATH_END = 0x02,
    DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04,
};

// Signed area of the triangle a, b, c seen from above (x/z), twice over.
inline float dtTriArea2D(const float* a, const float* b, const float* c) {
    const float abx = b[0] - a[0];
    const float abz = b[2] - a[2];
    const float acx = c[0] - a[0];
    const float acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

enum dtAllocHint { DT_ALLOC_PERM, DT_ALLOC_TEMP };
void* dtAlloc(std::size_t size, dtAllocHint hint);
void dtFree(void* data);

// How one tile is cut from the floor (the fields the tile build uses).
struct rcConfig {
    int width = 0;
    int height = 0;
    int tileSize = 0;
    int borderSize = 0;
    float cs = 0.0f;
    float ch = 0.0f;
    float bmin[3] = {};
    float bmax[3] = {};
    float walkableSlopeAngle = 0.0f;
    int walkableHeight = 0;
    int walkableClimb = 0;
    int walkableRadius = 0;
    int maxEdgeLen = 0;
    float maxSimplificationError = 0.0f;
    int minRegionArea = 0;
    int mergeRegionArea = 0;
    int maxVertsPerPoly = 0;
    float detailSampleDist = 0.0f;
    float detailSampleMaxError = 0.0f;
};

// One tile's Detour bytes, built in the navigation module from the floor
// triangles (nine numbers each) and the carvers (packed as corner count, lowest,
// highest, then the corners). Null when nothing is walkable there or a step
// failed (then failedStep names it). The bytes are the caller's (dtFree).
unsigned char* BuildTileInModule(const rcConfig& cfg, const std::vector<float>& triangles,
                                 const std::vector<float>& carvers, float agentHeight, float agentRadius,
                                 float maxClimb, int tileX, int tileZ, int& dataSize, std::string& failedStep);

class dtQueryFilter {
public:
    void setIncludeFlags(unsigned short flags) { _include = flags; }
    void setExcludeFlags(unsigned short flags) { _exclude = flags; }
    unsigned short getIncludeFlags() const { return _include; }
    unsigned short getExcludeFlags() const { return _exclude; }

private:
    unsigned short _include = 0xffff;
    unsigned short _exclude = 0;
};

struct dtNavMeshParams {
    float orig[3] = {};
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    int maxTiles = 0;
    int maxPolys = 0;
};

class dtNavMesh {
public:
    dtNavMesh() = default;
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus init(const dtNavMeshParams* params);
    // The mesh keeps a copy of the bytes: with DT_TILE_FREE_DATA they are freed
    // once added (on failure they stay the caller's, as with Detour).
    dtStatus addTile(unsigned char* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result);
    dtStatus removeTile(dtTileRef ref, unsigned char** data, int* dataSize);
    dtTileRef getTileRefAt(int x, int y, int layer) const;
    int Handle() const { return _handle; }

private:
    int _handle = 0;
};

class dtNavMeshQuery {
public:
    dtStatus init(const dtNavMesh* mesh, int maxNodes);

    dtStatus findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                      const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const;
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath, int options = 0) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                              int maxVisitedSize) const;
    // How far along start to end the walk gets before a wall (0..1; above 1 when
    // nothing is in the way).
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     float* t) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    bool isValidPolyRef(dtPolyRef ref, const dtQueryFilter* filter) const;
    // The walls of the polygons within radius of center reached from startRef: the
    // nearest maxSegments, six numbers each, running along the polygon outlines.
    int findWalls(dtPolyRef startRef, const float* center, float radius, const dtQueryFilter* filter,
                  float* segments, int maxSegments) const;

private:
    int _mesh = 0;
};

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* mesh);
dtNavMeshQuery* dtAllocNavMeshQuery();
void dtFreeNavMeshQuery(dtNavMeshQuery* query);

// The polygons an agent walks through to its target, kept up to date as it moves.
class dtPathCorridor {
public:
    bool init(int maxPath);
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtPolyRef* polys, int count);
    int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                    dtNavMeshQuery* query, const dtQueryFilter* filter);
    // Slides the position towards npos along the mesh, the corridor following.
    bool movePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter);
    // Cuts the corridor short when next can be seen in a straight line.
    void optimizePathVisibility(const float* next, float pathOptimizationRange, dtNavMeshQuery* query,
                                const dtQueryFilter* filter);
    dtPolyRef getFirstPoly() const { return _path.empty() ? 0 : _path.front(); }
    const float* getPos() const { return _pos; }
    const float* getTarget() const { return _target; }
    const dtPolyRef* getPath() const { return _path.data(); }
    int getPathCount() const { return static_cast<int>(_path.size()); }

private:
    void MergeMoved(const std::vector<dtPolyRef>& visited);
    void MergeShortcut(const std::vector<dtPolyRef>& visited);

    float _pos[3] = {};
    float _target[3] = {};
    std::vector<dtPolyRef> _path;
    int _maxPath = 0;
};

// The walls near an agent, gathered again when it has moved on.
class dtLocalBoundary {
public:
    static constexpr int kMaxSegments = 8;

    void reset();
    void update(dtPolyRef ref, const float* pos, float collisionQueryRange, dtNavMeshQuery* query,
                const dtQueryFilter* filter);
    bool isValid(dtNavMeshQuery* query, const dtQueryFilter* filter) const;
    const float* getCenter() const { return _center; }
    int getSegmentCount() const { return static_cast<int>(_segments.size()); }
    const float* getSegment(int i) const { return _segments[static_cast<std::size_t>(i)].data(); }

private:
    float _center[3] = {3.4e38f, 3.4e38f, 3.4e38f};
    dtPolyRef _ref = 0;
    std::vector<std::array<float, 6>> _segments;
};

struct dtObstacleAvoidanceParams {
    float velBias = 0.0f;
    float weightDesVel = 0.0f;
    float weightCurVel = 0.0f;
    float weightSide = 0.0f;
    float weightToi = 0.0f;
    float horizTime = 0.0f;
    unsigned char gridSize = 0;
    unsigned char adaptiveDivs = 0;
    unsigned char adaptiveRings = 0;
    unsigned char adaptiveDepth = 0;
};

// Picks the velocity nearest to the wanted one that keeps clear of the circles
// (other agents) and segments (walls) added, by scoring candidate velocities in
// rings around the wanted one, finer around the best each round.
class dtObstacleAvoidanceQuery {
public:
    bool init(int maxCircles, int maxSegments);
    void reset();
    void addCircle(const float* pos, float radius, const float* vel, const float* dvel);
    void addSegment(const float* p, const float* q);
    int getObstacleCircleCount() const { return static_cast<int>(_circles.size()); }
    int getObstacleSegmentCount() const { return static_cast<int>(_segments.size()); }
    int sampleVelocityAdaptive(const float* pos, float radius, float vmax, const float* vel, const float* dvel,
                               float* nvel, const dtObstacleAvoidanceParams* params, void* debug);

private:
    struct Circle {
        float p[3];
        float vel[3];
        float dvel[3];
        float radius;
        float dp[3];  // towards it, flat
        float np[3];  // the side to pass it on
    };
    struct Segment {
        float p[3];
        float q[3];
        bool touch;
    };
    void Prepare(const float* pos, const float* dvel);
    float Penalty(const float* vcand, const float* pos, float radius, const float* vel, const float* dvel,
                  float minPenalty) const;

    int _maxCircles = 0;
    int _maxSegments = 0;
    std::vector<Circle> _circles;
    std::vector<Segment> _segments;
    dtObstacleAvoidanceParams _params{};
    float _invHorizTime = 0.0f;
    float _invVmax = 0.0f;
};

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery();
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query);

}  // namespace ww::nav
