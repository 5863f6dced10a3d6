/*
 * Turns the HUD's draw commands into ImGui draw-list geometry. Paint takes the commands in order,
 * so later ones cover earlier ones; for each it sets the clip, has PaintOne add the geometry for
 * the command's kind, then turns just those vertices if the command is rotated. Icons are drawn by
 * code: PaintIcon picks a function by name, and that function works in unit coordinates through an
 * IconCanvas. LoadFonts needs a current ImGui context and fills the font list that FontFor chooses
 * from. The painter also remembers which unknown icon names it has reported.
 */
#include "platform/render/hud_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include <imgui.h>

#include "platform/core/log.h"

#ifndef WW_HUD_FONT
// A build can define another font path. The file is looked for only at run time, in LoadFonts, so
// a wrong path does not stop the build.
#define WW_HUD_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace ww::render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Channels outside 0..1 are clamped: 1.2 packs as 255 and -0.1 as 0.
ImU32 ToColor(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                                 std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

// The colour is 0xRRGGBB: 0xf4a91a gives red 244, green 169 and blue 26. Alpha is not clamped here
// and must already lie in 0..1, as IconCanvas sees to; a larger one would not fit its byte.
ImU32 Hex(std::uint32_t rgb, float alpha) {
    return IM_COL32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, static_cast<int>(alpha * 255.0f));
}

ImVec2 V(const glm::vec2& v) {
    return {v.x, v.y};
}

// Draws an icon in a unit square laid over the command's rect (kept square, centred).
class IconCanvas {
public:
    // Only the alpha of the command's colour counts, since the drawing functions choose the hues
    // themselves. The draw list is held by reference and must outlive the canvas; the font may be
    // null.
    IconCanvas(ImDrawList& target, const ui::DrawCommand& command, ImFont* font)
        : _target(target), _alpha(std::clamp(command.color.w, 0.0f, 1.0f)), _font(font) {
        const glm::vec2 size = command.max - command.min;
        // A rect of 100 by 60 gives a scale of 60 and an origin 20 in from its left edge.
        _scale = std::min(size.x, size.y);
        _origin = command.min + (size - glm::vec2(_scale)) * 0.5f;
    }

    // Positions go through P and lengths through S, so an icon keeps its proportions at every
    // size. Unit y grows downwards, and nothing stops a shape outside 0..1 from spilling over the
    // rect.
    ImVec2 P(float x, float y) const { return {_origin.x + x * _scale, _origin.y + y * _scale}; }
    float S(float v) const { return v * _scale; }
    ImU32 C(std::uint32_t rgb) const { return Hex(rgb, _alpha); }

    void Circle(float x, float y, float r, std::uint32_t rgb) {
        _target.AddCircleFilled(P(x, y), S(r), C(rgb), 32);
    }
    void Ring(float x, float y, float r, std::uint32_t rgb, float width) {
        _target.AddCircle(P(x, y), S(r), C(rgb), 32, S(width));
    }
    void Box(float x0, float y0, float x1, float y1, std::uint32_t rgb, float rounding = 0.0f) {
        _target.AddRectFilled(P(x0, y0), P(x1, y1), C(rgb), S(rounding));
    }
    void Line(float x0, float y0, float x1, float y1, std::uint32_t rgb, float width) {
        _target.AddLine(P(x0, y0), P(x1, y1), C(rgb), S(width));
    }
    // The eight numbers are four x, y corners in order around the outline; swapping two neighbours
    // would make the shape cross itself.
    void Quad(std::array<float, 8> p, std::uint32_t rgb) {
        _target.AddQuadFilled(P(p[0], p[1]), P(p[2], p[3]), P(p[4], p[5]), P(p[6], p[7]), C(rgb));
    }
    void Triangle(std::array<float, 6> p, std::uint32_t rgb) {
        _target.AddTriangleFilled(P(p[0], p[1]), P(p[2], p[3]), P(p[4], p[5]), C(rgb));
    }
    // Angles in radians, 0 along +x, growing clockwise on screen.
    void Arc(float x, float y, float r, float from, float to, std::uint32_t rgb, float width) {
        // PathArcTo only gathers points and PathStroke draws and clears them, so the two belong
        // together: points left behind would run into the next path.
        _target.PathArcTo(P(x, y), S(r), from, to, 24);
        _target.PathStroke(C(rgb), 0, S(width));
    }
    // A bar of the given width and thickness centred on (x, y), turned by angle.
    void Bar(float x, float y, float length, float thickness, float angle, std::uint32_t rgb) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float hl = length * 0.5f;
        const float ht = thickness * 0.5f;
        // The corners are the centre plus or minus half the length along (c, s) and half the
        // thickness along (-s, c). At angle 0 the first is (x - hl, y - ht), the top-left one; a
        // positive angle turns the bar clockwise on screen.
        Quad({x - c * hl + s * ht, y - s * hl - c * ht, x + c * hl + s * ht, y + s * hl - c * ht,
              x + c * hl - s * ht, y + s * hl + c * ht, x - c * hl - s * ht, y - s * hl + c * ht},
             rgb);
    }
    void Text(float x, float y, float size, const char* text, std::uint32_t rgb) {
        if (!_font) {
            return;
        }
        // The huge width limit and the zero wrap width measure the text as one unbroken line. Half
        // of that extent is then taken off, because AddText wants the top-left corner while (x, y)
        // is the centre.
        const ImVec2 extent = _font->CalcTextSizeA(S(size), 1e9f, 0.0f, text);
        const ImVec2 at = P(x, y);
        _target.AddText(_font, S(size), ImVec2(at.x - extent.x * 0.5f, at.y - extent.y * 0.5f), C(rgb), text);
    }

private:
    ImDrawList& _target;
    float _alpha;
    ImFont* _font;
    glm::vec2 _origin{0.0f};
    float _scale = 1.0f;
};

void DrawWheel(IconCanvas& c) {
    // Shapes go from back to front, here and in the other icons: with no depth, the order of the
    // calls alone decides what covers what.
    c.Circle(0.5f, 0.5f, 0.46f, 0x2b2d36);
    for (int i = 0; i < 14; ++i) {
        // Fourteen treads, about 25.7 degrees apart, run from radius 0.37 to 0.45 and so end just
        // inside the tyre's edge at 0.46.
        const float a = 2.0f * kPi * static_cast<float>(i) / 14.0f;
        c.Line(0.5f + std::cos(a) * 0.37f, 0.5f + std::sin(a) * 0.37f, 0.5f + std::cos(a) * 0.45f,
               0.5f + std::sin(a) * 0.45f, 0x474a57, 0.05f);
    }
    c.Circle(0.5f, 0.5f, 0.3f, 0xd3d7e0);
    for (int i = 0; i < 5; ++i) {
        // Angle 0 points right, so a quarter turn is taken off to stand the first spoke upright.
        const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f - kPi * 0.5f;
        c.Line(0.5f, 0.5f, 0.5f + std::cos(a) * 0.27f, 0.5f + std::sin(a) * 0.27f, 0x8d93a3, 0.07f);
    }
    c.Circle(0.5f, 0.5f, 0.09f, 0x5b6172);
}

void DrawOil(IconCanvas& c) {
    c.Line(0.62f, 0.5f, 0.9f, 0.3f, 0xc27a08, 0.08f);
    // This half circle passes through the left side; its two ends are hidden under the boxes drawn
    // next, which leaves a handle.
    c.Arc(0.3f, 0.52f, 0.17f, kPi * 0.5f, kPi * 1.5f, 0xc27a08, 0.06f);
    c.Box(0.28f, 0.3f, 0.56f, 0.42f, 0xc27a08, 0.03f);
    c.Box(0.18f, 0.4f, 0.68f, 0.86f, 0xf4a91a, 0.07f);
    c.Box(0.18f, 0.56f, 0.68f, 0.7f, 0xfff1c9);
    c.Circle(0.9f, 0.55f, 0.055f, 0x3b2a12);
    c.Triangle({0.85f, 0.54f, 0.95f, 0.54f, 0.9f, 0.42f}, 0x3b2a12);
}

void DrawPaint(IconCanvas& c, std::uint32_t paint) {
    // With y growing downwards, angles from kPi to 2 kPi pass over the top; 0 to kPi would hang
    // the handle below.
    c.Arc(0.5f, 0.4f, 0.3f, kPi, 2.0f * kPi, 0x5b6172, 0.05f);
    c.Quad({0.2f, 0.38f, 0.8f, 0.38f, 0.72f, 0.88f, 0.28f, 0.88f}, 0xd6dae2);
    c.Box(0.25f, 0.56f, 0.75f, 0.76f, paint);
    c.Box(0.17f, 0.32f, 0.83f, 0.44f, paint, 0.06f);
    // This strip and the circle after it carry the paint across the grey gap between y 0.44 and
    // 0.56.
    c.Box(0.3f, 0.42f, 0.38f, 0.6f, paint, 0.04f);
    c.Circle(0.34f, 0.61f, 0.045f, paint);
    c.Box(0.24f, 0.34f, 0.52f, 0.37f, 0xffffff, 0.015f);
}

void DrawWash(IconCanvas& c) {
    // At y 0.56 the circle reaches about 0.232 to each side and the triangle 0.23, so the two join
    // into one drop without a step.
    c.Triangle({0.22f, 0.56f, 0.68f, 0.56f, 0.45f, 0.1f}, 0x3aa8ff);
    c.Circle(0.45f, 0.62f, 0.24f, 0x3aa8ff);
    c.Circle(0.37f, 0.62f, 0.07f, 0xbfe6ff);
    for (const auto& [x, y, r] :
         {std::array<float, 3>{0.78f, 0.28f, 0.1f}, std::array<float, 3>{0.84f, 0.58f, 0.07f},
          std::array<float, 3>{0.72f, 0.84f, 0.06f}}) {
        c.Circle(x, y, r, 0xeaf7ff);
        c.Ring(x, y, r, 0x7ac8ff, 0.025f);
    }
}

void DrawMallet(IconCanvas& c) {
    // About 52 degrees anticlockwise on screen. The head adds a quarter turn to stay square to the
    // handle, but the centres are fixed numbers and have to be moved by hand if the angle changes.
    const float angle = -0.9f;
    c.Bar(0.44f, 0.64f, 0.62f, 0.1f, angle, 0xb9773f);
    c.Bar(0.25f, 0.85f, 0.14f, 0.12f, angle, 0x8a552a);
    c.Bar(0.66f, 0.32f, 0.5f, 0.24f, angle + kPi * 0.5f, 0x3b404c);
    c.Bar(0.66f, 0.32f, 0.5f, 0.1f, angle + kPi * 0.5f, 0x555b69);
}

void DrawTurbine(IconCanvas& c) {
    c.Box(0.56f, 0.06f, 0.92f, 0.3f, 0x7c8496, 0.04f);
    c.Circle(0.48f, 0.54f, 0.42f, 0x9aa2b2);
    c.Circle(0.48f, 0.54f, 0.31f, 0x4e5566);
    for (int i = 0; i < 7; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 7.0f;
        // Each blade is tilted 0.55 radians (0.9 - 0.35) from the radius through its centre, which
        // gives the swirl. The blades stay inside the dark disc of radius 0.31.
        c.Bar(0.48f + std::cos(a + 0.35f) * 0.16f, 0.54f + std::sin(a + 0.35f) * 0.16f, 0.26f, 0.07f,
              a + 0.9f, 0xdde2eb);
    }
    c.Circle(0.48f, 0.54f, 0.08f, 0x353b48);
}

void DrawAzote(IconCanvas& c) {
    c.Box(0.36f, 0.06f, 0.64f, 0.16f, 0xe23c3c, 0.03f);
    // The neck overlaps the valve above and the bottle below, so the bottle's rounded top leaves
    // no gap.
    c.Box(0.43f, 0.14f, 0.57f, 0.3f, 0x9aa2b2);
    c.Box(0.28f, 0.26f, 0.72f, 0.92f, 0x2f6ef2, 0.16f);
    c.Box(0.28f, 0.48f, 0.72f, 0.68f, 0xf4f7ff);
    c.Text(0.5f, 0.58f, 0.15f, "N2O", 0x2f6ef2);
    c.Box(0.34f, 0.32f, 0.4f, 0.44f, 0x7fa6ff, 0.03f);
}

void DrawDisk(IconCanvas& c) {
    c.Circle(0.46f, 0.5f, 0.44f, 0xbcc2cd);
    for (int i = 0; i < 10; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 10.0f;
        c.Circle(0.46f + std::cos(a) * 0.32f, 0.5f + std::sin(a) * 0.32f, 0.03f, 0x7d8493);
    }
    c.Circle(0.46f, 0.5f, 0.2f, 0x8a919e);
    c.Circle(0.46f, 0.5f, 0.11f, 0x5a606d);
    // The stroke spans radii 0.305 to 0.475, past the disc's edge at 0.44, so it grips the rim. It
    // reaches x 0.935, which is why the disc sits left of the middle.
    c.Arc(0.46f, 0.5f, 0.39f, -0.65f, 0.65f, 0xe53b2f, 0.17f);
}

void DrawSpoiler(IconCanvas& c) {
    c.Quad({0.3f, 0.44f, 0.37f, 0.44f, 0.39f, 0.8f, 0.32f, 0.8f}, 0x4a4f5c);
    c.Quad({0.63f, 0.44f, 0.7f, 0.44f, 0.68f, 0.8f, 0.61f, 0.8f}, 0x4a4f5c);
    c.Box(0.16f, 0.76f, 0.84f, 0.86f, 0x353a46, 0.04f);
    // Drawn after the posts, whose tops at y 0.44 it covers down to 0.46.
    c.Box(0.1f, 0.3f, 0.9f, 0.46f, 0xe8432f, 0.06f);
    c.Box(0.14f, 0.32f, 0.86f, 0.36f, 0xff8a74, 0.02f);
    c.Box(0.06f, 0.22f, 0.16f, 0.54f, 0xb22a1d, 0.03f);
    c.Box(0.84f, 0.22f, 0.94f, 0.54f, 0xb22a1d, 0.03f);
}

void DrawMoney(IconCanvas& c) {
    c.Box(0.04f, 0.22f, 0.96f, 0.78f, 0x2f9a3a, 0.06f);
    c.Box(0.08f, 0.26f, 0.92f, 0.74f, 0x4cc055, 0.04f);
    c.Ring(0.5f, 0.5f, 0.17f, 0x2f9a3a, 0.03f);
    c.Circle(0.17f, 0.5f, 0.05f, 0x2f9a3a);
    c.Circle(0.83f, 0.5f, 0.05f, 0x2f9a3a);
    c.Text(0.5f, 0.5f, 0.3f, "$", 0xffffff);
}

// Points along +x at no turn: the screen-edge arrow of the tutorials.
void DrawArrow(IconCanvas& c) {
    c.Triangle({0.98f, 0.5f, 0.5f, 0.08f, 0.5f, 0.92f}, 0x7a3b00);
    c.Triangle({0.9f, 0.5f, 0.55f, 0.18f, 0.55f, 0.82f}, 0xffa020);
    c.Box(0.08f, 0.36f, 0.56f, 0.64f, 0x7a3b00, 0.06f);
    // Runs to x 0.58, beyond the dark shaft's end at 0.56; otherwise a dark line would part the
    // shaft from the head.
    c.Box(0.13f, 0.41f, 0.58f, 0.59f, 0xffa020, 0.04f);
}

// A hand with the index finger down on the screen, as it drags: the drag hint.
// Each part is drawn twice, a dark edge first and the glove over it.
void DrawHand(IconCanvas& c) {
    const auto glove = [&c](float grow, std::uint32_t rgb) {
        c.Box(0.36f - grow, 0.04f - grow, 0.52f + grow, 0.6f + grow, rgb, 0.08f + grow);    // index finger
        c.Box(0.5f - grow, 0.3f - grow, 0.64f + grow, 0.62f + grow, rgb, 0.07f + grow);     // middle, curled
        c.Box(0.62f - grow, 0.36f - grow, 0.75f + grow, 0.64f + grow, rgb, 0.065f + grow);  // ring
        c.Box(0.73f - grow, 0.43f - grow, 0.84f + grow, 0.66f + grow, rgb, 0.055f + grow);  // little
        // Bar takes a full length and thickness, so it needs twice the growth that Box gets on
        // each side.
        c.Bar(0.28f, 0.6f, 0.32f + grow * 2.0f, 0.13f + grow * 2.0f, -0.75f, rgb);          // thumb
        c.Box(0.34f - grow, 0.5f - grow, 0.84f + grow, 0.86f + grow, rgb, 0.14f + grow);    // palm
        c.Box(0.4f - grow, 0.84f - grow, 0.8f + grow, 0.97f + grow, rgb, 0.03f + grow);     // cuff
    };
    // The whole dark hand comes before the whole white one. Done part by part, the dark edge of a
    // later finger would cut across the glove already painted.
    glove(0.035f, 0x1b2238);
    glove(0.0f, 0xffffff);
    c.Box(0.4f, 0.84f, 0.8f, 0.97f, 0xffa020, 0.03f);
    // The white fingers merge into one shape; these lines part them again.
    c.Line(0.5f, 0.4f, 0.5f, 0.56f, 0xc9cfdb, 0.025f);
    c.Line(0.62f, 0.46f, 0.62f, 0.6f, 0xc9cfdb, 0.025f);
    c.Line(0.73f, 0.52f, 0.73f, 0.62f, 0xc9cfdb, 0.025f);
}

void DrawUnknown(IconCanvas& c) {
    c.Box(0.1f, 0.1f, 0.9f, 0.9f, 0xd04adf, 0.12f);
    c.Text(0.5f, 0.5f, 0.6f, "?", 0xffffff);
}

}  // namespace

// Keep these names in step with the branches in PaintIcon, which does not read this list: a name
// without a branch there is drawn as a question mark.
const std::vector<std::string>& HudIconNames() {
    static const std::vector<std::string> names = {
        "wheel",   "oil",   "paintRed", "paintBlue", "paintGreen", "paintPink", "wash", "mallet",
        "turbine", "azote", "disk",     "spoiler",   "money",      "arrow",     "hand"};
    return names;
}

void HudPainter::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    // The list only borrows its fonts: ImGui's atlas owns them, so clearing that atlas means
    // loading again.
    _fonts.clear();
    // Looked for first, because ImGui's loader can assert on a missing file instead of returning
    // null.
    if (!std::filesystem::exists(WW_HUD_FONT)) {
        Log::Error(std::string("HUD font not found: ") + WW_HUD_FONT + "; using the built-in font");
        _fonts.push_back({13.0f, io.Fonts->AddFontDefault()});
        return;
    }
    // Sizes must ascend: FontFor takes the first one large enough and treats the last as the
    // largest. A size that fails to load is left out.
    for (const float size : {18.0f, 32.0f, 56.0f}) {
        ImFontConfig config;
        config.OversampleH = 2;
        if (ImFont* font = io.Fonts->AddFontFromFileTTF(WW_HUD_FONT, size, &config)) {
            _fonts.push_back({size, font});
        }
    }
    if (_fonts.empty()) {
        Log::Error(std::string("HUD font cannot be read: ") + WW_HUD_FONT + "; using the built-in font");
        _fonts.push_back({13.0f, io.Fonts->AddFontDefault()});
    }
}

ImFont* HudPainter::FontFor(float size) const {
    if (_fonts.empty()) {
        return ImGui::GetFont();
    }
    // The smallest atlas size that is not much smaller than asked: glyphs scale down cleanly.
    for (const SizedFont& font : _fonts) {
        // A size of 19 needs at least 17.1 and takes the 18 font, 30 needs 27 and takes 32, and
        // 100 finds none and gets the last font scaled up.
        if (font.size >= size * 0.9f) {
            return font.font;
        }
    }
    return _fonts.back().font;
}

namespace {

// Turns the vertices the command added about its rect's centre, counter-clockwise on screen.
void Rotate(ImDrawList& target, int firstVertex, const ui::DrawCommand& command) {
    const float radians = command.rotation * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const glm::vec2 centre = (command.min + command.max) * 0.5f;
    for (int i = firstVertex; i < target.VtxBuffer.Size; ++i) {
        ImVec2& p = target.VtxBuffer[i].pos;
        const float dx = p.x - centre.x;
        const float dy = p.y - centre.y;
        // With y growing downwards these signs turn anticlockwise: at 90 degrees a point 10 to the
        // right of the centre moves to 10 above it.
        p = ImVec2(centre.x + c * dx + s * dy, centre.y - s * dx + c * dy);
    }
}

}  // namespace

void HudPainter::Paint(ImDrawList& target, const ui::DrawList& commands) {
    for (const ui::DrawCommand& command : commands) {
        if (command.clip) {
            // The last argument intersects this clip with the one in force, so a command can
            // narrow the visible area but not widen it. The clip stays upright even when the
            // command is rotated.
            target.PushClipRect(V(command.clipMin), V(command.clipMax), true);
        }
        // Read before painting: the vertices from here on are this command's own, and turning
        // earlier ones would move finished commands.
        const int firstVertex = target.VtxBuffer.Size;
        PaintOne(target, command);
        if (command.rotation != 0.0f) {
            Rotate(target, firstVertex, command);
        }
        if (command.clip) {
            target.PopClipRect();
        }
    }
}

void HudPainter::PaintOne(ImDrawList& target, const ui::DrawCommand& command) {
    {
        switch (command.kind) {
            case ui::DrawKind::rect:
                PaintRect(target, command);
                break;
            case ui::DrawKind::text:
                PaintText(target, command);
                break;
            case ui::DrawKind::radialFill:
                PaintRadial(target, command);
                break;
            case ui::DrawKind::icon:
                PaintIcon(target, command);
                break;
        }
    }
}

void HudPainter::PaintRect(ImDrawList& target, const ui::DrawCommand& command) const {
    const float fill = std::clamp(command.fill, 0.0f, 1.0f);
    glm::vec2 max = command.max;
    // The fill shortens the coloured part from the right, while the outline below keeps the full
    // rect: 200 wide at 0.25 colours the left 50.
    max.x = command.min.x + (command.max.x - command.min.x) * fill;
    const float width = max.x - command.min.x;
    const float height = max.y - command.min.y;
    if (width > 0.0f && height > 0.0f) {
        // Limited by the filled size, so a bar filled to a width of 6 gets a radius of 3 at most.
        const float rounding = std::min({command.cornerRadius, width * 0.5f, height * 0.5f});
        target.AddRectFilled(V(command.min), V(max), ToColor(command.color), std::max(0.0f, rounding));
    }
    if (command.outlineWidth > 0.0f) {
        // The stroke is centred on its path, so moving the path in by half the width keeps the
        // outline inside the rect.
        const float half = command.outlineWidth * 0.5f;
        target.AddRect(ImVec2(command.min.x + half, command.min.y + half),
                       ImVec2(command.max.x - half, command.max.y - half), ToColor(command.outlineColor),
                       std::max(0.0f, command.cornerRadius - half), 0, command.outlineWidth);
    }
}

void HudPainter::PaintText(ImDrawList& target, const ui::DrawCommand& command) const {
    if (command.text.empty()) {
        return;
    }
    ImFont* font = FontFor(command.fontSize);
    const char* text = command.text.c_str();
    const ImVec2 extent = font->CalcTextSizeA(command.fontSize, 1e9f, 0.0f, text);
    const float left = command.min.x;
    const float right = command.max.x - extent.x;
    // In a box from 100 to 300, a text 80 wide starts at 100, 160 or 220. Text wider than its box
    // is neither wrapped nor shrunk; centred, it overhangs both sides equally.
    const float x = command.align < 0 ? left : command.align > 0 ? right : (left + right) * 0.5f;
    const float y = (command.min.y + command.max.y - extent.y) * 0.5f;
    if (command.outlineWidth > 0.0f) {
        const ImU32 outline = ToColor(command.outlineColor);
        const float w = command.outlineWidth;
        constexpr std::array<std::array<float, 2>, 8> kOffsets = {
            {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
        // The outline is the same text drawn eight times around the final place, and has to come
        // before the coloured copy that covers its middle.
        for (const auto& [dx, dy] : kOffsets) {
            target.AddText(font, command.fontSize, ImVec2(x + dx * w, y + dy * w), outline, text);
        }
    }
    target.AddText(font, command.fontSize, ImVec2(x, y), ToColor(command.color), text);
}

namespace {

// Keeps only the triangles added since firstIndex whose centre lies in the filled
// wedge (clockwise from 12 o'clock); the others collapse to nothing.
void CutToWedge(ImDrawList& target, unsigned firstIndex, ImVec2 centre, float fill) {
    const float limit = fill * 2.0f * kPi;
    // Triangles are kept or dropped whole, not split, so the wedge's edge is only as fine as the
    // icon's own triangles.
    for (int i = static_cast<int>(firstIndex); i + 2 < target.IdxBuffer.Size; i += 3) {
        ImVec2 mid(0.0f, 0.0f);
        for (int k = 0; k < 3; ++k) {
            const ImVec2& p = target.VtxBuffer[target.IdxBuffer[i + k]].pos;
            mid = ImVec2(mid.x + p.x / 3.0f, mid.y + p.y / 3.0f);
        }
        // Clockwise on screen from the top: atan2 of (right, up) with y growing downwards.
        float angle = std::atan2(mid.x - centre.x, centre.y - mid.y);
        // atan2 gives negative angles for the left half. Nine o'clock comes out as -pi/2 and
        // becomes 3 pi/2, so it shows once the fill passes 0.75.
        if (angle < 0.0f) {
            angle += 2.0f * kPi;
        }
        if (angle > limit) {
            // The indices stay in the buffer because ImGui's draw commands count them; a triangle
            // with three equal corners covers nothing.
            target.IdxBuffer[i + 1] = target.IdxBuffer[i];
            target.IdxBuffer[i + 2] = target.IdxBuffer[i];
        }
    }
}

}  // namespace

void HudPainter::PaintRadial(ImDrawList& target, const ui::DrawCommand& command) {
    // A fill cut from an icon: the icon faint, then its filled part in full.
    if (!command.text.empty()) {
        // With an icon name, the command's ring thickness and outline are not used.
        ui::DrawCommand icon = command;
        icon.kind = ui::DrawKind::icon;
        icon.color.w = command.color.w * 0.3f;
        PaintIcon(target, icon);
        icon.color.w = command.color.w;
        // Taken after the faint copy, so that only the second copy is cut.
        const auto firstIndex = static_cast<unsigned>(target.IdxBuffer.Size);
        PaintIcon(target, icon);
        CutToWedge(target, firstIndex,
                   ImVec2((command.min.x + command.max.x) * 0.5f, (command.min.y + command.max.y) * 0.5f),
                   std::clamp(command.fill, 0.0f, 1.0f));
        return;
    }
    const ImVec2 centre((command.min.x + command.max.x) * 0.5f, (command.min.y + command.max.y) * 0.5f);
    const float radius = std::min(command.max.x - command.min.x, command.max.y - command.min.y) * 0.5f;
    const float fill = std::clamp(command.fill, 0.0f, 1.0f);
    if (radius <= 0.0f) {
        return;
    }
    // From the top, clockwise on screen (y grows downwards, so angles grow clockwise).
    const float from = -kPi * 0.5f;
    const float to = from + 2.0f * kPi * fill;
    // A full turn has 64 segments and a half turn 32; at least four keep a very small fill curved.
    const int segments = std::max(4, static_cast<int>(64.0f * fill));
    const ImU32 color = ToColor(command.color);
    if (fill > 0.0f) {
        if (command.ringThickness > 0.0f) {
            const float thickness = std::min(command.ringThickness, radius);
            // The path runs along the middle of the ring: radius 40 and thickness 10 put it at 35,
            // covering 30 to 40.
            target.PathArcTo(centre, radius - thickness * 0.5f, from, to, segments);
            target.PathStroke(color, 0, thickness);
        } else if (fill >= 1.0f) {
            target.AddCircleFilled(centre, radius, color, 64);
        } else {
            // The centre must be the first point, since PathFillConvex fans its triangles out from
            // there. That also fills a wedge of more than half a turn, which is not convex.
            target.PathLineTo(centre);
            target.PathArcTo(centre, radius, from, to, segments);
            target.PathFillConvex(color);
        }
    }
    if (command.outlineWidth > 0.0f) {
        // Outside the fill check, so an empty gauge still shows its full circle.
        target.AddCircle(centre, radius - command.outlineWidth * 0.5f, ToColor(command.outlineColor), 64,
                         command.outlineWidth);
    }
}

void HudPainter::PaintIcon(ImDrawList& target, const ui::DrawCommand& command) {
    // The font is picked by the rect's height and serves only the icons that contain text.
    IconCanvas canvas(target, command, FontFor(command.max.y - command.min.y));
    const std::string& name = command.text;
    if (name == "wheel") {
        DrawWheel(canvas);
    } else if (name == "oil") {
        DrawOil(canvas);
    } else if (name == "paintRed") {
        DrawPaint(canvas, 0xe8392f);
    } else if (name == "paintBlue") {
        DrawPaint(canvas, 0x2f74ec);
    } else if (name == "paintGreen") {
        DrawPaint(canvas, 0x3cc24a);
    } else if (name == "paintPink") {
        DrawPaint(canvas, 0xff6fb8);
    } else if (name == "wash") {
        DrawWash(canvas);
    } else if (name == "mallet") {
        DrawMallet(canvas);
    } else if (name == "turbine") {
        DrawTurbine(canvas);
    } else if (name == "azote") {
        DrawAzote(canvas);
    } else if (name == "disk") {
        DrawDisk(canvas);
    } else if (name == "spoiler") {
        DrawSpoiler(canvas);
    } else if (name == "money") {
        DrawMoney(canvas);
    } else if (name == "arrow") {
        DrawArrow(canvas);
    } else if (name == "hand") {
        DrawHand(canvas);
    } else {
        // Icons are painted again and again, so each unknown name is logged only the first time;
        // the question mark is drawn every time.
        if (std::find(_reportedIcons.begin(), _reportedIcons.end(), name) == _reportedIcons.end()) {
            _reportedIcons.push_back(name);
            Log::Error("HUD icon \"" + name + "\" does not exist; drawing a question mark");
        }
        DrawUnknown(canvas);
    }
}

}  // namespace ww::render
