/*
 * Gives the game's name and version text for the help output.
 */
#pragma once
namespace app {
inline constexpr const char* kGameName = "Wrenchworks";
const char* Version();
}  // namespace app
