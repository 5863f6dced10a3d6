# The browser build (emscripten, see scripts/web.sh): the same sources as the
# desktop program, against the libraries scripts/web.sh built from Debian's
# sources into WRENCH_WEB_CACHE. Only the program: no tests, benchmarks or tools.
set(WEB_CACHE "${WRENCH_WEB_CACHE}")
set(WEB_ROOT "${CMAKE_SOURCE_DIR}/web")

add_compile_options(-fexceptions -mtail-call -Wno-unused-private-field
  "SHELL:-include ${WEB_ROOT}/include/web_compat.h")
add_compile_definitions(GLM_FORCE_XYZW_ONLY FMT_HEADER_ONLY)
include_directories(SYSTEM
  "${WEB_ROOT}/include"                 # <coroutine>
  "${WEB_CACHE}/include"                # sqlite3.h
  "${WEB_CACHE}/include/SDL2"
  "${WEB_CACHE}/include/imgui"
  "${WEB_CACHE}/include/bullet"
  "${WEB_CACHE}/include/recastnavigation"  # Recast/Detour, the release the desktop links
  "${WEB_CACHE}/include/host")          # Debian's header-only libraries (JSON, GLM, spdlog, fmt, CLI11, stb)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/roads/*.cpp src/service/*.cpp src/people/*.cpp src/payments/*.cpp
  src/progression/*.cpp src/world/*.cpp src/tutorials/*.cpp src/ads/*.cpp
  src/menu/*.cpp src/sound/*.cpp src/autoplay/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)

add_executable(wrenchworks ${PLATFORM_SOURCES} ${GAME_SOURCES} ${APP_SOURCES} "${WEB_ROOT}/stb_parts.c")
set_source_files_properties("${WEB_ROOT}/stb_parts.c" PROPERTIES COMPILE_OPTIONS "-w")
target_include_directories(wrenchworks PRIVATE src)
target_compile_definitions(wrenchworks PRIVATE
  WRENCH_CONTENT_DIR="/content"
  WW_HUD_FONT="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  SDL_MAIN_HANDLED)
target_link_directories(wrenchworks PRIVATE "${WEB_CACHE}/lib")
# Named apart from the emscripten ports, which -lSDL2 would bring in.
target_link_libraries(wrenchworks PRIVATE ww_SDL2_mixer ww_SDL2 Bullet sqlite3 imgui ww_recast)
target_link_options(wrenchworks PRIVATE
  -fexceptions -mtail-call
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "--js-library=${WEB_ROOT}/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=wrench_runtime_helpers
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall
  "--pre-js=${WEB_ROOT}/pre.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
  "--preload-file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_target_properties(wrenchworks PROPERTIES SUFFIX ".js")
set_property(TARGET wrenchworks APPEND PROPERTY LINK_DEPENDS
  "${WEB_ROOT}/library.js" "${WEB_ROOT}/pre.js")
