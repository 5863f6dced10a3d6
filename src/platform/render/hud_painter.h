#pragma once
// Paints the HUD toolkit's draw list with the immediate-mode drawing backend:
// rounded panels, outlined text in the HUD font, radial fills and the item icons,
// all drawn from shapes in code (renderer internals).

#include <string>
#include <vector>

#include "platform/ui/draw_list.h"

struct ImDrawList;
struct ImFont;

namespace ww::render {

// The icons the HUD can name.
const std::vector<std::string>& HudIconNames();

class HudPainter {
public:
    // Loads the HUD font at a few sizes into the backend's atlas (before its first frame).
    void LoadFonts();
    void Paint(ImDrawList& target, const ui::DrawList& commands);

private:
    void PaintOne(ImDrawList& target, const ui::DrawCommand& command);
    void PaintRect(ImDrawList& target, const ui::DrawCommand& command) const;
    void PaintText(ImDrawList& target, const ui::DrawCommand& command) const;
    void PaintRadial(ImDrawList& target, const ui::DrawCommand& command);
    void PaintIcon(ImDrawList& target, const ui::DrawCommand& command);
    ImFont* FontFor(float size) const;

    struct SizedFont {
        float size;
        ImFont* font;
    };
    std::vector<SizedFont> _fonts;  // smallest first
    std::vector<std::string> _reportedIcons;
};

}  // namespace ww::render
