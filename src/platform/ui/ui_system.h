#pragma once
// The HUD toolkit's service in a world. At the end of each frame (after the frame's
// routines and destruction) the layout of every active canvas and the frame's draw
// list go stale; they are made again when something reads them (a widget's place,
// a hit test, the draw list), so a frame nobody looks at costs no layout (headless);
// it routes pointers to the top-most element that catches them: buttons click on
// a press and release inside, drag areas and scroll areas get their drags.
//
// Screen positions are pixels with the origin at the bottom-left (the game's
// screen positions); only the draw list is in top-left-origin pixels.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/pointer.h"

namespace ww::ui {

class Canvas;
class DragArea;
class Image;
class PointerTarget;

// Projects a world point to the screen: x, y in pixels from the bottom-left, z the
// distance in front of the camera (0 or less: behind it).
using WorldToScreenFn = std::function<Vec3(const Vec3& world)>;

// A rect of the screen, bottom-left origin pixels.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

class UiSystem : public WorldSystem {
public:
    static constexpr float kDefaultWidth = 1280.0f;
    static constexpr float kDefaultHeight = 720.0f;
    // The top-down stand-in projection: metres to pixels around the screen centre.
    static constexpr float kTopDownPixelsPerMetre = 20.0f;

    explicit UiSystem(World& world);

    // --- the screen
    void SetScreenSize(Vec2 size);
    Vec2 ScreenSize() const { return _screen; }
    // Screen pixels per point of the window (a page pixel in the browser).
    void SetPixelsPerPoint(float pixels);
    float PixelsPerPoint() const { return _pixelsPerPoint; }
    // A finger finds a button within at least this many points each way, centred
    // on it, however small it is drawn (a phone held upright draws the HUD small).
    static constexpr float kMinTouchPoints = 44.0f;
    // Where a press lands on a button drawn over rect.
    ScreenRect TouchRect(const ScreenRect& rect) const;
    // The touch areas of the buttons laid out last (clipped by their scroll areas), bottom-most first.
    std::vector<std::pair<Object*, ScreenRect>> ButtonTouchAreas() const;
    // Keeps a strip along the bottom edge, this share of the screen's height, free
    // of the game's HUD (the banner advertisement's): screen canvases lay out in
    // the screen above it, unless they are marked full-screen. 0 keeps none.
    void SetReservedBottom(float share);
    float ReservedBottom() const { return _reservedBottom; }
    // The strip's height in pixels on the present screen.
    float ReservedBottomPixels() const;

    // --- world points on the screen (the camera sets this; without one a
    // top-down view: +x right, +z up, kTopDownPixelsPerMetre, always in front)
    void SetWorldToScreen(WorldToScreenFn project) { _project = std::move(project); }
    Vec3 WorldToScreen(const Vec3& world) const;
    static Vec3 TopDownWorldToScreen(const Vec3& world, Vec2 screen);

    // --- layout and drawing
    // Lays out every active canvas now and rebuilds the draw list (not again
    // from inside a layout: a reader there gets what the pass has so far).
    void Layout();
    // Lays out when the HUD may have changed since the last layout: what every
    // reader of the layout's results calls first.
    void LayOutIfStale() const;
    // The draw list of the frame just run, for a screen of this size (lays out
    // again when the size changed). Back to front, top-left-origin pixels.
    const DrawList& DrawListFor(int width, int height);
    const DrawList& CurrentDrawList() const {
        LayOutIfStale();
        return _drawList;
    }

    // --- pointers (the input system calls these; bottom-left pixels)
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    // Ends the pointer's drag without a click (a lost touch).
    void CancelPointer(int pointerId);
    // Positive notches (the wheel turned away from the player) move back towards
    // the start of a scroll area's content.
    void Wheel(Vec2 position, float notches);
    // Presses a drag area directly, without looking under the pointer (the steering keys).
    void PointerDownOn(DragArea& area, int pointerId, Vec2 position);
    bool IsPointerDown(int pointerId) const { return _pointers.count(pointerId) > 0; }
    bool IsDragging(int pointerId) const;
    // Some pointer other than `except` presses or drags the area.
    bool IsPressedByOther(const PointerTarget& target, int except) const;

    // The element under a point that catches pointers (top-most), or null.
    Object* HitTest(Vec2 position) const;
    // The drag area the steering keys drive: the latest enabled one marked for
    // keyboard steering, else the latest enabled drag area; null when none.
    DragArea* KeyboardDragArea() const;

    // --- registration (components call these)
    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(DragArea* area);
    void Remove(DragArea* area);
    void AddFade(Image* image);

    // --- world system
    void FrameTick(float deltaTime) override;
    void EndFrame() override;

private:
    struct HitEntry {
        ScreenRect rect;
        ScreenRect clip;
        Ref<Object> object;   // held weakly: a hit test finds nothing of an object gone since
        bool button = false;  // found within its touch rect
    };
    struct PointerState {
        Ref<PointerTarget> press;  // receives down/up and clicks
        Ref<PointerTarget> drag;   // receives begin/drag/end, once the pointer moves far enough
        bool dragging = false;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
    };
    friend class LayoutPass;

    void Press(int pointerId, Vec2 position, PointerTarget* press, PointerTarget* drag);
    PointerEvent MakeEvent(const PointerState& state, int pointerId, Vec2 position) const;
    PointerTarget* PressTargetAt(Vec2 position) const;
    void ReleaseKeyboardPointerOn(const PointerTarget* target);
    void AdvanceFades(float deltaTime);

    World& _world;
    Vec2 _screen{kDefaultWidth, kDefaultHeight};
    float _pixelsPerPoint = 1.0f;
    float _reservedBottom = 0.0f;
    WorldToScreenFn _project;
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Ref<DragArea>> _dragAreas;
    std::vector<Ref<Image>> _fades;
    std::vector<HitEntry> _hits;  // back to front
    DrawList _drawList;
    // Nothing laid out since the HUD last may have changed; a layout running now.
    bool _stale = true;
    bool _layingOut = false;
    std::map<int, PointerState> _pointers;
};

}  // namespace ww::ui
