#pragma once
// The size of the screen the game is drawn on, in pixels. The window keeps it
// current; without a window (headless runs, tests) it stays at 1280x720 so that
// projections of world points to the screen still give the same figures.

namespace ww::Screen {

inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 720;

int Width();
int Height();
void SetSize(int width, int height);

}  // namespace ww::Screen
