
# --- navigation: Recast builds the walkable mesh, Detour plans and steers agents
target_include_directories(wrench_platform PRIVATE /usr/include/recastnavigation)
target_link_libraries(wrench_platform PUBLIC DetourTileCache DetourCrowd Detour Recast)
