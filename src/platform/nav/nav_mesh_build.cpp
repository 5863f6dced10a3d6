// Cutting one tile of the walkable mesh out of the floor boxes: the floor tops are
// rasterised, the carving obstacles marked unwalkable, the walkable area shrunk by
// the agent radius, and the rest turned into Detour polygons.

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/nav/nav_engine.h"

namespace ww::nav {
namespace {

// Turns floor quads and obstacle footprints into the Detour data of one navigation tile, and works
// out those quads and footprints from boxes in the world. SurfaceTop and ObstacleFootprint supply
// the world-space shapes that a MeshInputs carries. BuildTileData then derives a Recast
// configuration for the tile, runs the Recast stages in order over one shared scratch object, and
// packs the polygons for Detour. The stages depend on their order, since each reads what the one
// before it left in the scratch. A tile without polygons yields null and no error, while a failed
// Recast stage is logged by name.
constexpr unsigned short kWalkFlag = 1;

// Owns the intermediate Recast data of one tile build.
struct RecastScratch {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Runs on every way out of BuildTileData, so the build steps can return early without cleaning
    // up. The packed tile survives it because dtCreateNavMeshData copies the polygons into its own
    // block.
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

rcConfig TileConfig(const MeshInputs& inputs, const NavBuildSettings& s, TileCoord tile) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so whole cells never grant the agent more
    // room or a higher step than the settings do. A radius of 0.5 with cells of 0.2 is 2.5 cells
    // and becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their real size follows cellSize: with cells of 0.2,
    // 64 cells cover 2.56 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour accepts at most 6 vertices per polygon, so a larger value would make
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileCells;
    // The tile is built with a margin of neighbouring floor, so that erosion and regions at its
    // edge see what lies beyond. Without it every tile border would be eroded like a wall and
    // adjacent tiles would not join.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    const float tileWorld = static_cast<float>(s.tileCells) * s.cellSize;
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    // With 64 cells of 0.25 a tile is 16 wide. A radius of 2 cells gives a border of 5 cells, or
    // 1.25, so tile 1 covers 14.75 to 33.25 from the origin: 18.5 units, matching the width of 74
    // cells.
    cfg.bmin[0] = inputs.boundsMin.x + static_cast<float>(tile.x) * tileWorld - border;
    cfg.bmin[1] = inputs.boundsMin.y;
    cfg.bmin[2] = inputs.boundsMin.z + static_cast<float>(tile.z) * tileWorld - border;
    cfg.bmax[0] = inputs.boundsMin.x + static_cast<float>(tile.x + 1) * tileWorld + border;
    cfg.bmax[1] = inputs.boundsMax.y;
    cfg.bmax[2] = inputs.boundsMin.z + static_cast<float>(tile.z + 1) * tileWorld + border;
    return cfg;
}

bool RasterizeFloors(rcContext& ctx, const MeshInputs& inputs, const rcConfig& cfg, rcHeightfield& solid) {
    for (const FloorQuad& quad : inputs.floors) {
        const Vec3* c = quad.corners;
        const Vec3 triangles[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
        for (const auto& tri : triangles) {
            // Each triangle goes in as walkable with no slope test here; SurfaceTop is where steep
            // tops are turned away.
            if (!rcRasterizeTriangle(&ctx, &tri[0].x, &tri[1].x, &tri[2].x, RC_WALKABLE_AREA, solid,
                                     cfg.walkableClimb)) {
                return false;
            }
        }
    }
    return true;
}

// Floor under an obstacle is cut when the obstacle reaches below head height.
void MarkCarvers(rcContext& ctx, const MeshInputs& inputs, const NavBuildSettings& s,
                 rcCompactHeightfield& chf) {
    for (const Footprint& carver : inputs.carvers) {
        std::vector<float> verts;
        verts.reserve(carver.outline.size() * 3);
        for (const Vec3& p : carver.outline) {
            verts.insert(verts.end(), {p.x, p.y, p.z});
        }
        // The range is tested against the floor's height, so it is lowered by the agent's height.
        // For an agent 2 high, a box whose underside is at 1.5 cuts floor from -0.5 up, including
        // floor at 0; with its underside at 2.5 the range starts at 0.5 and that floor stays
        // walkable.
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(carver.outline.size()),
                             carver.minY - s.agentHeight, carver.maxY, RC_NULL_AREA, chf);
    }
}

bool BuildPolygons(rcContext& ctx, const MeshInputs& inputs, const NavBuildSettings& s, const rcConfig& cfg,
                   RecastScratch& r, std::string& failedStep) {
    if (!rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        failedStep = "height field";
        return false;
    }
    if (!RasterizeFloors(ctx, inputs, cfg, *r.solid)) {
        failedStep = "rasterising the floor";
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact)) {
        failedStep = "compact height field";
        return false;
    }
    // Carvers must be marked before the erosion below, which then keeps the agent's radius clear
    // around them as it does around floor edges.
    MarkCarvers(ctx, inputs, s, *r.compact);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact) ||
        !rcBuildDistanceField(&ctx, *r.compact) ||
        !rcBuildRegions(&ctx, *r.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        failedStep = "regions";
        return false;
    }
    if (!rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours)) {
        failedStep = "contours";
        return false;
    }
    if (r.contours->nconts == 0) {
        // Counts as success: the polygon mesh stays empty, and BuildTileData sees zero polygons
        // and returns null without logging.
        return true;  // nothing walkable here
    }
    if (!rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys) ||
        !rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *r.detail)) {
        failedStep = "polygons";
        return false;
    }
    return true;
}

unsigned char* PackTile(const rcConfig& cfg, const NavBuildSettings& s, TileCoord tile, RecastScratch& r,
                        int& dataSize) {
    rcPolyMesh& pm = *r.polys;
    for (int i = 0; i < pm.npolys; ++i) {
        // The flag is read from the area, so it has to be set before the area is reset to 0. A
        // polygon left with flag 0 is passed over by Detour's default filter.
        pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        if (pm.areas[i] == RC_WALKABLE_AREA) {
            pm.areas[i] = 0;
        }
    }
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = r.detail->meshes;
    params.detailVerts = r.detail->verts;
    params.detailVertsCount = r.detail->nverts;
    params.detailTris = r.detail->tris;
    params.detailTriCount = r.detail->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = tile.x;
    params.tileY = tile.z;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh, whose box no longer includes the border, and not from
    // cfg, whose box does.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return nullptr;
    }
    return data;
}

}  // namespace

unsigned char* BuildTileData(const MeshInputs& inputs, const NavBuildSettings& settings, TileCoord tile,
                             int& dataSize) {
    dataSize = 0;
    if (inputs.floors.empty()) {
        return nullptr;
    }
    // Recast's own logging and timers are switched off; failedStep carries the reason for a
    // failure instead.
    rcContext ctx(false);
    const rcConfig cfg = TileConfig(inputs, settings, tile);
    RecastScratch scratch;
    std::string failedStep;
    if (!BuildPolygons(ctx, inputs, settings, cfg, scratch, failedStep)) {
        Log::Error("Navigation: could not build tile " + std::to_string(tile.x) + "," +
                   std::to_string(tile.z) + " (" + failedStep + ")");
        return nullptr;
    }
    if (scratch.polys->npolys == 0) {
        return nullptr;
    }
    return PackTile(cfg, settings, tile, scratch, dataSize);
}

// ---------------------------------------------------------------- boxes in the world

namespace {

// Positive when b lies left of the line from o to a, with x right and z up: o (0,0), a (1,0), b
// (0,1) gives 1. Zero means the three are in line or two coincide.
float Cross2(const Vec3& o, const Vec3& a, const Vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull in x/z (monotone chain); the result runs counter-clockwise seen from +y
// with x to the right and z up the page.
std::vector<Vec3> HullXZ(std::vector<Vec3> points) {
    std::sort(points.begin(), points.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Vec3> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Vec3& p : points) {
        // Dropping on zero as well as negative removes duplicates and points along an edge. An
        // upright box projects its 8 corners onto 4 places twice over, and comes out as 4 points.
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // The way back starts at the second-last point, and lower keeps it from popping the finished
    // first chain. The list must hold at least one point, or the size minus one wraps round.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const Vec3& p = points[i];
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    // The second chain ends on the starting point again, so the last entry is dropped.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

Vec3 Footprint::Min() const {
    // Height comes from the stored range because the outline lies flat at minY. An empty outline
    // leaves x and z at their huge starting values.
    Vec3 lo(1e30f, minY, 1e30f);
    for (const Vec3& p : outline) {
        lo.x = std::min(lo.x, p.x);
        lo.z = std::min(lo.z, p.z);
    }
    return lo;
}

Vec3 Footprint::Max() const {
    Vec3 hi(-1e30f, maxY, -1e30f);
    for (const Vec3& p : outline) {
        hi.x = std::max(hi.x, p.x);
        hi.z = std::max(hi.z, p.z);
    }
    return hi;
}

bool Footprint::Differs(const Footprint& other, float tolerance) const {
    if (outline.size() != other.outline.size() || std::fabs(minY - other.minY) > tolerance ||
        std::fabs(maxY - other.maxY) > tolerance) {
        return true;
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // Corners are compared by index, so the same shape listed from another starting corner
        // counts as different.
        if (math::Distance(outline[i], other.outline[i]) > tolerance) {
            return true;
        }
    }
    return false;
}

Footprint ObstacleFootprint(const NavObstacle& obstacle) {
    const Object& object = obstacle.GetObject();
    const Vec3 half = obstacle.Size() * 0.5f;
    std::vector<Vec3> corners;
    Footprint footprint;
    footprint.minY = 1e30f;
    footprint.maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the sign on each axis: i = 5 is +x, -y, +z. All 8 corners
        // are needed because a tilted box can cast its outline from any of them.
        const Vec3 local = obstacle.Center() + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                    (i & 4) ? half.z : -half.z);
        const Vec3 world = object.TransformPoint(local);
        footprint.minY = std::min(footprint.minY, world.y);
        footprint.maxY = std::max(footprint.maxY, world.y);
        corners.emplace_back(world.x, 0.0f, world.z);
    }
    footprint.outline = HullXZ(std::move(corners));
    for (Vec3& p : footprint.outline) {
        p.y = footprint.minY;
    }
    return footprint;
}

bool SurfaceTop(const NavSurface& surface, float maxSlope, FloorQuad& quad) {
    const Object& object = surface.GetObject();
    const Vec3 up = math::Normalized(object.TransformDirection(math::kUp));
    // The test uses the box's own up direction, so a box tipped on its side is refused instead of
    // having another face walked on. On refusal quad is left untouched.
    if (math::Angle(up, math::kUp) > maxSlope) {
        return false;
    }
    const Vec3 half = surface.Size() * 0.5f;
    const Vec3 top = surface.Center() + Vec3(0.0f, half.y, 0.0f);
    // The corners go round the top in order, which RasterizeFloors relies on when it splits the
    // quad along the line from corner 0 to corner 2.
    const Vec3 offsets[4] = {
        {-half.x, 0.0f, -half.z}, {-half.x, 0.0f, half.z}, {half.x, 0.0f, half.z}, {half.x, 0.0f, -half.z}};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = object.TransformPoint(top + offsets[i]);
    }
    return true;
}

}  // namespace ww::nav
