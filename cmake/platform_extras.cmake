
# --- navigation: Recast builds the walkable mesh, Detour plans and steers agents
target_include_directories(wrench_platform PRIVATE /usr/include/recastnavigation)
target_link_libraries(wrench_platform PUBLIC DetourTileCache DetourCrowd Detour Recast)

# --- physics: Bullet runs rigid bodies, trigger volumes, queries and the character
# mover. Its headers stay private to the platform.
target_include_directories(wrench_platform PRIVATE /usr/include/bullet)
target_link_libraries(wrench_platform PUBLIC BulletDynamics BulletCollision LinearMath)
