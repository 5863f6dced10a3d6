#pragma once
// Inside the navigation service; included only by the navigation sources. Game
// code uses nav.h.

#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/nav/nav.h"

namespace ww::nav {

inline constexpr int kMaxPathPolys = 256;
inline constexpr int kMaxCorners = 16;

// A box laid flat: its outline seen from above (convex, counter-clockwise in x/z)
// and its height range.
struct Footprint {
    std::vector<Vec3> outline;
    float minY = 0.0f;
    float maxY = 0.0f;
    Vec3 Min() const;
    Vec3 Max() const;
    bool Differs(const Footprint& other, float tolerance) const;
};

// The walkable top of a surface box, as two triangles (6 corners).
struct FloorQuad {
    Vec3 corners[4];
};

Footprint ObstacleFootprint(const NavObstacle& obstacle);
bool SurfaceTop(const NavSurface& surface, float maxSlope, FloorQuad& quad);

struct TileCoord {
    int x = 0;
    int z = 0;
    auto operator<=>(const TileCoord&) const = default;
};

// Everything a tile build needs; the tile grid starts at origin.
struct MeshInputs {
    std::vector<FloorQuad> floors;
    std::vector<Footprint> carvers;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
};

// Builds one tile's Detour data (owned by the caller, dtFree). Null for an empty
// tile; problems go to the log.
unsigned char* BuildTileData(const MeshInputs& inputs, const NavBuildSettings& settings, TileCoord tile,
                             int& dataSize);

struct AgentState {
    NavAgent* agent = nullptr;
    // Registration order: what breaks ties between agents (never their addresses,
    // which change with the heap's layout and would make runs differ).
    std::uint64_t serial = 0;
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    bool onMesh = false;
    bool hasPath = false;
    bool reportedOffMesh = false;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 desiredVelocity{0.0f};
    Vec3 steerVelocity{0.0f};  // before avoidance
    Vec3 push{0.0f};
    float remaining = 0.0f;
    int cornerCount = 0;
    float corners[kMaxCorners * 3] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    dtPolyRef cornerPolys[kMaxCorners] = {};
    std::uint64_t writtenPose = ~std::uint64_t{0};
    // What the corners above were found from: the mesh, the agent's place and its
    // corridor. The same inputs find the same corners, so they are not looked up again.
    struct CornersFrom {
        std::uint64_t mesh = 0;  // 0: never found
        Vec3 position{0.0f};
        float corridorPos[3] = {};
        float target[3] = {};
        std::vector<dtPolyRef> path;
    } cornersFrom;
};

// A rectangle in x/z that agents steer around and are pushed out of.
struct Rect {
    Vec3 center{0.0f};
    Vec3 u{1.0f, 0.0f, 0.0f};
    Vec3 v{0.0f, 0.0f, 1.0f};
    float halfU = 0.5f;
    float halfV = 0.5f;
};

class Engine {
public:
    explicit Engine(World& world);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- registry
    void AddSurface(NavSurface& surface);
    void RemoveSurface(NavSurface& surface);
    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);

    // --- mesh
    void Build();
    void EnsureBuilt();
    bool IsBuilt() const { return _mesh != nullptr; }
    NavBuildSettings settings;
    int buildCount = 0;
    int tileRebuildCount = 0;
    int tileCacheHits = 0;  // tile rebuilds answered from the kept tiles
    bool SamplePosition(const Vec3& position, const Vec3& halfExtents, Vec3& onMesh,
                        dtPolyRef* ref = nullptr);
    bool PathLength(const Vec3& from, const Vec3& to, float& length);
    // The corners of the shortest walk (from first, to or the nearest reachable point last).
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* reachesEnd = nullptr);

    // --- agents
    bool Plan(NavAgent& agent);
    bool Warp(NavAgent& agent, const Vec3& position);
    void ResetPath(NavAgent& agent);

    void Step(float deltaTime);

private:
    struct ObstacleEntry {
        NavObstacle* obstacle = nullptr;
        bool carve = false;
        bool carved = false;  // its footprint is cut into the current mesh
        Footprint footprint;
        std::uint64_t pose = 0;
        // A steered-around obstacle's rectangle, and the pose and box it was worked out from.
        Rect rect;
        bool rectKnown = false;
        std::uint64_t rectPose = 0;
        Vec3 rectCenter{0.0f};
        Vec3 rectSize{0.0f};
    };

    MeshInputs GatherInputs() const;
    void FreeMesh();
    void AddTile(const MeshInputs& inputs, TileCoord tile);
    std::vector<std::uint32_t> TileKey(const MeshInputs& inputs, TileCoord tile) const;
    unsigned char* KeptTileData(const std::vector<std::uint32_t>& key, int& size) const;
    void KeepTileData(std::vector<std::uint32_t> key, const unsigned char* data, int size);
    void MarkTiles(const Footprint& footprint);
    void RebuildDirtyTiles();
    void TrackCarvers();
    void AfterMeshChange();
    bool Place(AgentState& state, const Vec3& position);
    void UpdateCorners(AgentState& state);
    bool CornersCurrent(const AgentState& state) const;
    void NoteCornersFrom(AgentState& state) const;
    void SyncMovedObject(AgentState& state);
    void Steer(AgentState& state) const;
    void Avoid(AgentState& state, const std::vector<Rect>& rects);
    void Integrate(AgentState& state, float deltaTime) const;
    void ResolveCollisions(const std::vector<Rect>& rects);
    void Commit(AgentState& state, float deltaTime);
    float FloorHeight(const Vec3& onMesh) const;
    const std::vector<Rect>& SteerAroundRects();

    World& _world;
    std::vector<NavSurface*> _surfaces;
    std::vector<ObstacleEntry> _obstacles;
    std::vector<std::unique_ptr<AgentState>> _agents;
    std::uint64_t _nextAgentSerial = 1;
    bool _dirty = false;
    std::set<TileCoord> _dirtyTiles;

    dtNavMesh* _mesh = nullptr;
    std::uint64_t _meshVersion = 1;  // bumped whenever a tile or the whole mesh changes
    dtNavMeshQuery* _query = nullptr;
    dtObstacleAvoidanceQuery* _avoidance = nullptr;
    dtObstacleAvoidanceParams _avoidanceParams{};
    dtQueryFilter _filter;
    Vec3 _origin{0.0f};
    float _tileSize = 1.0f;
    int _tilesX = 0;
    int _tilesZ = 0;
    MeshInputs _inputs;  // of the last full build; carvers refreshed per tile rebuild
    // Tiles built since the last full build, by the carvers that reach into them: a
    // car parks in a bay and leaves it again, and the bay's tiles come back to the
    // same few states, each built once. Oldest forgotten first.
    std::map<std::vector<std::uint32_t>, std::vector<unsigned char>> _keptTiles;
    std::vector<Rect> _rects;  // this frame's steered-around rectangles, reused each frame
    std::vector<std::pair<float, const AgentState*>> _near;  // an agent's neighbours, reused each frame
    std::deque<std::vector<std::uint32_t>> _keptOrder;
};

}  // namespace ww::nav
