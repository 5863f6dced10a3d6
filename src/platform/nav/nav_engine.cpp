// The navigation service's engine: keeps the mesh in step with the scene's floor
// and obstacles and moves the agents.
//
// Each frame an agent steers towards the next corner of its path, slowing down
// before the end; it then picks a velocity that avoids nearby agents and walls
// (only agents whose priority number is not higher than its own: those it gives
// way to), accelerates towards it and moves. Overlaps left over are pushed apart,
// and the agent with the higher number takes the whole push, so an agent is never
// shoved by one that gives way to it. The corridor then keeps the agent on the mesh.

#include "platform/nav/nav_engine.h"

#include <DetourCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ww::nav {
namespace {

// Half extents of the box searched for a nearby polygon. An agent or the start of a path must lie
// within 2 units of the mesh on each axis, while a destination may miss it by 3 sideways and 4 in
// height.
const Vec3 kPlaceExtents{2.0f, 2.0f, 2.0f};
const Vec3 kDestinationExtents{3.0f, 4.0f, 3.0f};
constexpr float kArrivedDistance = 0.01f;
// Only the nearest eight circles reach the avoidance query. Mesh walls may fill at most 16 of the
// 32 segment places reserved in the constructor, which leaves room for at least four rectangles of
// four sides each.
constexpr int kMaxNeighbours = 8;
constexpr int kMaxAvoidSegments = 16;
constexpr std::size_t kKeptTiles = 512;

Vec3 Flat(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}

float FlatDistance(const Vec3& a, const Vec3& b) {
    return math::Magnitude(Flat(a - b));
}

Vec3 CornerAt(const AgentState& s, int i) {
    return Vec3(s.corners[i * 3], s.corners[i * 3 + 1], s.corners[i * 3 + 2]);
}

// The smallest number of bits whose power of two holds the given count: 1 tile needs 0 bits, 5
// tiles need 3 (8 places) and 9 tiles need 4 (16 places).
unsigned int TileBits(int tiles) {
    unsigned int bits = 0;
    while ((1 << bits) < tiles) {
        ++bits;
    }
    return bits;
}

// The half sides are turned into world space and flattened, so a tilted box counts with the shadow
// of its sides on the ground. A side that ends up almost vertical has no usable flat direction; it
// gets a fixed axis instead of a division by nearly zero.
Rect RectOf(const NavObstacle& obstacle) {
    const Object& object = obstacle.GetObject();
    Rect rect;
    rect.center = Flat(object.TransformPoint(obstacle.Center()));
    const Vec3 u = Flat(object.TransformDirection(obstacle.Size().x * 0.5f * math::kRight));
    const Vec3 v = Flat(object.TransformDirection(obstacle.Size().z * 0.5f * math::kForward));
    rect.halfU = math::Magnitude(u);
    rect.halfV = math::Magnitude(v);
    rect.u = rect.halfU > 1e-5f ? u / rect.halfU : math::kRight;
    rect.v = rect.halfV > 1e-5f ? v / rect.halfV : math::kForward;
    return rect;
}

// How far to move a circle at p of radius r so that it no longer overlaps the rectangle.
Vec3 PushOutOfRect(const Rect& rect, const Vec3& p, float r) {
    // Works in the rectangle's own axes. With half sides 2 and 1 and r = 0.5, a centre at (2.3, 0)
    // clamps to (2, 0), lies 0.3 outside and is pushed by the missing 0.2. A centre at (1.5, 0) is
    // inside, 0.5 from the u side and 1 from the v side, so it goes 0.5 + 0.5 = 1 along u and ends
    // at 2.5.
    const Vec3 d = Flat(p) - rect.center;
    const float lu = glm::dot(d, rect.u);
    const float lv = glm::dot(d, rect.v);
    const float cu = math::Clamp(lu, -rect.halfU, rect.halfU);
    const float cv = math::Clamp(lv, -rect.halfV, rect.halfV);
    if (cu != lu || cv != lv) {
        const Vec3 outward = d - (rect.u * cu + rect.v * cv);
        const float distance = math::Magnitude(outward);
        return distance < r && distance > 1e-6f ? outward / distance * (r - distance) : Vec3(0.0f);
    }
    // Inside: leave by the nearest side.
    const float du = rect.halfU - std::fabs(lu);
    const float dv = rect.halfV - std::fabs(lv);
    if (du < dv) {
        return rect.u * ((lu >= 0.0f ? 1.0f : -1.0f) * (du + r));
    }
    return rect.v * ((lv >= 0.0f ? 1.0f : -1.0f) * (dv + r));
}

// Whether a circle at p of radius r is plainly clear of the rectangle (further from
// its centre, along either of the world's flat axes, than the rectangle reaches plus
// r, with room to spare for rounding), so that pushing it out would move it by zero.
bool ClearOfRect(const Rect& rect, const Vec3& p, float r) {
    // No point of the rectangle is further from its centre than halfU + halfV, however it is
    // turned, so one sum serves both world axes without projecting onto the rectangle's own.
    const float reach = rect.halfU + rect.halfV + r + 1e-3f;
    return std::fabs(p.x - rect.center.x) > reach || std::fabs(p.z - rect.center.z) > reach;
}

// Height of the floor quad under (x, z), if it is under it.
bool HeightOnQuad(const FloorQuad& quad, float x, float z, float& y) {
    // Splits the quad along the diagonal from corner 0 to corner 2 and solves for the point's
    // barycentric weights in the flat x, z plane. The same weights then blend the corner heights.
    // On failure y is left untouched.
    const Vec3* c = quad.corners;
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : triangles) {
        const Vec3& a = c[t[0]];
        const Vec3& b = c[t[1]];
        const Vec3& d = c[t[2]];
        const float det = (b.z - d.z) * (a.x - d.x) + (d.x - b.x) * (a.z - d.z);
        // A triangle with no area seen from above has no unique weights, and dividing by its
        // determinant would blow up.
        if (std::fabs(det) < 1e-9f) {
            continue;
        }
        const float u = ((b.z - d.z) * (x - d.x) + (d.x - b.x) * (z - d.z)) / det;
        const float v = ((d.z - a.z) * (x - d.x) + (a.x - d.x) * (z - d.z)) / det;
        const float w = 1.0f - u - v;
        // Slightly negative weights are accepted so that rounding does not lose a point lying on
        // the diagonal or on the outer edge.
        constexpr float kEdge = -1e-4f;
        if (u >= kEdge && v >= kEdge && w >= kEdge) {
            y = u * a.y + v * b.y + w * d.y;
            return true;
        }
    }
    return false;
}

}  // namespace

Engine::Engine(World& world) : _world(world) {
    // Only polygons that carry flag bit 1 can be searched or walked; nothing is excluded beyond
    // that.
    _filter.setIncludeFlags(1);
    _filter.setExcludeFlags(0);
    _avoidance = dtAllocObstacleAvoidanceQuery();
    _avoidance->init(kMaxNeighbours, kMaxAvoidSegments * 2);
    // Scoring of the candidate velocities: straying from the steering velocity costs more than
    // changing the current one, and a soon expected hit weighs most. Hits are looked for up to
    // horizTime seconds ahead.
    _avoidanceParams.velBias = 0.4f;
    _avoidanceParams.weightDesVel = 2.0f;
    _avoidanceParams.weightCurVel = 0.75f;
    _avoidanceParams.weightSide = 0.75f;
    _avoidanceParams.weightToi = 2.5f;
    _avoidanceParams.horizTime = 2.5f;
    _avoidanceParams.gridSize = 33;
    _avoidanceParams.adaptiveDivs = 7;
    _avoidanceParams.adaptiveRings = 2;
    _avoidanceParams.adaptiveDepth = 5;
}

Engine::~Engine() {
    // The agents' components can outlive the engine. With the pointer cleared, later requests find
    // no state and return early instead of reaching into freed memory.
    for (auto& state : _agents) {
        state->agent->_state = nullptr;
    }
    FreeMesh();
    dtFreeObstacleAvoidanceQuery(_avoidance);
}

// ---------------------------------------------------------------- registry

void Engine::AddSurface(NavSurface& surface) {
    if (std::find(_surfaces.begin(), _surfaces.end(), &surface) == _surfaces.end()) {
        _surfaces.push_back(&surface);
        // Only marks the mesh stale. A scene that enables many surfaces in a row therefore pays
        // for one build, at the next EnsureBuilt.
        _dirty = true;
    }
}

void Engine::RemoveSurface(NavSurface& surface) {
    auto it = std::find(_surfaces.begin(), _surfaces.end(), &surface);
    if (it != _surfaces.end()) {
        _surfaces.erase(it);
        _dirty = true;
    }
}

void Engine::AddObstacle(NavObstacle& obstacle) {
    for (const ObstacleEntry& entry : _obstacles) {
        if (entry.obstacle == &obstacle) {
            return;
        }
    }
    ObstacleEntry entry;
    entry.obstacle = &obstacle;
    entry.carve = obstacle.Carve();
    entry.pose = obstacle.GetObject().PoseVersion();
    if (entry.carve) {
        entry.footprint = ObstacleFootprint(obstacle);
        // With a current mesh only the covered tiles need cutting. Otherwise the obstacle is just
        // listed, and the coming full build cuts it and sets carved itself.
        if (_mesh && !_dirty) {
            MarkTiles(entry.footprint);
            entry.carved = true;
        }
    }
    _obstacles.push_back(std::move(entry));
}

void Engine::RemoveObstacle(NavObstacle& obstacle) {
    for (auto it = _obstacles.begin(); it != _obstacles.end(); ++it) {
        if (it->obstacle == &obstacle) {
            // The stored footprint is the one last cut, so the hole is closed where it really is,
            // even if the object has moved since.
            if (it->carved && _mesh) {
                MarkTiles(it->footprint);
            }
            _obstacles.erase(it);
            return;
        }
    }
}

void Engine::AddAgent(NavAgent& agent) {
    if (agent._state) {
        return;
    }
    auto state = std::make_unique<AgentState>();
    state->agent = &agent;
    // The serial gives two agents at the same spot a fixed order, which ResolveCollisions uses to
    // part them in opposite directions.
    state->serial = _nextAgentSerial++;
    state->corridor.init(kMaxPathPolys);
    // The agent keeps a raw pointer. It stays valid while _agents grows because each state lives
    // in its own heap allocation and only the owning pointers move.
    agent._state = state.get();
    AgentState& added = *state;
    _agents.push_back(std::move(state));
    // While the mesh waits for a (re)build the agent is placed by that build, so an
    // agent enabled before the floor of its own scene is not reported as off the mesh.
    if (_mesh && !_dirty && _dirtyTiles.empty() && Place(added, agent.GetObject().Position()) &&
        agent._hasDestination) {
        Plan(agent);
    }
}

void Engine::RemoveAgent(NavAgent& agent) {
    if (!agent._state) {
        return;
    }
    auto it = std::find_if(_agents.begin(), _agents.end(),
                           [&](const std::unique_ptr<AgentState>& s) { return s->agent == &agent; });
    // Cleared before the erase destroys the state, so the agent never holds a dangling pointer.
    agent._state = nullptr;
    if (it != _agents.end()) {
        _agents.erase(it);
    }
}

// ---------------------------------------------------------------- the mesh

MeshInputs Engine::GatherInputs() const {
    MeshInputs inputs;
    // Starts inside out so that the first corner sets both bounds. Without any usable floor they
    // stay that way, which is why Build checks for floors before it reads them.
    inputs.boundsMin = Vec3(1e30f);
    inputs.boundsMax = Vec3(-1e30f);
    for (const NavSurface* surface : _surfaces) {
        FloorQuad quad;
        if (!SurfaceTop(*surface, settings.maxSlope, quad)) {
            continue;
        }
        for (const Vec3& c : quad.corners) {
            inputs.boundsMin = glm::min(inputs.boundsMin, c);
            inputs.boundsMax = glm::max(inputs.boundsMax, c);
        }
        inputs.floors.push_back(quad);
    }
    // Leaves 1 unit below the lowest floor and a full agent height plus 1 above the highest, so
    // there is headroom to measure over the top floor.
    inputs.boundsMin.y -= 1.0f;
    inputs.boundsMax.y += settings.agentHeight + 1.0f;
    for (const ObstacleEntry& entry : _obstacles) {
        if (entry.carve) {
            inputs.carvers.push_back(ObstacleFootprint(*entry.obstacle));
        }
    }
    return inputs;
}

void Engine::FreeMesh() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
    // Raising the version makes every agent's remembered corners stale, even if a new mesh happens
    // to be allocated at the old address.
    ++_meshVersion;
}

void Engine::Build() {
    FreeMesh();
    // A tile's key does not include the floor, so data kept from the previous floor could match a
    // new key and must go before any tile is added.
    _keptTiles.clear();
    _keptOrder.clear();
    // Both stale marks are cleared before AfterMeshChange runs. It places agents through
    // SamplePosition, which calls EnsureBuilt again; a mark still set there would start another
    // build inside this one.
    _dirty = false;
    _dirtyTiles.clear();
    _inputs = GatherInputs();
    ++buildCount;
    // Without floor there is no mesh. The agents are still visited so that they are marked off the
    // mesh; Place logs no error while no mesh exists.
    if (_inputs.floors.empty()) {
        AfterMeshChange();
        return;
    }
    _origin = _inputs.boundsMin;
    _tileSize = static_cast<float>(settings.tileCells) * settings.cellSize;
    // Partial tiles count as whole ones: a floor 20 units wide with tiles of 48 * 0.2 = 9.6 gives
    // 2.08, so 3 tiles. The minimum of 1 covers a floor with no extent along an axis.
    _tilesX = std::max(1, static_cast<int>(std::ceil((_inputs.boundsMax.x - _origin.x) / _tileSize)));
    _tilesZ = std::max(1, static_cast<int>(std::ceil((_inputs.boundsMax.z - _origin.z) / _tileSize)));

    dtNavMeshParams params{};
    params.orig[0] = _origin.x;
    params.orig[1] = _origin.y;
    params.orig[2] = _origin.z;
    params.tileWidth = _tileSize;
    params.tileHeight = _tileSize;
    // Tile and polygon numbers share 22 bits of Detour's 32-bit polygon reference; the other 10
    // are the least it accepts for its salt. A grid of 3 x 3 tiles takes 4 bits, which leaves 18,
    // or 262144 polygons per tile.
    const unsigned int tileBits = std::min(TileBits(_tilesX * _tilesZ), 12u);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    _mesh = dtAllocNavMesh();
    _query = dtAllocNavMeshQuery();
    if (dtStatusFailed(_mesh->init(&params)) || dtStatusFailed(_query->init(_mesh, 4096))) {
        Log::Error("Navigation: could not set up a mesh of " + std::to_string(_tilesX) + " x " +
                   std::to_string(_tilesZ) + " tiles");
        FreeMesh();
        AfterMeshChange();
        return;
    }
    for (int z = 0; z < _tilesZ; ++z) {
        for (int x = 0; x < _tilesX; ++x) {
            AddTile(_inputs, {x, z});
        }
    }
    // Records what was just cut. If pose and footprint kept older values, TrackCarvers would take
    // the difference for a move and RemoveObstacle would reopen the wrong tiles.
    for (ObstacleEntry& entry : _obstacles) {
        entry.carved = entry.carve;
        if (entry.carve) {
            entry.footprint = ObstacleFootprint(*entry.obstacle);
            entry.pose = entry.obstacle->GetObject().PoseVersion();
        }
    }
    AfterMeshChange();
}

void Engine::AddTile(const MeshInputs& inputs, TileCoord tile) {
    ++_meshVersion;
    // Detour refuses a tile at a place that is already taken, so the old one goes first. The mesh
    // owns its data and frees it here.
    if (const dtTileRef old = _mesh->getTileRefAt(tile.x, tile.z, 0)) {
        _mesh->removeTile(old, nullptr, nullptr);
    }
    std::vector<std::uint32_t> key = TileKey(inputs, tile);
    int size = 0;
    unsigned char* data = KeptTileData(key, size);
    if (data) {
        ++tileCacheHits;
    } else if (!_keptTiles.contains(key)) {
        // Built only if the key is unknown. A null from the lookup may also mean a tile kept as
        // empty, and that one must not be built again.
        data = BuildTileData(inputs, settings, tile, size);
        // The copy is made before addTile, because the mesh then owns the buffer and writes its
        // own links into it. Empty results are kept too.
        KeepTileData(std::move(key), data, size);
    }
    // Nothing walkable came out of this tile. Its place stays empty, the old tile having been
    // removed above.
    if (!data) {
        return;
    }
    // DT_TILE_FREE_DATA hands the buffer to the mesh only when the call succeeds; after a failure
    // it still belongs to this function.
    if (dtStatusFailed(_mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        Log::Error("Navigation: could not add tile " + std::to_string(tile.x) + "," + std::to_string(tile.z));
    }
}

// What a tile is built from besides the floor (the same until the next full
// build): its place and, to the bit, every carver that reaches its cells. The
// test is the one the carving itself makes: a carver whose box ends before the
// tile's first cell or starts after its last marks nothing there.
std::vector<std::uint32_t> Engine::TileKey(const MeshInputs& inputs, TileCoord tile) const {
    std::vector<std::uint32_t> key{static_cast<std::uint32_t>(tile.x), static_cast<std::uint32_t>(tile.z)};
    const float cell = settings.cellSize;
    const float tileWorld = static_cast<float>(settings.tileCells) * cell;
    // With the default settings the border is ceil(0.4 / 0.2) + 3 = 5 cells, so the tested square
    // is 48 + 2 * 5 = 58 cells wide and starts 1 unit before the tile.
    const int borderCells = static_cast<int>(std::ceil(settings.agentRadius / cell)) + 3;
    const float border = static_cast<float>(borderCells) * cell;
    const int cells = settings.tileCells + borderCells * 2;
    const float x0 = inputs.boundsMin.x + static_cast<float>(tile.x) * tileWorld - border;
    const float z0 = inputs.boundsMin.z + static_cast<float>(tile.z) * tileWorld - border;
    const auto bits = [&key](float value) { key.push_back(std::bit_cast<std::uint32_t>(value)); };
    for (const Footprint& carver : inputs.carvers) {
        const Vec3 lo = carver.Min();
        const Vec3 hi = carver.Max();
        // (A cell to spare on each side, against rounding.)
        if ((hi.x - x0) / cell < -1.0f || (lo.x - x0) / cell >= static_cast<float>(cells + 1) ||
            (hi.z - z0) / cell < -1.0f || (lo.z - z0) / cell >= static_cast<float>(cells + 1)) {
            continue;
        }
        // Writing the number of points first keeps the runs of numbers of successive carvers
        // apart. The same carvers in another order give another key, which costs a build but never
        // picks the wrong data.
        key.push_back(static_cast<std::uint32_t>(carver.outline.size()));
        bits(carver.minY);
        bits(carver.maxY);
        for (const Vec3& p : carver.outline) {
            bits(p.x);
            bits(p.y);
            bits(p.z);
        }
    }
    return key;
}

// A copy of a kept tile's data for the mesh to own, or null (also for a kept empty tile).
unsigned char* Engine::KeptTileData(const std::vector<std::uint32_t>& key, int& size) const {
    const auto it = _keptTiles.find(key);
    if (it == _keptTiles.end() || it->second.empty()) {
        size = 0;
        return nullptr;
    }
    size = static_cast<int>(it->second.size());
    // Allocated with Detour's own allocator because the mesh will release it with dtFree. The kept
    // bytes themselves are never handed out.
    auto* data = static_cast<unsigned char*>(dtAlloc(it->second.size(), DT_ALLOC_PERM));
    std::memcpy(data, it->second.data(), it->second.size());
    return data;
}

void Engine::KeepTileData(std::vector<std::uint32_t> key, const unsigned char* data, int size) {
    // Drops the tile stored longest ago, however recently it was reused. AddTile calls this only
    // for keys not yet kept, so each key stands in the order list once and list and map stay in
    // step.
    if (_keptOrder.size() >= kKeptTiles) {
        _keptTiles.erase(_keptOrder.front());
        _keptOrder.pop_front();
    }
    std::vector<unsigned char> bytes;
    if (data && size > 0) {
        bytes.assign(data, data + size);
    }
    _keptOrder.push_back(key);
    _keptTiles.emplace(std::move(key), std::move(bytes));
}

void Engine::MarkTiles(const Footprint& footprint) {
    if (!_mesh || footprint.outline.empty()) {
        return;
    }
    // A carver reaches into neighbouring tiles by the agent radius and the tile border.
    const float reach = settings.agentRadius + 4.0f * settings.cellSize;
    // The reach of radius plus 4 cells is never less than the border used in TileKey, since
    // rounding the radius up to cells adds less than one cell to its 3 spare ones. Every tile
    // whose key can change is therefore marked.
    const Vec3 lo = footprint.Min() - Vec3(reach);
    const Vec3 hi = footprint.Max() + Vec3(reach);
    // With tiles of 9.6 and a reach of 1.2, a box from 10 to 11 widens to 8.8 to 12.2 and marks
    // tiles 0 and 1, although it stands in tile 1 alone. A box beyond the grid leaves the range
    // empty after clamping.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - _origin.x) / _tileSize)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - _origin.z) / _tileSize)));
    const int x1 = std::min(_tilesX - 1, static_cast<int>(std::floor((hi.x - _origin.x) / _tileSize)));
    const int z1 = std::min(_tilesZ - 1, static_cast<int>(std::floor((hi.z - _origin.z) / _tileSize)));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            _dirtyTiles.insert({x, z});
        }
    }
}

// A carving obstacle that moved cuts its new place and frees its old one.
void Engine::TrackCarvers() {
    for (ObstacleEntry& entry : _obstacles) {
        if (!entry.carve) {
            continue;
        }
        const std::uint64_t pose = entry.obstacle->GetObject().PoseVersion();
        if (pose == entry.pose) {
            continue;
        }
        // The pose is noted even when the change is too small to cut, but the footprint is not.
        // Small moves thus add up against the footprint last cut until they exceed the tolerance,
        // instead of each being forgotten.
        entry.pose = pose;
        Footprint now = ObstacleFootprint(*entry.obstacle);
        if (!entry.carved || now.Differs(entry.footprint, 0.05f)) {
            if (entry.carved) {
                // The old place has to be marked before the footprint is overwritten, or its hole
                // would stay in the mesh.
                MarkTiles(entry.footprint);
            }
            MarkTiles(now);
            entry.footprint = std::move(now);
            entry.carved = true;
        }
    }
}

void Engine::RebuildDirtyTiles() {
    if (_dirtyTiles.empty() || !_mesh) {
        _dirtyTiles.clear();
        return;
    }
    // Uses the stored footprints rather than the present poses, so a small move not yet taken up
    // cannot make a rebuilt tile disagree with its neighbours. The floors are still those of the
    // last full build.
    _inputs.carvers.clear();
    for (const ObstacleEntry& entry : _obstacles) {
        if (entry.carve) {
            _inputs.carvers.push_back(entry.footprint);
        }
    }
    for (const TileCoord& tile : _dirtyTiles) {
        AddTile(_inputs, tile);
        ++tileRebuildCount;
    }
    // Must be empty before AfterMeshChange, whose placing and planning come back through
    // EnsureBuilt and would otherwise rebuild the same tiles without end.
    _dirtyTiles.clear();
    AfterMeshChange();
}

void Engine::EnsureBuilt() {
    // A full build already takes in every obstacle and clears the marked tiles, so the second step
    // then has nothing left to do. Requests that query the mesh come through here first and so see
    // pending scene changes.
    if (_dirty) {
        Build();
    }
    RebuildDirtyTiles();
}

// Polygons may have gone: every agent finds its place again and replans.
void Engine::AfterMeshChange() {
    for (auto& state : _agents) {
        // The polygons in the old corridor and wall boundary may no longer exist, so neither may
        // be used until the agent is placed anew. An agent that cannot be placed or planned keeps
        // its destination for the next mesh change.
        state->hasPath = false;
        state->boundary.reset();
        if (Place(*state, state->agent->GetObject().Position()) && state->agent->_hasDestination) {
            Plan(*state->agent);
        }
    }
}

bool Engine::SamplePosition(const Vec3& position, const Vec3& halfExtents, Vec3& onMesh, dtPolyRef* ref) {
    EnsureBuilt();
    if (!_query) {
        return false;
    }
    dtPolyRef found = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both have to
    // be checked. The caller's outputs stay untouched on failure.
    if (dtStatusFailed(_query->findNearestPoly(&position.x, &halfExtents.x, &_filter, &found, nearest)) ||
        !found) {
        return false;
    }
    onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
    if (ref) {
        *ref = found;
    }
    return true;
}

bool Engine::PathLength(const Vec3& from, const Vec3& to, float& length) {
    std::vector<Vec3> corners;
    bool reachesEnd = false;
    // A path that ends short of the target counts as no walk at all, and length is then left as it
    // was.
    if (!FindPath(from, to, corners, &reachesEnd) || !reachesEnd) {
        return false;
    }
    length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        length += glm::distance(corners[i - 1], corners[i]);
    }
    return true;
}

bool Engine::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, bool* reachesEnd) {
    corners.clear();
    if (reachesEnd) {
        *reachesEnd = false;
    }
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vec3 start;
    Vec3 end;
    if (!SamplePosition(from, kPlaceExtents, start, &startRef) ||
        !SamplePosition(to, kDestinationExtents, end, &endRef)) {
        return false;
    }
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    // When the target cannot be reached, Detour still returns the polygons leading to the closest
    // one it found. That is why only an empty result fails here and the last polygon is compared
    // with endRef below.
    _query->findPath(startRef, endRef, &start.x, &end.x, &_filter, path, &count, kMaxPathPolys);
    if (count == 0) {
        return false;
    }
    if (reachesEnd) {
        *reachesEnd = path[count - 1] == endRef;
    }
    float straight[kMaxPathPolys * 3];
    int cornerCount = 0;
    // The end point is clamped to the last polygon of the path, so the last corner of an
    // incomplete path is the nearest point on it.
    _query->findStraightPath(&start.x, &end.x, path, count, straight, nullptr, nullptr, &cornerCount,
                             kMaxPathPolys);
    for (int i = 0; i < cornerCount; ++i) {
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    }
    return !corners.empty();
}

// ---------------------------------------------------------------- agent requests

bool Engine::Place(AgentState& state, const Vec3& position) {
    state.onMesh = false;
    dtPolyRef ref = 0;
    Vec3 onMesh;
    if (!_mesh || !SamplePosition(position, kPlaceExtents, onMesh, &ref)) {
        // Off the mesh the state follows the object's raw position. The error is logged once and
        // not again until the agent has been on the mesh in between.
        state.position = position;
        if (_mesh && !state.reportedOffMesh) {
            state.reportedOffMesh = true;
            Log::Error("NavAgent on " + state.agent->GetObject().Path() +
                       ": not close enough to the navigation mesh");
        }
        return false;
    }
    state.onMesh = true;
    state.reportedOffMesh = false;
    onMesh.y = FloorHeight(onMesh);
    state.position = onMesh;
    // The corridor shrinks to the single polygon under the agent, so any former path is gone;
    // callers plan again if a destination is set.
    state.corridor.reset(ref, &onMesh.x);
    state.boundary.reset();
    state.hasPath = false;
    state.cornerCount = 0;
    state.remaining = 0.0f;
    // Zero marks the remembered corners as empty. It cannot match a live mesh, since building one
    // has already raised the version.
    state.cornersFrom.mesh = 0;
    return true;
}

bool Engine::Plan(NavAgent& agent) {
    // Comes before the state is read: a rebuild places this agent afresh and may take it off the
    // mesh.
    EnsureBuilt();
    AgentState* state = agent._state;
    if (!state || !state->onMesh) {
        return false;
    }
    // Stays false on every early return, which leaves a destination without a path.
    state->hasPath = false;
    dtPolyRef endRef = 0;
    Vec3 end;
    if (!SamplePosition(agent._destination, kDestinationExtents, end, &endRef)) {
        return false;
    }
    const dtPolyRef startRef = state->corridor.getFirstPoly();
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    _query->findPath(startRef, endRef, &state->position.x, &end.x, &_filter, path, &count, kMaxPathPolys);
    if (count == 0) {
        return false;
    }
    if (path[count - 1] != endRef) {
        // Out of reach: walk to the nearest point that can be reached.
        float closest[3];
        // The target becomes the point of the last reachable polygon closest to the wish, so the
        // agent walks there and brakes normally.
        _query->closestPointOnPoly(path[count - 1], &end.x, closest, nullptr);
        end = Vec3(closest[0], closest[1], closest[2]);
    }
    // setCorridor replaces only the target and the polygons; the corridor's own position comes
    // from this reset and has to be set first.
    state->corridor.reset(startRef, &state->position.x);
    state->corridor.setCorridor(&end.x, path, count);
    state->hasPath = true;
    // Done at once so that the remaining distance is right as soon as the destination is set, not
    // a frame later.
    UpdateCorners(*state);
    return true;
}

bool Engine::Warp(NavAgent& agent, const Vec3& position) {
    EnsureBuilt();
    AgentState* state = agent._state;
    if (!state) {
        return false;
    }
    state->velocity = Vec3(0.0f);
    if (!Place(*state, position)) {
        return false;
    }
    Object& object = agent.GetObject();
    object.SetPosition(state->position);
    // Remembers the pose version this write produced, so SyncMovedObject does not take it for a
    // move by game code and warp again.
    state->writtenPose = object.PoseVersion();
    if (agent._hasDestination) {
        Plan(agent);
    }
    return true;
}

void Engine::ResetPath(NavAgent& agent) {
    if (AgentState* state = agent._state; state && state->onMesh) {
        // Keeps the agent on its polygon but without a way ahead. The velocity is not touched:
        // Steer then asks for zero and the agent slows down at its normal acceleration.
        state->corridor.reset(state->corridor.getFirstPoly(), &state->position.x);
        state->hasPath = false;
        state->cornerCount = 0;
        state->remaining = 0.0f;
        state->cornersFrom.mesh = 0;
    }
}

// Whether the corners were found from exactly the mesh, place and corridor the
// agent has now (compared to the bit).
bool Engine::CornersCurrent(const AgentState& state) const {
    const AgentState::CornersFrom& from = state.cornersFrom;
    const dtPathCorridor& corridor = state.corridor;
    const auto same = [](const float* a, const float* b) {
        return std::memcmp(a, b, 3 * sizeof(float)) == 0;
    };
    // The path lengths are compared before the polygons, so std::equal never reads past the
    // corridor's path. Comparing bits can at worst tell 0 from -0, which only costs a fresh
    // search.
    return from.mesh == _meshVersion && std::memcmp(&from.position, &state.position, sizeof(Vec3)) == 0 &&
           same(from.corridorPos, corridor.getPos()) && same(from.target, corridor.getTarget()) &&
           from.path.size() == static_cast<std::size_t>(corridor.getPathCount()) &&
           std::equal(from.path.begin(), from.path.end(), corridor.getPath());
}

void Engine::NoteCornersFrom(AgentState& state) const {
    AgentState::CornersFrom& from = state.cornersFrom;
    const dtPathCorridor& corridor = state.corridor;
    from.mesh = _meshVersion;
    from.position = state.position;
    std::memcpy(from.corridorPos, corridor.getPos(), sizeof(from.corridorPos));
    std::memcpy(from.target, corridor.getTarget(), sizeof(from.target));
    from.path.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
}

void Engine::UpdateCorners(AgentState& state) {
    if (state.hasPath && CornersCurrent(state)) {
        return;
    }
    state.cornerCount = 0;
    state.remaining = 0.0f;
    state.cornersFrom.mesh = 0;
    if (!state.hasPath) {
        return;
    }
    // Records the inputs of the search that follows, so that an agent standing still skips it on
    // later calls.
    NoteCornersFrom(state);
    state.cornerCount = state.corridor.findCorners(state.corners, state.cornerFlags, state.cornerPolys,
                                                   kMaxCorners, _query, &_filter);
    Vec3 from = state.position;
    for (int i = 0; i < state.cornerCount; ++i) {
        const Vec3 corner = CornerAt(state, i);
        state.remaining += math::Distance(from, corner);
        from = corner;
    }
    const bool reachesEnd =
        state.cornerCount > 0 && (state.cornerFlags[state.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0;
    // The corner list is short and may stop before the end. The rest is then added as a straight
    // line to the target: corners 3 and 4 apart and 10 more to the target give 17, which can be
    // less than the real walk.
    if (state.cornerCount > 0 && !reachesEnd) {
        const float* target = state.corridor.getTarget();
        state.remaining += math::Distance(from, Vec3(target[0], target[1], target[2]));
    }
}

// ---------------------------------------------------------------- the frame

void Engine::SyncMovedObject(AgentState& state) {
    Object& object = state.agent->GetObject();
    if (object.PoseVersion() == state.writtenPose) {
        return;
    }
    const Vec3 position = object.Position();
    // Game code moved the object: take it as a warp (only if it really moved).
    if (!state.onMesh || math::Distance(position, state.position) > 1e-3f) {
        Warp(*state.agent, position);
    }
    // Also set after a failed warp or a mere rotation, so an object off the mesh is not tried
    // again every frame but only once it has changed again.
    state.writtenPose = object.PoseVersion();
}

void Engine::Steer(AgentState& s) const {
    s.steerVelocity = Vec3(0.0f);
    const NavAgent& agent = *s.agent;
    if (!s.onMesh || !s.hasPath || agent._stopped || s.cornerCount == 0 ||
        s.remaining <= agent._stoppingDistance + kArrivedDistance) {
        return;
    }
    const Vec3 direction = math::Normalized(Flat(CornerAt(s, 0) - s.position));
    const float speed = std::max(agent._speed, 0.0f);
    // The distance needed to stop, v * v / (2 * a): with speed 3.5 and acceleration 8 about 0.77.
    // The lower limit on the acceleration avoids a division by zero.
    const float braking = speed * speed / (2.0f * std::max(agent._acceleration, 0.1f));
    const float toStop = s.remaining - agent._stoppingDistance;
    float wanted = speed;
    if (toStop < braking) {
        // Follows the speed from which the agent can just still stop: 0.2 before the end that is
        // 3.5 * sqrt(0.2 / 0.77), about 1.8. At least 0.5 is kept, or its full speed if lower, so
        // the last bit does not become a crawl. toStop is above zero here because of the arrival
        // test.
        wanted = std::max(speed * std::sqrt(toStop / braking), std::min(speed, 0.5f));
    }
    s.steerVelocity = direction * wanted;
}

// An obstacle's rectangle is worked out again only when its pose or box changed.
const std::vector<Rect>& Engine::SteerAroundRects() {
    _rects.clear();
    for (ObstacleEntry& entry : _obstacles) {
        // Carving obstacles are already holes in the mesh, and the agents meet their edges as
        // walls.
        if (entry.carve) {
            continue;
        }
        const NavObstacle& obstacle = *entry.obstacle;
        const std::uint64_t pose = obstacle.GetObject().PoseVersion();
        // The box is compared as well as the pose, because its size or centre can change without
        // the object moving.
        if (!entry.rectKnown || pose != entry.rectPose ||
            std::memcmp(&obstacle.Center(), &entry.rectCenter, sizeof(Vec3)) != 0 ||
            std::memcmp(&obstacle.Size(), &entry.rectSize, sizeof(Vec3)) != 0) {
            entry.rect = RectOf(obstacle);
            entry.rectKnown = true;
            entry.rectPose = pose;
            entry.rectCenter = obstacle.Center();
            entry.rectSize = obstacle.Size();
        }
        _rects.push_back(entry.rect);
    }
    return _rects;
}

void Engine::Avoid(AgentState& s, const std::vector<Rect>& rects) {
    s.desiredVelocity = s.steerVelocity;
    // An agent that does not want to move is not made to dodge; only ResolveCollisions can shift
    // it.
    if (s.steerVelocity == Vec3(0.0f)) {
        return;
    }
    const NavAgent& agent = *s.agent;
    // The defaults give 0.4 * 12 + 3.5 = 8.3 units, so a faster agent looks further ahead.
    const float range = agent._radius * 12.0f + agent._speed;
    _avoidance->reset();

    // Agents this one gives way to: not higher in number. Those that take precedence
    // will not move aside, so they are kept at a wider berth.
    std::vector<std::pair<float, const AgentState*>>& near = _near;
    near.clear();
    for (const auto& other : _agents) {
        if (other.get() == &s || !other->onMesh ||
            other->agent->_avoidancePriority > agent._avoidancePriority) {
            continue;
        }
        const float distance = FlatDistance(other->position, s.position);
        if (distance < range) {
            near.emplace_back(distance, other.get());
        }
    }
    // Nearest first, so that in a crowd the limit drops the agents furthest away.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < near.size() && i < static_cast<std::size_t>(kMaxNeighbours); ++i) {
        const AgentState& other = *near[i].second;
        const bool precedes = other.agent->_avoidancePriority < agent._avoidancePriority;
        _avoidance->addCircle(&other.position.x, other.agent->_radius * (precedes ? 1.25f : 1.0f),
                              &other.velocity.x, &other.desiredVelocity.x);
    }

    // The walls nearby are collected again only after moving a quarter of the range, about 2 units
    // by default, or when their polygons are no longer valid, as after a reset.
    if (math::Distance(Vec3(s.boundary.getCenter()[0], s.boundary.getCenter()[1], s.boundary.getCenter()[2]),
                       s.position) > range * 0.25f ||
        !s.boundary.isValid(_query, &_filter)) {
        s.boundary.update(s.corridor.getFirstPoly(), &s.position.x, range, _query, &_filter);
    }
    int segments = 0;
    for (int i = 0; i < s.boundary.getSegmentCount() && segments < kMaxAvoidSegments; ++i) {
        const float* seg = s.boundary.getSegment(i);
        if (dtTriArea2D(&s.position.x, seg, seg + 3) < 0.0f) {
            continue;  // a wall seen from behind
        }
        _avoidance->addSegment(seg, seg + 3);
        ++segments;
    }
    for (const Rect& rect : rects) {
        if (FlatDistance(rect.center, s.position) > range + rect.halfU + rect.halfV) {
            continue;
        }
        // The rectangles are flat, so their sides are lifted to the agent's own height.
        const Vec3 y(0.0f, s.position.y, 0.0f);
        const Vec3 c[4] = {rect.center + y - rect.u * rect.halfU - rect.v * rect.halfV,
                           rect.center + y + rect.u * rect.halfU - rect.v * rect.halfV,
                           rect.center + y + rect.u * rect.halfU + rect.v * rect.halfV,
                           rect.center + y - rect.u * rect.halfU + rect.v * rect.halfV};
        for (int i = 0; i < 4; ++i) {
            _avoidance->addSegment(&c[i].x, &c[(i + 1) % 4].x);
        }
    }
    // With nothing around, the steering velocity is kept exactly rather than replaced by the
    // nearest sampled one.
    if (_avoidance->getObstacleCircleCount() == 0 && _avoidance->getObstacleSegmentCount() == 0) {
        return;
    }
    Vec3 chosen(0.0f);
    _avoidance->sampleVelocityAdaptive(&s.position.x, agent._radius, agent._speed, &s.velocity.x,
                                       &s.steerVelocity.x, &chosen.x, &_avoidanceParams, nullptr);
    s.desiredVelocity = Flat(chosen);
}

void Engine::Integrate(AgentState& s, float deltaTime) const {
    const NavAgent& agent = *s.agent;
    s.velocity =
        math::MoveTowards(s.velocity, s.desiredVelocity, std::max(agent._acceleration, 0.0f) * deltaTime);
    Vec3 step = s.velocity * deltaTime;
    // The last stretch: land exactly on the end instead of circling it.
    if (s.hasPath && !agent._stopped && s.cornerCount == 1 && agent._stoppingDistance <= kArrivedDistance &&
        (s.cornerFlags[0] & DT_STRAIGHTPATH_END) != 0) {
        const Vec3 toEnd = Flat(CornerAt(s, 0) - s.position);
        // Applies only when the end is the sole corner left, so no bend is cut. With 0.03 to go
        // and a step of 0.06, the agent moves 0.03 and stops dead.
        if (math::Magnitude(step) >= math::Magnitude(toEnd)) {
            step = toEnd;
            s.velocity = Vec3(0.0f);
        }
    }
    s.position += step;
}

void Engine::ResolveCollisions(const std::vector<Rect>& rects) {
    constexpr int kIterations = 4;
    constexpr float kResolveFactor = 0.7f;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        for (auto& a : _agents) {
            // All pushes of a round are worked out from the same positions and applied together
            // afterwards, so the order of the agents does not change the result.
            a->push = Vec3(0.0f);
            if (!a->onMesh) {
                continue;
            }
            float weight = 0.0f;
            for (const auto& b : _agents) {
                if (a == b || !b->onMesh) {
                    continue;
                }
                const int pa = a->agent->_avoidancePriority;
                const int pb = b->agent->_avoidancePriority;
                // Between priorities 40 and 60 the agent with 60 takes the whole overlap and the
                // other none; equal agents take half each.
                const float share = pa < pb ? 0.0f : (pa > pb ? 1.0f : 0.5f);
                if (share == 0.0f) {
                    continue;
                }
                const Vec3 diff = Flat(a->position - b->position);
                const float reach = a->agent->_radius + b->agent->_radius;
                // Apart along one axis is apart: the length is never below either side.
                if (std::fabs(diff.x) >= reach || std::fabs(diff.z) >= reach) {
                    continue;
                }
                const float distance = math::Magnitude(diff);
                if (distance >= reach) {
                    continue;
                }
                // Exactly on top of each other (workers warped to one spawn point):
                // split sideways, the earlier registered to the right.
                const Vec3 away = distance > 1e-4f ? diff / distance
                                                   : (a->serial < b->serial ? math::kRight : -math::kRight);
                a->push += away * ((reach - distance) * share);
                weight += 1.0f;
            }
            for (const Rect& rect : rects) {
                if (ClearOfRect(rect, a->position, a->agent->_radius)) {
                    continue;
                }
                const Vec3 out = PushOutOfRect(rect, a->position, a->agent->_radius);
                if (out != Vec3(0.0f)) {
                    a->push += out;
                    weight += 1.0f;
                }
            }
            if (weight > 0.0f) {
                // Averages the pushes and applies 70 percent, which calms agents squeezed from
                // several sides. Two equal agents of radius 0.4 standing 0.6 apart overlap by 0.2:
                // each moves 0.07, leaving 0.06, and after four rounds under 0.002.
                a->push *= kResolveFactor / weight;
            }
        }
        for (auto& a : _agents) {
            a->position += a->push;
        }
    }
}

void Engine::Commit(AgentState& s, float deltaTime) {
    if (!s.onMesh) {
        return;
    }
    // Moves the corridor along the mesh surface to the new place. A step or push that would cross
    // a mesh edge is stopped there, so the corridor's position, not the wished one, is taken over.
    s.corridor.movePosition(&s.position.x, _query, &_filter);
    const float* onMesh = s.corridor.getPos();
    s.position = Vec3(onMesh[0], FloorHeight(Vec3(onMesh[0], onMesh[1], onMesh[2])), onMesh[2]);
    UpdateCorners(s);

    // A walker always stands: whatever tilted it (a spawn beside a tilted car, a
    // push) is undone here, the heading kept.
    Object& object = s.agent->GetObject();
    Quat rotation = math::Upright(object.Rotation());
    const Vec3 heading = Flat(s.velocity);
    // Below this speed the direction is mostly jitter from small corrections, so the agent keeps
    // facing the way it did.
    if (math::Magnitude(heading) > 0.1f) {
        rotation =
            math::RotateTowards(rotation, math::LookRotation(heading), s.agent->_angularSpeed * deltaTime);
    }
    object.SetPositionAndRotation(s.position, rotation);
    s.writtenPose = object.PoseVersion();
}

// The mesh's heights are only as fine as its cells; the floor boxes are exact, so
// an agent stands on the floor top nearest to the mesh height.
float Engine::FloorHeight(const Vec3& onMesh) const {
    // With the defaults a floor must lie within 0.4 + 2 * 0.1 = 0.6 of the mesh height, which
    // keeps an agent under a bridge from being lifted onto it. If none does, the mesh height
    // stands.
    const float tolerance = settings.maxClimb + settings.cellHeight * 2.0f;
    float best = onMesh.y;
    float bestGap = tolerance;
    for (const FloorQuad& quad : _inputs.floors) {
        float y = 0.0f;
        if (HeightOnQuad(quad, onMesh.x, onMesh.z, y) && std::fabs(y - onMesh.y) < bestGap) {
            bestGap = std::fabs(y - onMesh.y);
            best = y;
        }
    }
    return best;
}

void Engine::Step(float deltaTime) {
    // Must precede EnsureBuilt so that obstacles moved since the last frame are cut before anyone
    // steers. Both run even when no time has passed, so the mesh stays current.
    TrackCarvers();
    EnsureBuilt();
    if (!_mesh || deltaTime <= 0.0f) {
        return;
    }
    for (auto& state : _agents) {
        SyncMovedObject(*state);
        if (state->onMesh && state->hasPath) {
            if (state->cornerCount > 0) {
                // Looks towards the second corner, or the only one left, to shorten the corridor
                // where the way is open. This may change the corridor's polygons, so the corners
                // are checked again right after.
                const Vec3 next = CornerAt(*state, std::min(1, state->cornerCount - 1));
                state->corridor.optimizePathVisibility(&next.x, state->agent->_radius * 30.0f, _query,
                                                       &_filter);
            }
            UpdateCorners(*state);
        }
        Steer(*state);
    }
    const std::vector<Rect>& rects = SteerAroundRects();
    // Each stage finishes for all agents before the next begins: avoidance compares positions and
    // velocities of the same moment, and overlaps are resolved once everyone has moved. Commit
    // comes last so that pushed agents are brought back onto the mesh.
    for (auto& state : _agents) {
        Avoid(*state, rects);
    }
    for (auto& state : _agents) {
        Integrate(*state, deltaTime);
    }
    ResolveCollisions(rects);
    for (auto& state : _agents) {
        Commit(*state, deltaTime);
    }
}

}  // namespace ww::nav
