// The game's side of the walking mesh in the browser: copies numbers between the
// game's memory and web/nav.js (the page puts its bridge in globalThis.wrenchNav
// before the game starts). See src/platform/nav/detour_browser.h.
mergeInto(LibraryManager.library, {
  $wrenchNavVec: function (ptr) {
    return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]];
  },
  $wrenchNavPut: function (ptr, values) {
    for (var i = 0; i < values.length; ++i) HEAPF32[(ptr >> 2) + i] = values[i];
  },
  $wrenchNavRefs: function (ptr, count) {
    return Array.from(HEAPU32.subarray(ptr >> 2, (ptr >> 2) + count));
  },

  wrench_nav_available: function () {
    return globalThis.wrenchNav ? 1 : 0;
  },
  wrench_nav_create_mesh__deps: ['$wrenchNavVec'],
  wrench_nav_create_mesh: function (origin, tileWidth, tileHeight, maxTiles, maxPolys) {
    return globalThis.wrenchNav ? wrenchNav.createMesh(wrenchNavVec(origin), tileWidth, tileHeight, maxTiles, maxPolys) : 0;
  },
  wrench_nav_init_query: function (mesh, maxNodes) {
    return wrenchNav.initQuery(mesh, maxNodes) ? 1 : 0;
  },
  wrench_nav_destroy_mesh: function (mesh) {
    if (globalThis.wrenchNav) wrenchNav.destroyMesh(mesh);
  },
  wrench_nav_tile_ref_at: function (mesh, x, z) {
    return wrenchNav.tileRefAt(mesh, x, z);
  },
  wrench_nav_remove_tile: function (mesh, ref) {
    return wrenchNav.removeTile(mesh, ref >>> 0);
  },
  wrench_nav_add_tile: function (mesh, data, size) {
    return wrenchNav.addTile(mesh, HEAPU8.subarray(data, data + size));
  },
  // Returns tile bytes made with malloc (the caller frees them), or 0: *failed is
  // set when a build step failed (its name written to failedStep).
  wrench_nav_build_tile__deps: ['malloc', '$wrenchNavCarvers'],
  wrench_nav_build_tile: function (config, triangles, triangleFloats, carvers, carverFloats, size, failedStep, failedStepSize) {
    var c = Array.from(HEAPF32.subarray(config >> 2, (config >> 2) + 27));
    var names = ['cs', 'ch', 'walkableHeight', 'walkableClimb', 'walkableRadius', 'maxEdgeLen',
                 'maxSimplificationError', 'minRegionArea', 'mergeRegionArea', 'maxVertsPerPoly', 'tileSize',
                 'borderSize', 'width', 'height', 'detailSampleDist', 'detailSampleMaxError'];
    var settings = {};
    for (var i = 0; i < names.length; ++i) settings[names[i]] = c[i];
    settings.bmin = c.slice(16, 19);
    settings.bmax = c.slice(19, 22);
    settings.agentHeight = c[22];
    settings.agentRadius = c[23];
    settings.maxClimb = c[24];
    settings.tileX = c[25];
    settings.tileZ = c[26];
    var tris = Array.from(HEAPF32.subarray(triangles >> 2, (triangles >> 2) + triangleFloats));
    var result = wrenchNav.buildTile(settings, tris, wrenchNavCarvers(carvers, carverFloats));
    HEAP32[size >> 2] = 0;
    if (result.failure) {
      stringToUTF8(result.failure, failedStep, failedStepSize);
      return 0;
    }
    if (!result.bytes) return 0;
    var out = _malloc(result.bytes.length);
    HEAPU8.set(result.bytes, out);
    HEAP32[size >> 2] = result.bytes.length;
    return out;
  },
  // Carvers come packed as [corner count, lowest, highest, x, y, z, x, y, z, ...] one after another.
  $wrenchNavCarvers: function (ptr, count) {
    var f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    var carvers = [];
    for (var i = 0; i < f.length;) {
      var n = f[i];
      carvers.push({ minY: f[i + 1], maxY: f[i + 2], outline: Array.from(f.subarray(i + 3, i + 3 + n * 3)) });
      i += 3 + n * 3;
    }
    return carvers;
  },
  wrench_nav_find_nearest__deps: ['$wrenchNavVec', '$wrenchNavPut'],
  wrench_nav_find_nearest: function (mesh, include, exclude, center, extents, point) {
    var found = wrenchNav.findNearestPoly(mesh, include, exclude, wrenchNavVec(center), wrenchNavVec(extents));
    if (!found) return 0;
    wrenchNavPut(point, found.point);
    return found.ref;
  },
  wrench_nav_find_path__deps: ['$wrenchNavVec'],
  wrench_nav_find_path: function (mesh, include, exclude, startRef, endRef, start, end, path, maxPath) {
    var refs = wrenchNav.findPath(mesh, include, exclude, startRef >>> 0, endRef >>> 0, wrenchNavVec(start), wrenchNavVec(end), maxPath);
    HEAPU32.set(refs, path >> 2);
    return refs.length;
  },
  wrench_nav_straight_path__deps: ['$wrenchNavVec', '$wrenchNavPut', '$wrenchNavRefs'],
  wrench_nav_straight_path: function (mesh, start, end, path, pathCount, points, flags, refs, maxCorners) {
    var r = wrenchNav.findStraightPath(mesh, wrenchNavVec(start), wrenchNavVec(end), wrenchNavRefs(path, pathCount), maxCorners);
    wrenchNavPut(points, r.points);
    HEAPU8.set(r.flags, flags);
    HEAPU32.set(r.refs, refs >> 2);
    return r.flags.length;
  },
  wrench_nav_closest_point__deps: ['$wrenchNavVec', '$wrenchNavPut'],
  wrench_nav_closest_point: function (mesh, ref, pos, out) {
    var p = wrenchNav.closestPointOnPoly(mesh, ref >>> 0, wrenchNavVec(pos));
    if (!p) return 0;
    wrenchNavPut(out, p);
    return 1;
  },
  wrench_nav_move_along__deps: ['$wrenchNavVec', '$wrenchNavPut'],
  wrench_nav_move_along: function (mesh, include, exclude, startRef, start, end, out, visited, maxVisited) {
    var r = wrenchNav.moveAlongSurface(mesh, include, exclude, startRef >>> 0, wrenchNavVec(start), wrenchNavVec(end), maxVisited);
    if (!r) return -1;
    wrenchNavPut(out, r.point);
    HEAPU32.set(r.visited.slice(0, maxVisited), visited >> 2);
    return Math.min(r.visited.length, maxVisited);
  },
  wrench_nav_raycast__deps: ['$wrenchNavVec'],
  wrench_nav_raycast: function (mesh, include, exclude, startRef, start, end) {
    var r = wrenchNav.raycast(mesh, include, exclude, startRef >>> 0, wrenchNavVec(start), wrenchNavVec(end));
    return r ? r.t : -1;
  },
  wrench_nav_poly_height__deps: ['$wrenchNavVec'],
  wrench_nav_poly_height: function (mesh, ref, pos, out) {
    var h = wrenchNav.polyHeight(mesh, ref >>> 0, wrenchNavVec(pos));
    if (h === null) return 0;
    HEAPF32[out >> 2] = h;
    return 1;
  },
  wrench_nav_valid_ref: function (mesh, ref) {
    return wrenchNav.isValidPolyRef(mesh, ref >>> 0) ? 1 : 0;
  },
  wrench_nav_walls__deps: ['$wrenchNavVec', '$wrenchNavPut'],
  wrench_nav_walls: function (mesh, include, exclude, startRef, center, radius, out, maxSegments) {
    var segs = wrenchNav.wallSegments(mesh, include, exclude, startRef >>> 0, wrenchNavVec(center), radius, maxSegments);
    for (var i = 0; i < segs.length; ++i) wrenchNavPut(out + i * 24, segs[i]);
    return segs.length;
  },
});
