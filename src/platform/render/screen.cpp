#include "platform/render/screen.h"

#include <algorithm>

namespace ww::Screen {
namespace {
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
}  // namespace

int Width() {
    return gWidth;
}
int Height() {
    return gHeight;
}

void SetSize(int width, int height) {
    // A minimised window reports zero; keep a usable size for projections.
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

}  // namespace ww::Screen
