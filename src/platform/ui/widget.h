#pragma once
// Layout of the HUD. Every HUD element is a scene object under a Canvas; its
// Widget says where it sits inside its parent's rect:
//   - anchors (min, max; 0..1 of the parent's rect): the part of the parent the
//     element is tied to; equal anchors tie it to one point, different ones stretch it;
//   - size: added to the anchors' span (with equal anchors it is just the size);
//   - pivot (0..1 of its own rect): the point that sits at the anchored position;
//   - anchored position: the pivot's offset from the anchors' point (lerped by the pivot).
// Units are canvas units: a screen canvas scales its reference resolution to the
// screen height, so layouts look alike on every screen.
//
// The layout writes each element's object local position: its pivot relative to
// the parent's pivot, in the parent's units. Under a screen canvas world positions
// are therefore screen pixels (origin bottom-left), and code that moves a HUD
// object (SetPosition, SetLocalPosition) moves the element: the next layout takes
// the new place as its anchored position. The object's scale scales the element,
// its turn about z turns what is drawn.
//
// A card that must stay whole on any screen keeps inside its parent: with "fit
// inside" the layout scales it down whole (its object's scale, never above 1)
// until its rect fits the parent's rect less the fit margins (left, bottom,
// right, top, in the parent's units), and moves it in where it would still poke
// out. Its anchored position stays as set, so on a roomier screen it is back where
// it was designed.
//
// Sibling order is draw order: later siblings are drawn on top and get pointers first.

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/ui/ui_system.h"

namespace ww::ui {

class Widget : public Component {
    WW_COMPONENT(Widget, Component)
public:
    static void Describe(TypeBuilder<Widget>& type);

    void SetUp() override;

    // Shows or hides the element's object: what a scene's close buttons call.
    void SetObjectActive(bool active);

    const Vec2& AnchorMin() const { return _anchorMin; }
    const Vec2& AnchorMax() const { return _anchorMax; }
    void SetAnchors(const Vec2& min, const Vec2& max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    const Vec2& Pivot() const { return _pivot; }
    void SetPivot(const Vec2& pivot) { _pivot = pivot; }
    // (The layout takes a moved object's place as its anchored position: brought up to date first.)
    const Vec2& AnchoredPosition() const {
        Fresh();
        return _anchoredPosition;
    }
    void SetAnchoredPosition(const Vec2& position);
    const Vec2& Size() const { return _size; }
    void SetSize(const Vec2& size) { _size = size; }
    bool FitsInside() const { return _fitInside; }
    // Left, bottom, right, top.
    const Vec4& FitMargins() const { return _fitMargins; }
    void SetFitInside(bool fit, const Vec4& margins = Vec4(0.0f)) {
        _fitInside = fit;
        _fitMargins = margins;
    }

    // --- results of the layout, brought up to date first when the HUD may have
    // changed since the last one (see UiSystem::LayOutIfStale)
    bool LaidOut() const {
        Fresh();
        return _laidOut;
    }
    // On the screen, bottom-left pixels, before any turn.
    const ScreenRect& Rect() const {
        Fresh();
        return _rect;
    }
    // The pivot on the screen.
    Vec2 ScreenPosition() const {
        Fresh();
        return _origin;
    }
    // The rect's size in the element's own units.
    Vec2 RectSize() const {
        Fresh();
        return _rectSize;
    }
    // Screen pixels per unit of this element.
    Vec2 PixelScale() const {
        Fresh();
        return _pixelScale;
    }

private:
    friend class LayoutPass;

    void Fresh() const;

    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _anchoredPosition{0.0f};
    Vec2 _size{100.0f};
    bool _fitInside = false;
    Vec4 _fitMargins{0.0f};

    bool _wroteLocal = false;
    Vec2 _writtenLocal{0.0f};
    bool _laidOut = false;
    ScreenRect _rect;
    Vec2 _origin{0.0f};
    Vec2 _rectSize{0.0f};
    Vec2 _pixelScale{1.0f};
};

enum class CanvasMode { screen, world };

// The root of a HUD. A screen canvas covers the screen: its units are the reference
// resolution scaled to the screen height. A world canvas hangs on a scene object
// (a fill ring under a tool box, a price over a purchase spot) and is drawn at the
// projection of its object's position, facing the screen, in screen-canvas units
// times its world scale; it is hidden while its point is behind the camera.
class Canvas : public Widget {
    WW_COMPONENT(Canvas, Widget)
public:
    static void Describe(TypeBuilder<Canvas>& type);

    CanvasMode Mode() const { return _renderMode; }
    void SetMode(CanvasMode mode) { _renderMode = mode; }
    const Vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vec2& resolution) { _referenceResolution = resolution; }
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    float WorldScale() const { return _worldScale; }
    // A full-screen canvas lays out over the whole screen; the others leave the
    // reserved bottom strip (UiSystem::SetReservedBottom) free.
    bool FullScreen() const { return _fullScreen; }
    void SetFullScreen(bool value) { _fullScreen = value; }
    // Screen pixels per canvas unit at the last layout.
    float ScaleFactor() const { return _scaleFactor; }
    // A world canvas whose point was behind the camera at the last layout.
    bool Culled() const { return _culled; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class LayoutPass;

    CanvasMode _renderMode = CanvasMode::screen;
    Vec2 _referenceResolution{1920.0f, 1080.0f};
    int _sortOrder = 0;
    float _worldScale = 1.0f;
    bool _fullScreen = false;

    float _scaleFactor = 1.0f;
    bool _culled = false;
};

// Keeps a screen-canvas element over a point of the world: its pivot is put at the
// projection of the target's position plus the offset (or of the offset alone
// without a target) each layout.
class WorldAnchor : public Component {
    WW_COMPONENT(WorldAnchor, Component)
public:
    static void Describe(TypeBuilder<WorldAnchor>& type);

    Object* Target() const { return _target.Get(); }
    void SetTarget(Object* target) { _target.Reset(target); }
    const Vec3& WorldOffset() const { return _worldOffset; }
    void SetWorldOffset(const Vec3& offset) { _worldOffset = offset; }
    Vec3 WorldPoint() const;
    bool HideBehindCamera() const { return _hideBehindCamera; }
    // The point was behind the camera at the last layout (and the element hidden).
    bool Culled() const { return _culled; }

private:
    friend class LayoutPass;

    Ref<Object> _target;
    Vec3 _worldOffset{0.0f};
    bool _hideBehindCamera = true;
    bool _culled = false;
};

}  // namespace ww::ui

template <>
struct ww::EnumNames<ww::ui::CanvasMode> {
    static constexpr std::pair<ww::ui::CanvasMode, const char*> entries[] = {
        {ww::ui::CanvasMode::screen, "screen"},
        {ww::ui::CanvasMode::world, "world"},
    };
};
