// The walking mesh in the browser. The browser build has no Recast/Detour sources
// to compile, so it uses the navigation module (Recast/Detour built for the web,
// with a JavaScript API; scripts/web.sh installs it) for the mesh and its queries.
// The game's own navigation engine (src/platform/nav/nav_engine.cpp) runs on top,
// the same code as on the desktop; src/platform/nav/detour_browser.cpp reaches
// these functions through web/nav_library.js.
//
// Positions are [x, y, z] arrays; polygon references are unsigned 32-bit numbers.

export function makeNavBridge(R) {
  const recast = new R.Recast();
  const detour = new R.Detour();
  const builder = new R.DetourNavMeshBuilder();
  const meshes = new Map();  // handle -> mesh record
  let nextHandle = 1;
  const failed = (status) => detour.statusFailed(status);
  const WALKABLE_AREA = 63;
  const NULL_AREA = 0;
  const EXT_LINK = 0x8000;
  const NULL_LINK = 0xffffffff;

  function scratch() {
    return {
      ref: new R.UnsignedIntRef(),
      point: new R.Vec3(),
      over: new R.BoolRef(),
      count: new R.IntRef(),
      height: new R.FloatRef(),
      path: new R.UnsignedIntArray(),
      polys: new R.UnsignedIntArray(),
      visited: new R.UnsignedIntArray(),
      straight: new R.FloatArray(),
      straightFlags: new R.UnsignedCharArray(),
      straightRefs: new R.UnsignedIntArray(),
      around: new R.UnsignedIntArray(),
      aroundParents: new R.UnsignedIntArray(),
      aroundCosts: new R.FloatArray(),
      hit: new R.dtRaycastHit(),
    };
  }

  function mesh(handle) {
    const m = meshes.get(handle);
    if (!m) throw new Error('navigation: no mesh ' + handle);
    return m;
  }

  function filterFor(m, include, exclude) {
    if (m.include !== include) { m.filter.setIncludeFlags(include); m.include = include; }
    if (m.exclude !== exclude) { m.filter.setExcludeFlags(exclude); m.exclude = exclude; }
    return m.filter;
  }

  // --- the mesh ---------------------------------------------------------------

  function createMesh(origin, tileWidth, tileHeight, maxTiles, maxPolys) {
    const params = new R.dtNavMeshParams();
    for (let i = 0; i < 3; ++i) params.set_orig(i, origin[i]);
    params.set_tileWidth(tileWidth);
    params.set_tileHeight(tileHeight);
    params.set_maxTiles(maxTiles);
    params.set_maxPolys(maxPolys);
    const navMesh = new R.NavMesh();
    const ok = navMesh.initTiled(params);
    R.destroy(params);
    if (!ok) { navMesh.destroy(); return 0; }
    const handle = nextHandle++;
    meshes.set(handle, { navMesh, query: null, filter: new R.dtQueryFilter(), include: -1, exclude: -1,
                         tiles: new Map(), s: scratch() });
    return handle;
  }

  function initQuery(handle, maxNodes) {
    const m = mesh(handle);
    if (m.query) m.query.destroy();
    m.query = new R.NavMeshQuery();
    if (failed(m.query.init(m.navMesh, maxNodes))) { m.query.destroy(); m.query = null; return false; }
    return true;
  }

  function destroyMesh(handle) {
    const m = meshes.get(handle);
    if (!m) return;
    meshes.delete(handle);
    if (m.query) m.query.destroy();
    m.navMesh.destroy();  // tiles were added without handing their data over
    for (const data of m.tiles.values()) { data.free(); R.destroy(data); }
    R.destroy(m.filter);
    for (const o of Object.values(m.s)) R.destroy(o);
  }

  function tileRefAt(handle, x, z) {
    return mesh(handle).navMesh.getTileRefAt(x, z, 0) >>> 0;
  }

  function removeTile(handle, ref) {
    const m = mesh(handle);
    ref >>>= 0;
    const result = m.navMesh.removeTile(ref);
    const status = result.get_status();
    const data = m.tiles.get(ref);
    if (data) { m.tiles.delete(ref); data.free(); R.destroy(data); }
    return status;
  }

  // The tile's bytes stay with the mesh until the tile is removed. Returns the
  // status (a failure has the top bit set).
  function addTile(handle, bytes) {
    const m = mesh(handle);
    const data = new R.UnsignedCharArray();
    data.copy(bytes, bytes.length);
    const status = m.navMesh.addTile(data, 0, 0, m.s.ref);
    if (failed(status)) { data.free(); R.destroy(data); return status; }
    m.tiles.set(m.s.ref.get_value() >>> 0, data);
    return status;
  }

  // One tile of the mesh, cut out of the floor triangles with the carvers marked
  // unwalkable, as Detour tile bytes (null when nothing is walkable there). c holds
  // the tile's build settings (see BuildTileData in nav_mesh_build.cpp), triangles
  // nine numbers each, carvers {outline: [x, y, z, ...], minY, maxY}.
  function buildTile(c, triangles, carvers) {
    const ctx = new R.rcContext();
    const solid = recast.allocHeightfield();
    const compact = recast.allocCompactHeightfield();
    const contours = recast.allocContourSet();
    const polys = recast.allocPolyMesh();
    const detail = recast.allocPolyMeshDetail();
    const temps = [];
    const keep = (o) => { temps.push(o); return o; };
    let failure = '';
    let bytes = null;
    try {
      if (!recast.createHeightfield(ctx, solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) {
        failure = 'height field';
        return { failure };
      }
      const triCount = triangles.length / 9;
      if (triCount > 0) {
        const verts = keep(new R.FloatArray());
        verts.copy(triangles, triangles.length);
        const tris = keep(new R.IntArray());
        tris.copy(Array.from({ length: triCount * 3 }, (_, i) => i), triCount * 3);
        const areas = keep(new R.UnsignedCharArray());
        areas.copy(new Array(triCount).fill(WALKABLE_AREA), triCount);
        if (!recast.rasterizeTriangles(ctx, verts, triCount * 3, tris, areas, triCount, solid, c.walkableClimb)) {
          failure = 'rasterising the floor';
          return { failure };
        }
      }
      recast.filterLowHangingWalkableObstacles(ctx, c.walkableClimb, solid);
      recast.filterLedgeSpans(ctx, c.walkableHeight, c.walkableClimb, solid);
      recast.filterWalkableLowHeightSpans(ctx, c.walkableHeight, solid);
      if (!recast.buildCompactHeightfield(ctx, c.walkableHeight, c.walkableClimb, solid, compact)) {
        failure = 'compact height field';
        return { failure };
      }
      for (const carver of carvers) {
        const outline = keep(new R.FloatArray());
        outline.copy(carver.outline, carver.outline.length);
        recast.markConvexPolyArea(ctx, outline, carver.outline.length / 3, carver.minY, carver.maxY, NULL_AREA, compact);
      }
      if (!recast.erodeWalkableArea(ctx, c.walkableRadius, compact) || !recast.buildDistanceField(ctx, compact) ||
          !recast.buildRegions(ctx, compact, c.borderSize, c.minRegionArea, c.mergeRegionArea)) {
        failure = 'regions';
        return { failure };
      }
      if (!recast.buildContours(ctx, compact, c.maxSimplificationError, c.maxEdgeLen, contours, 1)) {
        failure = 'contours';
        return { failure };
      }
      if (contours.get_nconts() === 0) return { bytes: null };
      if (!recast.buildPolyMesh(ctx, contours, c.maxVertsPerPoly, polys) ||
          !recast.buildPolyMeshDetail(ctx, polys, compact, c.detailSampleDist, c.detailSampleMaxError, detail)) {
        failure = 'polygons';
        return { failure };
      }
      const npolys = polys.get_npolys();
      if (npolys === 0) return { bytes: null };
      for (let i = 0; i < npolys; ++i) {
        const walkable = polys.get_areas(i) === WALKABLE_AREA;
        polys.set_flags(i, walkable ? 1 : 0);
        if (walkable) polys.set_areas(i, 0);
      }
      const params = keep(new R.dtNavMeshCreateParams());
      builder.setPolyMeshCreateParams(params, polys);
      builder.setPolyMeshDetailCreateParams(params, detail);
      params.set_walkableHeight(c.agentHeight);
      params.set_walkableRadius(c.agentRadius);
      params.set_walkableClimb(c.maxClimb);
      params.set_tileX(c.tileX);
      params.set_tileY(c.tileZ);
      params.set_tileLayer(0);
      for (let i = 0; i < 3; ++i) {
        params.set_bmin(i, polys.get_bmin(i));
        params.set_bmax(i, polys.get_bmax(i));
      }
      params.set_cs(c.cs);
      params.set_ch(c.ch);
      params.set_buildBvTree(true);
      const made = builder.createNavMeshData(params);
      if (!made.get_success()) { failure = 'tile data'; return { failure }; }
      const data = made.get_navMeshData();
      const size = data.get_size();
      const at = data.getDataPointer();
      bytes = new Uint8Array(R.HEAPU8.buffer, at, size).slice();
      data.free();
      return { bytes };
    } finally {
      for (const o of temps) { if (o.free) o.free(); R.destroy(o); }
      recast.freeHeightfield(solid);
      recast.freeCompactHeightfield(compact);
      recast.freeContourSet(contours);
      recast.freePolyMesh(polys);
      recast.freePolyMeshDetail(detail);
      R.destroy(ctx);
    }
  }

  // --- queries ----------------------------------------------------------------

  const vec = (v) => [v.get_x(), v.get_y(), v.get_z()];

  function findNearestPoly(handle, include, exclude, center, extents) {
    const m = mesh(handle);
    m.s.ref.set_value(0);
    const status = m.query.findNearestPoly(center, extents, filterFor(m, include, exclude), m.s.ref, m.s.point, m.s.over);
    const ref = m.s.ref.get_value() >>> 0;
    if (failed(status) || !ref) return null;
    return { ref, point: vec(m.s.point) };
  }

  function findPath(handle, include, exclude, startRef, endRef, start, end, maxPath) {
    const m = mesh(handle);
    m.s.path.resize(maxPath);
    const status = m.query.findPath(startRef >>> 0, endRef >>> 0, start, end, filterFor(m, include, exclude), m.s.path, maxPath);
    if (failed(status)) return [];
    const count = m.s.path.get_size();
    const refs = new Array(count);
    for (let i = 0; i < count; ++i) refs[i] = m.s.path.get(i) >>> 0;
    return refs.filter((r) => r !== 0);
  }

  // The corners of the string-pulled path: {points: [x,y,z,...], flags: [...], refs: [...]}.
  function findStraightPath(handle, start, end, path, maxCorners) {
    const m = mesh(handle);
    const s = m.s;
    s.polys.copy(path, path.length);
    s.straight.resize(maxCorners * 3);
    s.straightFlags.resize(maxCorners);
    s.straightRefs.resize(maxCorners);
    s.count.set_value(0);
    const status = m.query.findStraightPath(start, end, s.polys, s.straight, s.straightFlags, s.straightRefs, s.count, maxCorners, 0);
    const count = failed(status) ? 0 : s.count.get_value();
    const points = new Array(count * 3);
    const flags = new Array(count);
    const refs = new Array(count);
    for (let i = 0; i < count; ++i) {
      for (let k = 0; k < 3; ++k) points[i * 3 + k] = s.straight.get(i * 3 + k);
      flags[i] = s.straightFlags.get(i);
      refs[i] = s.straightRefs.get(i) >>> 0;
    }
    return { points, flags, refs };
  }

  function closestPointOnPoly(handle, ref, pos) {
    const m = mesh(handle);
    const status = m.query.closestPointOnPoly(ref >>> 0, pos, m.s.point, m.s.over);
    return failed(status) ? null : vec(m.s.point);
  }

  // Slides from start towards end along the mesh: {point, visited} (visited from
  // the start polygon to the one reached).
  function moveAlongSurface(handle, include, exclude, startRef, start, end, maxVisited) {
    const m = mesh(handle);
    m.s.visited.resize(maxVisited);
    const status = m.query.moveAlongSurface(startRef >>> 0, start, end, filterFor(m, include, exclude), m.s.point, m.s.visited, maxVisited);
    if (failed(status)) return null;
    const count = m.s.visited.get_size();
    const visited = [];
    for (let i = 0; i < count; ++i) {
      const r = m.s.visited.get(i) >>> 0;
      if (r) visited.push(r);
    }
    return { point: vec(m.s.point), visited };
  }

  // A straight walk along the mesh: {t, path} (t is 1e30 or more when end is reached).
  function raycast(handle, include, exclude, startRef, start, end) {
    const m = mesh(handle);
    const hit = m.s.hit;
    const status = m.query.raycast(startRef >>> 0, start, end, filterFor(m, include, exclude), 0, hit, 0);
    if (failed(status)) return null;
    const count = hit.get_pathCount();
    const path = new Array(count);
    for (let i = 0; i < count; ++i) path[i] = hit.get_path(i) >>> 0;
    return { t: hit.get_t(), path };
  }

  function polyHeight(handle, ref, pos) {
    const m = mesh(handle);
    const status = m.query.getPolyHeight(ref >>> 0, pos, m.s.height);
    return failed(status) ? null : m.s.height.get_value();
  }

  function isValidPolyRef(handle, ref) {
    return mesh(handle).navMesh.isValidPolyRef(ref >>> 0);
  }

  // The walls (polygon edges with nothing walkable beyond) of the polygons within
  // radius of center, reached from startRef without crossing a wall: the nearest
  // maxSegments, as [ax, ay, az, bx, by, bz] running along each polygon's outline.
  function wallSegments(handle, include, exclude, startRef, center, radius, maxSegments) {
    const m = mesh(handle);
    const s = m.s;
    const maxPolys = 64;
    s.around.resize(maxPolys);
    s.aroundParents.resize(maxPolys);
    s.aroundCosts.resize(maxPolys);
    s.count.set_value(0);
    const status = m.query.findPolysAroundCircle(startRef >>> 0, center, radius, filterFor(m, include, exclude),
                                                 s.around, s.aroundParents, s.aroundCosts, s.count, maxPolys);
    if (failed(status)) return [];
    const found = [];
    const polyCount = s.count.get_value();
    for (let p = 0; p < polyCount; ++p) {
      const at = m.navMesh.getTileAndPolyByRef(s.around.get(p) >>> 0);
      if (failed(at.get_status())) continue;
      const tile = at.get_tile();
      const poly = at.get_poly();
      const n = poly.get_vertCount();
      for (let j = 0; j < n; ++j) {
        if (edgeLeadsOn(tile, poly, j)) continue;
        const a = poly.get_verts(j) * 3;
        const b = poly.get_verts((j + 1) % n) * 3;
        const seg = [tile.get_verts(a), tile.get_verts(a + 1), tile.get_verts(a + 2),
                     tile.get_verts(b), tile.get_verts(b + 1), tile.get_verts(b + 2)];
        const d = distanceToSegment2D(center, seg);
        if (d <= radius * radius) found.push({ d, seg });
      }
    }
    found.sort((x, y) => x.d - y.d);
    return found.slice(0, maxSegments).map((f) => f.seg);
  }

  // Whether the edge j of the polygon opens onto another walkable polygon.
  function edgeLeadsOn(tile, poly, j) {
    const nei = poly.get_neis(j);
    if (!(nei & EXT_LINK)) return nei !== 0;
    for (let k = poly.get_firstLink() >>> 0; k !== NULL_LINK; k = tile.get_links(k).get_next() >>> 0) {
      const link = tile.get_links(k);
      if (link.get_edge() === j && link.get_ref() !== 0) return true;
    }
    return false;
  }

  function distanceToSegment2D(p, s) {
    const dx = s[3] - s[0];
    const dz = s[5] - s[2];
    const d = dx * dx + dz * dz;
    let t = d > 0 ? ((p[0] - s[0]) * dx + (p[2] - s[2]) * dz) / d : 0;
    t = Math.max(0, Math.min(1, t));
    const x = s[0] + t * dx - p[0];
    const z = s[2] + t * dz - p[2];
    return x * x + z * z;
  }

  return {
    createMesh, initQuery, destroyMesh, tileRefAt, removeTile, addTile, buildTile,
    findNearestPoly, findPath, findStraightPath, closestPointOnPoly, moveAlongSurface, raycast,
    polyHeight, isValidPolyRef, wallSegments,
  };
}
