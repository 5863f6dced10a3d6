#!/usr/bin/env bash
# The game in the browser (WebAssembly through Debian's emscripten).
#
#   scripts/web.sh setup      Debian packages: what the desktop's set-up installs, emscripten,
#                             chromium, the source entry (waits for another install's lock)
#   scripts/web.sh deps       the libraries from Debian's sources, once, into the cache
#   scripts/web.sh build      the game, then the deployable page in build-web/site/
#                             (runs setup and deps when needed)
#   scripts/web.sh serve      serves build-web/site/ on http://127.0.0.1:${WRENCH_WEB_PORT:-8080}/
#   scripts/web.sh test [DIR] the browser test (headless Chromium at a phone viewport);
#                             screenshots into DIR (default build-web/screenshots/)
#
# The emscripten ports cannot be downloaded here, so SDL2, SDL2_mixer, Bullet,
# SQLite, Dear ImGui and Recast/Detour are built from Debian's source packages
# (apt-get source; the same releases the desktop links) into $WRENCH_WEB_CACHE
# (default .cache/web/, ignored by git). The desktop build does not use any of this.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${WRENCH_WEB_CACHE:-$root/.cache/web}"
out="$root/build-web"
jobs="${WRENCH_JOBS:-4}"
# Debian's emscripten runs its tools with node and needs node's own modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

say() { echo "== web: $*"; }

# --- Debian packages ------------------------------------------------------------

setup() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Everything the desktop's set-up installs (cmake, the header-only libraries,
  # the font), then what the browser build adds to it.
  local need=() pkg
  mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$root/scripts/packages.txt")
  wanted+=(emscripten chromium tcl dpkg-dev python3-websocket gzip)
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
  done
  local sources=/etc/apt/sources.list.d/wrench-deb-src.sources
  if [ ! -f "$sources" ]; then
    say "adding Debian's source entry ($sources)"
    $sudo tee "$sources" >/dev/null <<'EOF2'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  fi
  if [ "${#need[@]}" -gt 0 ]; then
    say "installing ${need[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${need[@]}"
  fi
}

# --- the libraries, from Debian's sources ---------------------------------------
fetch() {  # fetch SOURCE-PACKAGE: unpacks it under $cache/src once, prints its folder
  local pkg="$1" dir
  mkdir -p "$cache/src"
  dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)"
  if [ -z "$dir" ]; then
    (cd "$cache/src" && apt-get source -q "$pkg" >&2)
    dir="$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)"
  fi
  echo "$dir"
}

compile_all() {  # compile_all LIB CC FLAGS... -- FILES...: objects into one archive
  local lib="$1" cc="$2"; shift 2
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  local objdir="$cache/obj/$lib"
  rm -rf "$objdir"; mkdir -p "$objdir"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'f="$1"; shift; o="$0/$(echo "$f" | md5sum | cut -c1-12)-$(basename "$f").o"; '"$cc"' "$@" -c "$f" -o "$o"' \
    "$objdir" {} "${flags[@]}"
  emar rcs "$cache/lib/lib$lib.a" "$objdir"/*.o
}

deps_sdl2() {
  [ -f "$cache/lib/libww_SDL2.a" ] && return
  local s; s="$(fetch libsdl2)"
  say "SDL2 from $(basename "$s")"
  # A fixed list of sources with SDL's own emscripten config header, instead of
  # its configure script (minutes under emcmake).
  local files=()
  local d
  for d in . atomic audio audio/dummy audio/disk audio/emscripten cpuinfo dynapi events \
           file filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten \
           joystick/virtual libm loadso/dlopen locale locale/emscripten misc misc/emscripten \
           power power/emscripten render render/opengles2 render/software sensor sensor/dummy \
           stdlib thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
    files+=("$s/src/$d"/*.c)
  done
  compile_all ww_SDL2 emcc -O2 -w -I"$s/include" -- "${files[@]}"
  rm -rf "$cache/include/SDL2"; mkdir -p "$cache/include/SDL2"
  cp "$s"/include/*.h "$cache/include/SDL2/"
}

deps_mixer() {
  [ -f "$cache/lib/libww_SDL2_mixer.a" ] && return
  local s; s="$(fetch libsdl2-mixer)"
  say "SDL2_mixer from $(basename "$s") (WAV only: the game makes its sounds in code)"
  compile_all ww_SDL2_mixer emcc -O2 -w -I"$cache/include/SDL2" -I"$s/include" -I"$s/src" \
    -I"$s/src/codecs" -DMUSIC_WAV -- "$s"/src/*.c "$s"/src/codecs/load_aiff.c \
    "$s"/src/codecs/load_voc.c "$s"/src/codecs/music_wav.c "$s"/src/codecs/mp3utils.c
  cp "$s"/include/SDL_mixer.h "$cache/include/SDL2/"
}

deps_bullet() {
  [ -f "$cache/lib/libBullet.a" ] && return
  local s; s="$(fetch bullet)"
  say "Bullet from $(basename "$s")"
  compile_all Bullet em++ -O2 -w -I"$s/src" -- "$s/src/btLinearMathAll.cpp" \
    "$s/src/btBulletCollisionAll.cpp" "$s/src/btBulletDynamicsAll.cpp"
  rm -rf "$cache/include/bullet"; mkdir -p "$cache/include/bullet"
  (cd "$s/src" && find . -name '*.h' -exec cp --parents {} "$cache/include/bullet/" \;)
}

deps_sqlite() {
  [ -f "$cache/lib/libsqlite3.a" ] && return
  local s; s="$(fetch sqlite3)"
  say "SQLite from $(basename "$s")"
  # The one-file source is made by SQLite's own tools (native, with tclsh).
  local b="$cache/obj/sqlite3-amalgamation"
  if [ ! -f "$b/sqlite3.c" ]; then
    rm -rf "$b"; mkdir -p "$b"
    (cd "$b" && "$s/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  fi
  compile_all sqlite3 emcc -O2 -w -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -- "$b/sqlite3.c"
  cp "$b/sqlite3.h" "$cache/include/"
}

deps_imgui() {
  [ -f "$cache/lib/libimgui.a" ] && return
  local s; s="$(fetch imgui)"
  say "Dear ImGui from $(basename "$s")"
  compile_all imgui em++ -O2 -w -I"$s" -I"$cache/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -- \
    "$s/imgui.cpp" "$s/imgui_draw.cpp" "$s/imgui_tables.cpp" "$s/imgui_widgets.cpp" \
    "$s/backends/imgui_impl_sdl.cpp" "$s/backends/imgui_impl_opengl3.cpp"
  rm -rf "$cache/include/imgui"; mkdir -p "$cache/include/imgui"
  cp "$s"/*.h "$s/backends/imgui_impl_sdl.h" "$s/backends/imgui_impl_opengl3.h" \
    "$s/backends/imgui_impl_opengl3_loader.h" "$cache/include/imgui/" 2>/dev/null || true
}

# Debian's header-only libraries, seen by the browser build without the rest of
# the system's headers.
deps_host_headers() {
  local h="$cache/include/host" name
  mkdir -p "$h"
  for name in nlohmann glm spdlog fmt CLI stb; do
    ln -sfn "/usr/include/$name" "$h/$name"
  done
  ln -sf /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$h/"
}

deps_recast() {
  [ -f "$cache/lib/libww_recast.a" ] && return
  local s; s="$(fetch recastnavigation)"
  say "Recast/Detour from $(basename "$s") (the release the desktop links)"
  local part inc=()
  for part in Recast Detour DetourCrowd DetourTileCache; do inc+=(-I"$s/$part/Include"); done
  compile_all ww_recast em++ -O2 -w "${inc[@]}" -- "$s"/Recast/Source/*.cpp "$s"/Detour/Source/*.cpp \
    "$s"/DetourCrowd/Source/*.cpp "$s"/DetourTileCache/Source/*.cpp
  rm -rf "$cache/include/recastnavigation"; mkdir -p "$cache/include/recastnavigation"
  cp "$s"/{Recast,Detour,DetourCrowd,DetourTileCache}/Include/*.h "$cache/include/recastnavigation/"
}

deps() {
  mkdir -p "$cache/lib" "$cache/include"
  deps_host_headers
  deps_sdl2
  deps_mixer
  deps_bullet
  deps_sqlite
  deps_imgui
  deps_recast
}

# --- the game -------------------------------------------------------------------
build() {
  setup
  deps
  say "the game into $out"
  cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DWRENCH_WEB_CACHE="$cache" -DWRENCH_TESTS=OFF -DWRENCH_BENCH=OFF >/dev/null
  cmake --build "$out" -j "$jobs"
  site
}

# The deployable page: only what a web server should serve, in a folder of its
# own (no CMake cache, no compile commands): the game, the page, the web app's
# manifest and icons (drawn by scripts/draw_icons.py) and the service worker, told
# this build's version and files.
site() {
  local dir="$out/site"
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$out"/wrenchworks.{js,wasm,data} "$root"/web/manifest.webmanifest "$dir/"
  /usr/bin/python3 "$root/scripts/draw_icons.py" "$dir"
  /usr/bin/python3 - "$root/web" "$dir" <<'PY'
import hashlib, json, os, sys
web, site = sys.argv[1], sys.argv[2]
files = sorted(os.listdir(site))
sizes = {name: os.path.getsize(os.path.join(site, name)) for name in files}
version = hashlib.sha256()
for name in files:
    with open(os.path.join(site, name), "rb") as f:
        version.update(name.encode() + b"\0" + f.read())
with open(os.path.join(web, "index.html")) as f:
    page = f.read().replace("@WRENCH_FILES@", json.dumps(sizes))
with open(os.path.join(site, "index.html"), "w") as f:
    f.write(page)
version.update(page.encode())
with open(os.path.join(web, "sw.js")) as f:
    worker = f.read()
worker = worker.replace("@WRENCH_VERSION@", version.hexdigest()[:16])
worker = worker.replace("@WRENCH_FILE_LIST@", json.dumps(["index.html"] + files))
with open(os.path.join(site, "sw.js"), "w") as f:
    f.write(worker)
PY
  say "the page in $dir: $(cd "$dir" && ls | tr '\n' ' ')"
}

serve() {
  [ -f "$out/site/index.html" ] || { echo "no web build: run scripts/web.sh build first" >&2; exit 1; }
  local port="${WRENCH_WEB_PORT:-8080}"
  say "serving $out/site on http://127.0.0.1:$port/"
  exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
}

case "${1:-build}" in
  setup) setup ;;
  deps) setup; deps ;;
  build) build ;;
  serve) serve ;;
  test) shift; exec /usr/bin/python3 "$root/tests/web/browser_test.py" "$out/site" "$@" ;;
  site) site ;;
  *) echo "usage: scripts/web.sh [setup|deps|build|site|serve|test [SCREENSHOT-DIR]]" >&2; exit 2 ;;
esac
