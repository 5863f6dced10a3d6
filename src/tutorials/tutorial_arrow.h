#pragma once
// The tutorials' pointer: a 3D arrow hung over the current goal that turns to
// face the follow camera, and, while the goal is off screen, a HUD arrow on the
// screen's border that points towards it. There is one per scene (Tutorial::Arrow).

#include "platform/core/fields.h"
#include "platform/core/math.h"

class TutorialArrow : public ww::Component {
    WW_COMPONENT(TutorialArrow, ww::Component)
public:
    static void Describe(ww::TypeBuilder<TutorialArrow>& type);

    // The fixed places of the two templates in the resource store.
    static constexpr const char* kArrowTemplate = "tutorial/Arrow";
    static constexpr const char* kUIArrowTemplate = "tutorial/EdgeArrow";

    void SetUp() override;
    void OnDestroy() override;
    // Makes the screen-edge arrow under the HUD root, hidden; done once, as soon
    // as the arrow is made, whether or not it is shown yet.
    void CreateUIArrow();
    void PhysicsTick() override;

    void SetActive(bool value);
    void SetActive(bool value, bool withUIArrow);
    // Hangs the arrow at the parent's origin; its active flag is left alone.
    void SetParent(ww::Object* parent);
    void SetParentAndActivate(ww::Object* parent);
    void SetParentAndActivate(ww::Object* parent, bool showUIArrow);

    // What the arrow points at (its parent), or null.
    ww::Object* Target() const;
    bool UIArrowActive() const { return _uiArrowActive; }
    ww::Object* UIArrow() const { return _uiArrow.Get(); }

    // Where the screen-edge arrow goes for a goal projected to `projected` (pixels,
    // origin bottom-left, z the depth in front of the camera) on a screen of
    // `screen` pixels: nowhere while the goal is strictly inside the screen, else
    // on the border, turned away from the centre, its tip kept out of the bands
    // of `clear` where the HUD's corners and the banner lie. A goal behind the
    // camera projects mirrored through the centre: it is turned back.
    struct EdgeClearance {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;  // pixels
    };
    struct EdgePlacement {
        bool offScreen = false;
        ww::Vec2 position{0.0f};
        float angle = 0.0f;  // degrees, counter-clockwise from screen +x
    };
    static EdgePlacement PlaceOnEdge(ww::Vec3 projected, ww::Vec2 screen, EdgeClearance clear);
    // The HUD's top row (the pause button, the line of text, the wallet), in HUD units.
    static constexpr float kTopBandUnits = 150.0f;

private:
    void FaceCamera();
    void Bob();
    void UpdateUIArrow();
    EdgeClearance HudClearance(const ww::Object& uiArrow) const;
    void ShowUIArrow(bool value);

    // The look: the model bobs up and down over the goal.
    ww::Ref<ww::Object> _model;
    float _bobHeight = 0.0f;
    float _bobFrequency = 1.0f;  // bobs a second
    float _modelHeight = 0.0f;

    ww::Ref<ww::Object> _uiArrow;
    bool _uiArrowCreated = false;
    bool _uiArrowActive = false;
};
