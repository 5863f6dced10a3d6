
# --- navigation: Recast builds the walkable mesh, Detour plans and steers agents
target_include_directories(wrench_platform PRIVATE /usr/include/recastnavigation)
target_link_libraries(wrench_platform PUBLIC DetourTileCache DetourCrowd Detour Recast)

# --- window, drawing and the HUD: SDL2 with an OpenGL 3.3 core context (functions
# through libepoxy), Dear ImGui with its SDL2 and OpenGL3 backends built from the
# sources the package ships, stb for PNG screenshots
pkg_check_modules(WW_RENDER_LIBS REQUIRED IMPORTED_TARGET sdl2 epoxy imgui stb)
set(WW_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
set(WW_IMGUI_BACKEND_SOURCES ${WW_IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${WW_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
target_sources(wrench_platform PRIVATE ${WW_IMGUI_BACKEND_SOURCES})
# The GL backend loads its functions through epoxy like the rest of the renderer;
# its own warnings are not ours to fix.
set_source_files_properties(${WW_IMGUI_BACKEND_SOURCES} PROPERTIES
  COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM
  COMPILE_OPTIONS "-w;-include;epoxy/gl.h" SKIP_PRECOMPILE_HEADERS ON)
target_include_directories(wrench_platform PRIVATE /usr/include/imgui/backends)
target_link_libraries(wrench_platform PUBLIC PkgConfig::WW_RENDER_LIBS)
target_compile_definitions(wrench_platform PRIVATE
  WW_HUD_FONT="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# --- physics: Bullet runs rigid bodies, trigger volumes, queries and the character
# mover. Its headers stay private to the platform.
target_include_directories(wrench_platform PRIVATE /usr/include/bullet)
target_link_libraries(wrench_platform PUBLIC BulletDynamics BulletCollision LinearMath)

# --- sound: SDL2's audio mixed by SDL2_mixer; the effects are made in code at start
pkg_check_modules(WW_AUDIO_LIBS REQUIRED IMPORTED_TARGET SDL2_mixer)
target_link_libraries(wrench_platform PUBLIC PkgConfig::WW_AUDIO_LIBS)
