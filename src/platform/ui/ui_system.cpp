/*
 * Lays out the HUD in one walk from the canvases down, filling a draw list and a list of hit
 * rects, then routes pointers by those rects. For each object LayoutPass works out a Placement,
 * Emit records and draws it, and a ParentInfo carries frame, rect, tint and clip to the children.
 * Both lists are in painting order, so hit testing reads backwards. A press lives in _pointers
 * from PointerDown or PointerDownOn until PointerUp or CancelPointer. EndFrame or a new screen
 * size marks the layout stale, and hit tests renew a stale layout before they answer.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

namespace ww::ui {

namespace {

// Turns counter-clockwise: (1, 0) by 90 degrees gives (0, 1). A turn of exactly zero returns the
// vector untouched, so upright elements pick up no rounding from the sine and cosine.
Vec2 Turn(Vec2 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    const float r = degrees * math::kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

// Rects that do not meet give an empty rect, not an inside-out one: 0..10 and 20..30 first give
// min 20 and max 10, and max is then raised to 20.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);
    return out;
}

Vec2 Flat(const Vec3& v) {
    return Vec2(v.x, v.y);
}

// Turn about z of a local rotation, counter-clockwise degrees on screen.
float TurnOf(const Quat& rotation) {
    // The exact test keeps an unturned element at exactly zero degrees, which is what Turn's
    // shortcut looks for.
    if (rotation == math::kIdentity) {
        return 0.0f;
    }
    return math::EulerAngles(rotation).z;
}

// Where an element's own units sit on the screen: the screen point of its local
// origin (its pivot), pixels per unit along x and y, and its turn.
struct Frame {
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};
    float rotation = 0.0f;

    // Scale comes before turn, so the scale acts along the element's own axes. With origin (100,
    // 50), scale 2 and no turn, local (10, 5) lands on (120, 60).
    Vec2 ToScreen(Vec2 local) const { return origin + Turn(local * scale, rotation); }
    // Undoes ToScreen in reverse order. The scale's size is held at 1e-6 or more so that a zero
    // scale does not divide by zero, and its sign is put back separately, zero counting as
    // positive. At scale -2 an offset of 20 pixels gives -10 units.
    Vec2 FromScreen(Vec2 screen) const {
        return Turn(screen - origin, -rotation) / glm::max(glm::abs(scale), Vec2(1e-6f)) *
               glm::sign(scale + Vec2(1e-12f));
    }
};

}  // namespace

// What a parent hands its children: its frame and rect (in its own units), the
// shade of a button above, the clip of a scroll area above, culling.
struct ParentInfo {
    Frame frame;
    // Measured from the parent's pivot: a parent 100 wide with its pivot in the middle has -50
    // here.
    Vec2 rectMin{0.0f};
    Vec2 rectSize{0.0f};
    Color tint{1.0f};
    // clipRect means something only while this is set.
    bool clip = false;
    ScreenRect clipRect;
    bool culled = false;
    // Set for the direct children of a scroll area; Emit clears it again one level further down.
    ScrollArea* scroll = nullptr;
};

// Where one object lies, before it is drawn: size in its own units, pivot as a share of that size.
// A culled object is still laid out, as are its children, but neither drawn nor hit.
struct Placement {
    Frame frame;
    Vec2 size{0.0f};
    Vec2 pivot{0.0f};
    bool culled = false;
};

class LayoutPass {
public:
    explicit LayoutPass(UiSystem& ui) : _ui(ui) {}

    // Both lists are rebuilt from nothing on each run. Canvases are laid out in drawing order, so
    // what is appended later lies on top.
    void Run() {
        _ui._drawList.clear();
        _ui._hits.clear();
        for (const Ordered& entry : OrderedCanvases()) {
            LayCanvas(*entry.canvas, entry);
        }
    }

private:
    // A canvas in drawing order; a world canvas with where its object was and where
    // that came out on the screen, so that laying it out need not project it again.
    struct Ordered {
        Canvas* canvas = nullptr;
        Vec3 position{0.0f};
        Vec3 projected{0.0f};
    };

    // Stable sorts keep canvases that tie in the order they were added, so the later one is drawn
    // over the earlier.
    std::vector<Ordered> OrderedCanvases() const {
        std::vector<Ordered> screen;
        std::vector<Ordered> world;
        for (const Ref<Canvas>& ref : _ui._canvases) {
            Canvas* canvas = ref.Get();
            // A canvas below another is reached by the walk of the outer one; listing it here too
            // would draw it twice.
            if (!canvas || !canvas->IsActiveAndEnabled() || IsNested(*canvas)) {
                continue;
            }
            if (canvas->Mode() == CanvasMode::world) {
                const Vec3 position = canvas->GetObject().Position();
                world.push_back({canvas, position, _ui.WorldToScreen(position)});
            } else {
                screen.push_back({canvas});
            }
        }
        // World canvases lie under the screen HUD, the farthest first.
        std::stable_sort(world.begin(), world.end(),
                         [](const Ordered& a, const Ordered& b) { return a.projected.z > b.projected.z; });
        std::stable_sort(screen.begin(), screen.end(), [](const Ordered& a, const Ordered& b) {
            return a.canvas->SortOrder() < b.canvas->SortOrder();
        });
        // Screen canvases go last, so they paint over the world ones and win the hit test, which
        // starts from the end.
        world.insert(world.end(), screen.begin(), screen.end());
        return world;
    }

    // Starts at the parent, so a canvas does not count as nested in itself.
    static bool IsNested(const Canvas& canvas) {
        for (const Object* o = canvas.GetObject().Parent(); o; o = o->Parent()) {
            if (o->GetComponent<Canvas>()) {
                return true;
            }
        }
        return false;
    }

    // Pixels per canvas unit on a screen area: the reference resolution turned to
    // lie along the area's long side (a portrait phone lays the HUD out 1080 units
    // wide), fitted so that neither side is cut.
    static float FitScale(const Vec2& reference, const Vec2& area) {
        // Without a usable reference one unit is one pixel, which also avoids dividing by zero
        // below.
        if (reference.x <= 0.0f || reference.y <= 0.0f) {
            return 1.0f;
        }
        // A 1920 x 1080 reference on a 1080 x 2400 screen is turned to 1080 x 1920; the sides
        // allow 1.0 and 1.25, and the smaller is taken.
        const bool turned = (area.x < area.y) != (reference.x < reference.y);
        const Vec2 laid = turned ? Vec2(reference.y, reference.x) : reference;
        return std::min(area.x / laid.x, area.y / laid.y);
    }

    // Lays out a canvas as the root of its own walk. A screen canvas has its pivot in the
    // bottom-left corner of its area, a world canvas at the projected point of its object.
    void LayCanvas(Canvas& canvas, const Ordered& ordered) {
        Object& object = canvas.GetObject();
        const Vec2 screen = _ui.ScreenSize();
        const float screenScale = FitScale(canvas._referenceResolution, screen);
        Placement place;
        if (canvas.Mode() == CanvasMode::screen) {
            // The HUD's screen is what the reserved bottom strip leaves of it.
            const float reserved = canvas._fullScreen ? 0.0f : _ui.ReservedBottomPixels();
            const Vec2 area(screen.x, screen.y - reserved);
            // Fitted to the area above the strip, not the whole screen. With a 1920 x 1080
            // reference and 108 of 1080 pixels reserved, the area is 1920 x 972, the scale 0.9 and
            // the canvas about 2133 x 1080 units.
            const float areaScale = FitScale(canvas._referenceResolution, area);
            canvas._scaleFactor = areaScale;
            canvas._culled = false;
            place.frame.origin = Vec2(0.0f, reserved);
            place.frame.scale = Vec2(areaScale);
            place.size = area / areaScale;
            place.pivot = Vec2(0.0f);
            PinScreenCanvas(object, areaScale, reserved);
        } else {
            const Vec3 position = object.Position();
            // The stored projection holds only while the object has not moved since the canvases
            // were ordered; laying out an earlier canvas can move it. The bitwise test errs at
            // worst towards projecting once more.
            const Vec3 projected = std::memcmp(&position, &ordered.position, sizeof(Vec3)) == 0
                                       ? ordered.projected
                                       : _ui.WorldToScreen(position);
            canvas._scaleFactor = screenScale * canvas._worldScale;
            // The projected z is the depth in front of the camera, so zero or less is not in view.
            canvas._culled = projected.z <= 0.0f;
            place.frame.origin = Flat(projected);
            place.frame.scale = Vec2(canvas._scaleFactor);
            place.size = canvas._size;
            place.pivot = canvas._pivot;
            place.culled = canvas._culled;
        }
        // A root inherits nothing: no tint, no clip, no scroll area. It goes straight to Emit,
        // since its placement is already in screen pixels.
        ParentInfo none;
        const ParentInfo children = Emit(object, place, none);
        VisitChildren(object, children);
    }

    // A screen canvas's units are its object's: world positions under it are pixels.
    static void PinScreenCanvas(Object& object, float scale, float bottom) {
        // Each value is written only when it differs, so laying out an unchanged HUD again leaves
        // the object alone.
        const Vec3 corner(0.0f, bottom, 0.0f);
        if (object.Position() != corner) {
            object.SetPosition(corner);
        }
        if (object.Rotation() != math::kIdentity) {
            object.SetRotation(math::kIdentity);
        }
        const Vec3 wanted(scale, scale, 1.0f);
        if (object.LocalScale() != wanted) {
            object.SetLocalScale(wanted);
        }
    }

    // Children are visited in their order under the parent, so later siblings are drawn over
    // earlier ones and are hit first.
    void VisitChildren(Object& object, const ParentInfo& info) {
        for (Object* child : object.Children()) {
            Visit(*child, info);
        }
    }

    void Visit(Object& object, const ParentInfo& parent) {
        // Skips the whole subtree: nothing in it draws or catches pointers, and its widgets keep
        // the rects of their last layout.
        if (!object.ActiveSelf()) {
            return;
        }
        const Placement place = Place(object, parent);
        const ParentInfo children = Emit(object, place, parent);
        VisitChildren(object, children);
    }

    // Turns local position, scale and rotation into a screen frame by stacking them on the
    // parent's. An object without a Widget becomes a see-through layer with its parent's rect.
    Placement Place(Object& object, const ParentInfo& parent) {
        Placement place;
        place.culled = parent.culled;
        Vec2 local = Flat(object.LocalPosition());
        Widget* widget = object.GetComponent<Widget>();
        if (widget) {
            local = PlaceWidget(object, *widget, parent, place);
        } else {
            // A plain object fills its parent's rect, offset by its own position.
            place.size = parent.rectSize;
            // Picks the pivot for which Emit's -pivot * size gives the parent's rectMin again: -50
            // over 100 gives 0.5. An empty parent rect has no such share, so the middle is used.
            place.pivot = parent.rectSize.x > 0.0f && parent.rectSize.y > 0.0f
                              ? -parent.rectMin / parent.rectSize
                              : Vec2(0.5f);
        }
        place.frame.origin = parent.frame.ToScreen(local);
        // Has to follow PlaceWidget, because FitInside may have just set the local scale.
        place.frame.scale = parent.frame.scale * Flat(object.LocalScale());
        place.frame.rotation = parent.frame.rotation + TurnOf(object.LocalRotation());
        return place;
    }

    // Returns the widget's pivot in the parent's units and fills in size and pivot. The size adds
    // to the span between the anchors: with anchors at 0 and 1 in a parent 100 wide, a size of -20
    // gives 80, and with both anchors together the size stands as it is.
    Vec2 PlaceWidget(Object& object, Widget& widget, const ParentInfo& parent, Placement& place) {
        const Vec2 anchorMin = parent.rectMin + widget._anchorMin * parent.rectSize;
        const Vec2 anchorMax = parent.rectMin + widget._anchorMax * parent.rectSize;
        place.size = (anchorMax - anchorMin) + widget._size;
        place.pivot = widget._pivot;
        // The point from which the anchored position counts: the widget's pivot share of the way
        // between the anchors.
        const Vec2 reference = anchorMin + (anchorMax - anchorMin) * widget._pivot;

        const Vec3 current = object.LocalPosition();
        WorldAnchor* anchor = object.GetComponent<WorldAnchor>();
        if (anchor && anchor->IsActiveAndEnabled()) {
            // An active world anchor overrides the anchored position on each layout. The screen
            // point is taken back into the parent's units, so the parent's scale and turn do not
            // shift it.
            const Vec3 projected = _ui.WorldToScreen(anchor->WorldPoint());
            anchor->_culled = anchor->_hideBehindCamera && projected.z <= 0.0f;
            // A culled parent keeps the widget culled whatever its own anchor says.
            place.culled = place.culled || anchor->_culled;
            widget._anchoredPosition = parent.frame.FromScreen(Flat(projected)) - reference;
        } else if (widget._wroteLocal && Flat(current) != widget._writtenLocal) {
            // Code moved the object since the last layout: that is the new place.
            widget._anchoredPosition = Flat(current) - reference;
        }
        Vec2 local = reference + widget._anchoredPosition;
        // Applies to the area's content alone, not to other children such as a scrollbar. The
        // corrected place is stored, so scrolling past an end does not build up.
        if (parent.scroll && parent.scroll->Content() == &widget) {
            local = KeepInView(*parent.scroll, parent, local, place.size, place.pivot);
            widget._anchoredPosition = local - reference;
        }
        if (widget._fitInside) {
            local = FitInside(object, widget, parent, local, place.size, place.pivot);
        }
        if (Flat(current) != local) {
            object.SetLocalPosition(Vec3(local, current.z));
        }
        // From now on a local position that differs from the written one counts as a move by other
        // code. Before the first layout it is ignored and the anchored position decides.
        widget._wroteLocal = true;
        // Read back from the object, so that the exact comparison on the next layout starts from
        // the very value it holds.
        widget._writtenLocal = Flat(object.LocalPosition());
        return local;
    }

    // Scales the element down whole until it fits the parent's rect less its fit
    // margins, and moves it in; where it is laid out this time, not its anchored
    // position, which stays as set.
    static Vec2 FitInside(Object& object, const Widget& widget, const ParentInfo& parent, Vec2 local,
                          Vec2 size, Vec2 pivot) {
        // The element shrinks no further than a tenth, even if it then still sticks out.
        constexpr float kLeast = 0.1f;
        const Vec4& margins = widget._fitMargins;
        // The margins' x and y come off the left and bottom, z and w off the right and top.
        const Vec2 roomMin = parent.rectMin + Vec2(margins.x, margins.y);
        const Vec2 roomMax = parent.rectMin + parent.rectSize - Vec2(margins.z, margins.w);
        const Vec2 room = glm::max(roomMax - roomMin, Vec2(0.0f));
        float scale = 1.0f;
        if (size.x > 0.0f && size.y > 0.0f) {
            // The tighter side decides and 1 is the ceiling, so nothing is enlarged: 400 x 100 in
            // a room of 200 x 100 gets 0.5 and is drawn 200 x 50. An empty size skips the
            // division.
            scale = std::clamp(std::min(room.x / size.x, room.y / size.y), kLeast, 1.0f);
        }
        // The fit owns the x and y scale: a value set elsewhere is overwritten, and it returns to
        // 1 when there is room again.
        const Vec3 wanted(scale, scale, object.LocalScale().z);
        if (object.LocalScale() != wanted) {
            object.SetLocalScale(wanted);
        }
        const Vec2 drawn = size * scale;
        const Vec2 min = local - pivot * drawn;
        // The inner max keeps the clamp's bounds in order when the element is larger than the
        // room. With room 10..60 and 80 drawn, the upper bound would be -20; it becomes 10 and the
        // element lines up with the left or bottom edge.
        const Vec2 inside = glm::clamp(min, roomMin, glm::max(roomMin, roomMax - drawn));
        return local + (inside - min);
    }

    // Keeps a scroll area's content from leaving a gap at either end; content
    // smaller than the view sits at the start (top, left).
    static Vec2 KeepInView(ScrollArea& scroll, const ParentInfo& view, Vec2 local, Vec2 size, Vec2 pivot) {
        const Vec2 contentMin = local - pivot * size;
        const Vec2 contentMax = contentMin + size;
        const Vec2 viewMin = view.rectMin;
        const Vec2 viewMax = view.rectMin + view.rectSize;
        Vec2 shift(0.0f);
        // The top is the start and y grows upwards. In a view of 0..100, content at -220..80
        // leaves a gap of 20 above and is moved up by 20; content at -150..150 covers the view and
        // stays.
        if (scroll._vertical) {
            const float overflow = size.y - view.rectSize.y;
            if (overflow <= 0.0f || contentMax.y < viewMax.y) {
                shift.y = viewMax.y - contentMax.y;
            } else if (contentMin.y > viewMin.y) {
                shift.y = viewMin.y - contentMin.y;
            }
            // 0 at the top, 1 at the bottom, taken after the shift: content 300 high with its top
            // at 150 over a view ending at 100 gives 50 / 200 = 0.25.
            scroll._verticalPosition =
                overflow > 0.0f ? std::clamp((contentMax.y + shift.y - viewMax.y) / overflow, 0.0f, 1.0f)
                                : 0.0f;
            if (Scrollbar* bar = scroll.VerticalScrollbar()) {
                // The handle's size is the share of the content in view, and full when everything
                // fits.
                bar->SetSize(overflow > 0.0f ? view.rectSize.y / size.y : 1.0f);
                bar->SetValue(scroll._verticalPosition);
            }
        }
        // The same sideways, with the left edge as the start; no position or scrollbar is updated
        // for this axis.
        if (scroll._horizontal) {
            const float overflow = size.x - view.rectSize.x;
            if (overflow <= 0.0f || contentMin.x > viewMin.x) {
                shift.x = viewMin.x - contentMin.x;
            } else if (contentMax.x < viewMax.x) {
                shift.x = viewMax.x - contentMax.x;
            }
        }
        return local + shift;
    }

    // Records the layout, draws the object's graphics, notes what catches pointers,
    // and works out what its children get.
    ParentInfo Emit(Object& object, const Placement& place, const ParentInfo& parent) {
        const Vec2 rectMin = -place.pivot * place.size;
        const Vec2 centre = place.frame.ToScreen(rectMin + place.size * 0.5f);
        // The absolute scale keeps min below max for mirrored elements. The extents leave the turn
        // out; graphics get it separately through the context.
        const Vec2 half = 0.5f * place.size * glm::abs(place.frame.scale);
        const ScreenRect rect{centre - half, centre + half};
        if (Widget* widget = object.GetComponent<Widget>()) {
            widget->_laidOut = true;
            widget->_rect = rect;
            widget->_origin = place.frame.origin;
            widget->_rectSize = place.size;
            widget->_pixelScale = glm::abs(place.frame.scale);
        }

        // Tint and clip pass down unchanged unless this object is a button or a scroll area;
        // frame, rect and culling are replaced by its own.
        ParentInfo children = parent;
        children.frame = place.frame;
        children.rectMin = rectMin;
        children.rectSize = place.size;
        children.culled = place.culled;
        children.scroll = nullptr;
        // Shades multiply, so a button inside a button takes both. The button's own graphics get
        // the shade as well, since they are drawn with children.tint.
        if (auto* button = object.GetComponent<Button>(); button && button->IsActiveAndEnabled()) {
            children.tint = parent.tint * button->Tint();
        }
        // Runs before the children are visited, which puts an object under its children in both
        // lists.
        if (!place.culled) {
            DrawGraphics(object, rect, place, children.tint, parent);
            NoteHit(object, rect, parent);
        }
        if (auto* scroll = object.GetComponent<ScrollArea>(); scroll && scroll->IsActiveAndEnabled()) {
            children.scroll = scroll;
            // A nested scroll area shows only what the outer one shows too. The area's own
            // graphics and hit rect still use the parent's clip.
            children.clipRect = parent.clip ? Intersect(parent.clipRect, rect) : rect;
            children.clip = true;
        }
        return children;
    }

    void DrawGraphics(const Object& object, const ScreenRect& rect, const Placement& place, const Color& tint,
                      const ParentInfo& parent) {
        DrawContext context;
        context.rect = rect;
        context.pixelScale = glm::abs(place.frame.scale);
        context.rotation = place.frame.rotation;
        context.tint = tint;
        context.clip = parent.clip;
        context.clipRect = parent.clipRect;
        // Rects here count from the bottom of the screen while the draw list counts from the top;
        // the height converts between them.
        context.screenHeight = _ui.ScreenSize().y;
        for (const auto& component : object.Components()) {
            const auto* graphic = ComponentAs<Graphic>(component.get());
            if (graphic && !graphic->IsDestroyed() && graphic->Enabled()) {
                graphic->Draw(context, _ui._drawList);
            }
        }
    }

    // Adds at most one entry per object, however many of its components catch pointers. Destroyed
    // or disabled components do not count.
    void NoteHit(Object& object, const ScreenRect& rect, const ParentInfo& parent) {
        bool catches = false;
        for (const auto& component : object.Components()) {
            if (component->IsDestroyed() || !component->Enabled()) {
                continue;
            }
            const auto* graphic = ComponentAs<Graphic>(component.get());
            catches = catches || (graphic && graphic->CatchesPointer()) ||
                      ComponentAs<PointerTarget>(component.get()) != nullptr;
        }
        if (!catches) {
            return;
        }
        // A practically endless clip stands for no clip, so hit testing can check it without a
        // special case.
        const ScreenRect everywhere{Vec2(-1e9f), Vec2(1e9f)};
        _ui._hits.push_back({rect, parent.clip ? parent.clipRect : everywhere, &object,
                             object.GetComponent<Button>() != nullptr});
    }

    UiSystem& _ui;
};

// ---------------------------------------------------------------- UiSystem

UiSystem::UiSystem(World& world) : _world(world) {}

void UiSystem::SetScreenSize(Vec2 size) {
    // At least one pixel a side, as the canvas scale is divided by later.
    const Vec2 screen = glm::max(size, Vec2(1.0f));
    _stale = _stale || screen != _screen;
    _screen = screen;
}

// Needs no new layout: touch rects are worked out when they are asked for, not stored in the hit
// list.
void UiSystem::SetPixelsPerPoint(float pixels) {
    _pixelsPerPoint = std::max(pixels, 0.1f);
}

// Grows a small rect evenly about its centre, each axis by itself. If the least were 88 pixels, a
// 60 x 100 rect would gain 14 left and right and nothing above or below.
ScreenRect UiSystem::TouchRect(const ScreenRect& rect) const {
    const Vec2 least(kMinTouchPoints * _pixelsPerPoint);
    const Vec2 grow = glm::max(least - rect.Size(), Vec2(0.0f)) * 0.5f;
    return {rect.min - grow, rect.max + grow};
}

// Gives the areas in which HitTest lets a button answer, in drawing order. Where two overlap both
// are listed whole, though a press goes to the later one.
std::vector<std::pair<Object*, ScreenRect>> UiSystem::ButtonTouchAreas() const {
    LayOutIfStale();
    std::vector<std::pair<Object*, ScreenRect>> areas;
    for (const HitEntry& hit : _hits) {
        if (hit.button && hit.object) {
            const ScreenRect touch = TouchRect(hit.rect);
            areas.emplace_back(hit.object.Get(), ScreenRect{glm::max(touch.min, hit.clip.min),
                                                            glm::min(touch.max, hit.clip.max)});
        }
    }
    return areas;
}

void UiSystem::SetReservedBottom(float share) {
    _reservedBottom = std::clamp(share, 0.0f, 0.5f);
}

// Rounded so that the HUD's lower edge falls on a whole pixel: 5.5% of 1080 is 59.4 and gives 59.
float UiSystem::ReservedBottomPixels() const {
    return std::round(_screen.y * _reservedBottom);
}

// The result's z is a depth, by which world canvases are sorted and culled, so a projection set
// here has to supply it.
Vec3 UiSystem::WorldToScreen(const Vec3& world) const {
    return _project ? _project(world) : TopDownWorldToScreen(world, _screen);
}

// Puts the world origin at the middle of the screen, with x to the right and z up; height is
// ignored. The constant positive depth means nothing is culled and world canvases keep the order
// they were added in.
Vec3 UiSystem::TopDownWorldToScreen(const Vec3& world, Vec2 screen) {
    return Vec3(screen.x * 0.5f + world.x * kTopDownPixelsPerMetre,
                screen.y * 0.5f + world.z * kTopDownPixelsPerMetre, 10.0f);
}

void UiSystem::Layout() {
    // A call from within a layout returns at once; a second pass would clear the lists the first
    // is still filling.
    if (_layingOut) {
        return;
    }
    _layingOut = true;
    LayoutPass(*this).Run();
    _layingOut = false;
    _stale = false;
}

// Asked during a layout, a reader gets what has been built so far.
void UiSystem::LayOutIfStale() const {
    if (_stale && !_layingOut) {
        // A reader asks for the HUD as it stands: the layout (and the places it
        // writes) is the same whenever it is made from the same HUD.
        const_cast<UiSystem*>(this)->Layout();
    }
}

// Lays out whether stale or not. The list returned is the system's own, and the next layout
// rewrites it.
const DrawList& UiSystem::DrawListFor(int width, int height) {
    SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    Layout();
    return _drawList;
}

void UiSystem::FrameTick(float deltaTime) {
    AdvanceFades(deltaTime);
}

void UiSystem::EndFrame() {
    // Objects can move without telling the system, so the layout is distrusted after each frame
    // and the next reader renews it.
    _stale = true;
}

void UiSystem::AdvanceFades(float deltaTime) {
    // A fade's completion may start another fade: walk a copy.
    std::vector<Ref<Image>> fades;
    // Fades started during the walk land in the emptied _fades, not in the list being walked, and
    // first advance on the next tick. Those still running are put back.
    fades.swap(_fades);
    for (const Ref<Image>& ref : fades) {
        if (Image* image = ref.Get(); image && image->AdvanceFade(deltaTime)) {
            _fades.push_back(ref);
        }
    }
}

// An image is listed once; a second entry would advance its fade twice per tick.
void UiSystem::AddFade(Image* image) {
    for (const Ref<Image>& ref : _fades) {
        if (ref.Get() == image) {
            return;
        }
    }
    _fades.emplace_back(image);
}

// Adding a canvas again moves it to the end, and so on top of those it ties with. Dead references
// are dropped on the way.
void UiSystem::Add(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& r) { return !r || r.Get() == canvas; });
    _canvases.emplace_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& r) { return !r || r.Get() == canvas; });
}

// The newest area stays last, which is the order KeyboardDragArea relies on.
void UiSystem::Add(DragArea* area) {
    std::erase_if(_dragAreas, [area](const Ref<DragArea>& r) { return !r || r.Get() == area; });
    _dragAreas.emplace_back(area);
}

void UiSystem::Remove(DragArea* area) {
    std::erase_if(_dragAreas, [area](const Ref<DragArea>& r) { return !r || r.Get() == area; });
}

// Searches from the newest. An active area with keyboard steering wins even over newer ones
// without it; otherwise the newest active area serves, and null means there is none.
DragArea* UiSystem::KeyboardDragArea() const {
    DragArea* fallback = nullptr;
    for (auto it = _dragAreas.rbegin(); it != _dragAreas.rend(); ++it) {
        DragArea* area = it->Get();
        if (!area || !area->IsActiveAndEnabled()) {
            continue;
        }
        if (area->KeyboardSteering()) {
            return area;
        }
        fallback = fallback ? fallback : area;
    }
    return fallback;
}

// ---------------------------------------------------------------- pointers

// Top-most first; a button answers within its touch rect.
Object* UiSystem::HitTest(Vec2 position) const {
    LayOutIfStale();
    for (auto it = _hits.rbegin(); it != _hits.rend(); ++it) {
        const ScreenRect area = it->button ? TouchRect(it->rect) : it->rect;
        // The clip also limits the enlarged touch rect, so a button scrolled out of view does not
        // answer outside the scroll area.
        if (it->object && area.Contains(position) && it->clip.Contains(position)) {
            return it->object.Get();
        }
    }
    return nullptr;
}

namespace {

// The three can sit on different objects: for a button in a scrolling list, the press may go to
// the button and the drag and wheel to the list.
struct Targets {
    PointerTarget* press = nullptr;
    PointerTarget* drag = nullptr;
    PointerTarget* wheel = nullptr;
};

// The nearest pointer targets on the hit object or above it.
Targets TargetsFrom(Object* hit) {
    Targets found;
    for (Object* o = hit; o; o = o->Parent()) {
        for (PointerTarget* target : o->GetComponents<PointerTarget>()) {
            // An inactive target is passed over, and the search goes on to those above it.
            if (!target->IsActiveAndEnabled()) {
                continue;
            }
            found.press = found.press ? found.press : target;
            if (!found.drag && target->TakesDrags()) {
                found.drag = target;
            }
            if (!found.wheel && target->TakesWheel()) {
                found.wheel = target;
            }
        }
    }
    return found;
}

}  // namespace

PointerTarget* UiSystem::PressTargetAt(Vec2 position) const {
    return TargetsFrom(HitTest(position)).press;
}

// The delta counts from lastPosition, so callers build the event before they update that.
PointerEvent UiSystem::MakeEvent(const PointerState& state, int pointerId, Vec2 position) const {
    PointerEvent event;
    event.position = position;
    event.delta = position - state.lastPosition;
    event.pressPosition = state.pressPosition;
    event.pointerId = pointerId;
    return event;
}

// A pointer that is already down is cancelled first, so its old target gets its release. The
// layout is then made anew, so the press meets the HUD as it stands now.
void UiSystem::PointerDown(int pointerId, Vec2 position) {
    CancelPointer(pointerId);
    Layout();
    const Targets targets = TargetsFrom(HitTest(position));
    Press(pointerId, position, targets.press, targets.drag);
}

// Skips the hit test: the area takes both press and drag wherever the position lies.
void UiSystem::PointerDownOn(DragArea& area, int pointerId, Vec2 position) {
    CancelPointer(pointerId);
    Press(pointerId, position, &area, &area);
}

void UiSystem::Press(int pointerId, Vec2 position, PointerTarget* press, PointerTarget* drag) {
    if (pointerId != kKeyboardPointerId && drag) {
        // A finger on the joystick takes over from the keys.
        ReleaseKeyboardPointerOn(drag);
    }
    // Looked up after the keyboard release, which erases from the map and runs handlers. The entry
    // is kept even with no target, so that later events of this pointer find it.
    PointerState& state = _pointers[pointerId];
    state = PointerState{};
    state.press.Reset(press);
    state.drag.Reset(drag);
    state.pressPosition = position;
    state.lastPosition = position;
    if (press) {
        // A count rather than a flag, since several pointers can hold one target. It is raised
        // before the handler, which thus sees the target as pressed.
        ++press->_pressCount;
        press->HandlePointerDown(MakeEvent(state, pointerId, position));
    }
}

void UiSystem::PointerMove(int pointerId, Vec2 position) {
    auto it = _pointers.find(pointerId);
    // A pointer that is not down is ignored, so hovering has no effect here.
    if (it == _pointers.end()) {
        return;
    }
    PointerState& state = it->second;
    const PointerEvent event = MakeEvent(state, pointerId, position);
    state.lastPosition = position;
    PointerTarget* drag = state.drag.Get();
    if (!drag) {
        return;
    }
    if (!state.dragging) {
        // The distance counts from the press point, not the last move: with a threshold of 10, two
        // steps of 6 in one direction start a drag on the second.
        if (!drag->IsActiveAndEnabled() ||
            glm::length(position - state.pressPosition) < drag->DragThreshold()) {
            return;
        }
        // Set before the handler runs, so cancelling the pointer from inside it still ends the
        // drag.
        state.dragging = true;
        PointerTarget* press = state.press.Get();
        if (press && press != drag) {
            // The drag takes the pointer: the press underneath will not click.
            --press->_pressCount;
            // With the press gone, PointerUp neither lowers the count a second time nor clicks.
            state.press.Reset();
        }
        drag->HandleBeginDrag(event);
        // The begin-drag handler may have destroyed things or released the pointer.
        it = _pointers.find(pointerId);
        if (it == _pointers.end() || !it->second.drag) {
            return;
        }
    }
    // Uses the iterator found again above, since the handler may have removed the entry `state`
    // refers to. A drag already under way goes on even if its target has since been disabled.
    it->second.drag->HandleDrag(event);
}

void UiSystem::PointerUp(int pointerId, Vec2 position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) {
        return;
    }
    // Copied and erased before any handler runs, so handlers see the pointer as up and may press
    // it again without disturbing this release.
    const PointerState state = it->second;
    _pointers.erase(it);
    const PointerEvent event = MakeEvent(state, pointerId, position);
    if (PointerTarget* press = state.press.Get()) {
        --press->_pressCount;
        press->HandlePointerUp(event);
    }
    // Fetched again because the release handler may have destroyed the target. A pointer that
    // dragged does not click.
    if (PointerTarget* press = state.press.Get(); press && !state.dragging && press->IsActiveAndEnabled()) {
        if (pointerId == kKeyboardPointerId) {
            // The keys' finger never clicks.
        } else {
            // The release handler may have changed the HUD, so it is laid out again; the click
            // counts only if the pointer lifts over the target it went down on.
            Layout();
            if (PressTargetAt(position) == press) {
                press->HandleClick(event);
            }
        }
    }
    if (PointerTarget* drag = state.drag.Get(); drag && state.dragging) {
        drag->HandleEndDrag(event);
    }
}

// Releases like PointerUp but without a click. The event uses the last known position, so its
// delta is zero.
void UiSystem::CancelPointer(int pointerId) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) {
        return;
    }
    const PointerState state = it->second;
    _pointers.erase(it);
    const PointerEvent event = MakeEvent(state, pointerId, state.lastPosition);
    if (PointerTarget* press = state.press.Get()) {
        --press->_pressCount;
        press->HandlePointerUp(event);
    }
    if (PointerTarget* drag = state.drag.Get(); drag && state.dragging) {
        drag->HandleEndDrag(event);
    }
}

// Leaves the keys' finger alone when it holds some other target.
void UiSystem::ReleaseKeyboardPointerOn(const PointerTarget* target) {
    auto it = _pointers.find(kKeyboardPointerId);
    if (it != _pointers.end() && (it->second.drag == target || it->second.press == target)) {
        PointerUp(kKeyboardPointerId, it->second.lastPosition);
    }
}

// False for a pointer that is down but has not yet passed its target's drag threshold.
bool UiSystem::IsDragging(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.dragging;
}

// Counts a pointer as soon as it is down with this target for its press or drag, even before a
// drag begins; `except` lets a pointer leave itself out.
bool UiSystem::IsPressedByOther(const PointerTarget& target, int except) const {
    for (const auto& [id, state] : _pointers) {
        if (id != except && (state.press == &target || state.drag == &target)) {
            return true;
        }
    }
    return false;
}

// The wheel goes to the nearest target that takes it, at or above the object under the pointer, so
// a list scrolls with the pointer over one of its buttons.
void UiSystem::Wheel(Vec2 position, float notches) {
    Layout();
    if (PointerTarget* target = TargetsFrom(HitTest(position)).wheel) {
        target->HandleWheel(notches);
    }
}

}  // namespace ww::ui
