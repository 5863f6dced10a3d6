/*
 * Drives the 3D arrow over a goal and its companion on the HUD. The goal is simply the arrow's
 * parent: hanging the arrow elsewhere changes the target. Each physics step turns the arrow to the
 * camera, bobs its model and, if the caller asked for the HUD arrow, projects the arrow's own
 * position to the screen to place or hide that one. PlaceOnEdge does the geometry from its
 * arguments alone, without touching the scene.
 */
#include "tutorials/tutorial_arrow.h"

#include <algorithm>
#include <cmath>

#include "payments/ui_controller.h"
#include "people/main_camera.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

WW_DEFINE_COMPONENT(TutorialArrow)

void TutorialArrow::Describe(ww::TypeBuilder<TutorialArrow>& type) {
    type.Field("_model", &TutorialArrow::_model);
    type.Field("_bobHeight", &TutorialArrow::_bobHeight);
    type.Field("_bobFrequency", &TutorialArrow::_bobFrequency);
}

// ------------------------------------------------------------------ set-up

void TutorialArrow::SetUp() {
    if (const ww::Object* model = _model.Get()) {
        // The rest height has to be read before Bob first moves the model, as each bob is measured
        // from it.
        _modelHeight = model->LocalPosition().y;
    }
    CreateUIArrow();
}

// The screen-edge arrow lives in the HUD, not under the 3D arrow: it goes with it.
void TutorialArrow::OnDestroy() {
    if (ww::Object* uiArrow = _uiArrow.Get()) {
        GetWorld().Destroy(uiArrow);
    }
}

// The HUD root is the screen canvas that holds the HUD controller, whose world
// positions are screen pixels.
void TutorialArrow::CreateUIArrow() {
    if (_uiArrowCreated) {
        return;
    }
    // Both Tutorial::Arrow and SetUp call this, in whichever order; the flag, set before the
    // lookups, keeps the second call from making another arrow or logging again.
    _uiArrowCreated = true;
    const UIController* hud = UIController::Instance();
    const ww::ui::Canvas* canvas = hud ? hud->GetComponentInParent<ww::ui::Canvas>() : nullptr;
    if (!canvas) {
        ww::Log::Info("The tutorial arrow finds no HUD in scene \"" + GetWorld().ActiveSceneName() +
                      "\": no screen-edge arrow");
        return;
    }
    const ww::Object* source = ww::Resources::LoadTemplate(kUIArrowTemplate);
    if (!source) {
        return;
    }
    ww::Object* copy = GetWorld().Instantiate(*source, &canvas->GetObject());
    // Stays hidden until a step finds the goal off screen.
    copy->SetActive(false);
    _uiArrow.Reset(copy);
}

// ------------------------------------------------------------------ showing

void TutorialArrow::SetActive(bool value) {
    SetActive(value, false);
}

void TutorialArrow::SetActive(bool value, bool withUIArrow) {
    GetObject().SetActive(value);
    // This only allows the HUD arrow; whether it appears is decided in UpdateUIArrow from where
    // the goal is.
    _uiArrowActive = value && withUIArrow;
    if (!value) {
        // The HUD arrow hangs under the canvas, so switching off this object does not hide it.
        ShowUIArrow(false);
    }
}

void TutorialArrow::SetParent(ww::Object* parent) {
    GetObject().SetParent(parent, false);
    GetObject().SetLocalPosition(ww::Vec3(0.0f));
}

void TutorialArrow::SetParentAndActivate(ww::Object* parent) {
    SetParentAndActivate(parent, false);
}

void TutorialArrow::SetParentAndActivate(ww::Object* parent, bool showUIArrow) {
    SetParent(parent);
    SetActive(true, showUIArrow);
}

// Hiding the arrow does not detach it, so this still gives the last goal while the arrow is
// inactive.
ww::Object* TutorialArrow::Target() const {
    return GetObject().Parent();
}

// ------------------------------------------------------------------ each step

void TutorialArrow::PhysicsTick() {
    FaceCamera();
    Bob();
    if (_uiArrowActive) {
        UpdateUIArrow();
    }
}

// Only the turn about the vertical: the arrow stays upright.
void TutorialArrow::FaceCamera() {
    const MainCamera* camera = MainCamera::Instance();
    if (!camera) {
        return;
    }
    const ww::Vec3 arrow = GetObject().Position();
    const ww::Vec3 eye = camera->GetObject().Position();
    const ww::Vec3 forward(eye.x - arrow.x, 0.0f, eye.z - arrow.z);
    // With the camera straight above or below, the flattened direction has no length to turn to;
    // the last rotation is kept.
    if (glm::length(forward) > 1e-4f) {
        GetObject().SetRotation(ww::math::LookRotation(forward));
    }
}

void TutorialArrow::Bob() {
    ww::Object* model = _model.Get();
    if (!model || _bobHeight == 0.0f) {
        return;
    }
    const double phase = ww::Time::TimeSinceStart() * _bobFrequency * 2.0 * ww::math::kPi;
    const ww::Vec3 at = model->LocalPosition();
    // The height is set from the rest height, not added to the current one, so errors never pile
    // up. With a bob height of 0.25 and one bob a second, a quarter of a second gives a phase of
    // pi/2 and a model 0.25 above rest.
    model->SetLocalPosition(
        ww::Vec3(at.x, _modelHeight + _bobHeight * static_cast<float>(std::sin(phase)), at.z));
}

void TutorialArrow::UpdateUIArrow() {
    ww::Object* uiArrow = _uiArrow.Get();
    const ww::Camera* camera = ww::Camera::Main(GetWorld());
    if (!uiArrow || !camera) {
        return;
    }
    const ww::Vec3 projected = camera->WorldToScreenPoint(GetObject().Position());
    const ww::Vec2 screen(static_cast<float>(ww::Screen::Width()), static_cast<float>(ww::Screen::Height()));
    const EdgePlacement place = PlaceOnEdge(projected, screen, HudClearance(*uiArrow));
    if (!place.offScreen) {
        ShowUIArrow(false);
        return;
    }
    ShowUIArrow(true);
    uiArrow->SetPosition(ww::Vec3(place.position.x, place.position.y, 0.0f));
    uiArrow->SetRotation(ww::math::Euler(0.0f, 0.0f, place.angle));
}

// The arrow is no help under the pause button, the wallet or the banner: its tip
// stays below the HUD's top row and above the strip kept for the banner.
TutorialArrow::EdgeClearance TutorialArrow::HudClearance(const ww::Object& uiArrow) const {
    EdgeClearance clear;
    const ww::ui::Canvas* canvas = uiArrow.GetComponentInParent<ww::ui::Canvas>();
    if (canvas) {
        // The band is in HUD units and the placement in pixels: at a scale factor of 2 the 150
        // units become 300 pixels.
        clear.top = kTopBandUnits * canvas->ScaleFactor();
    }
    if (const auto* ui = GetWorld().FindSystem<ww::ui::UiSystem>()) {
        clear.bottom = ui->ReservedBottomPixels();
    }
    return clear;
}

void TutorialArrow::ShowUIArrow(bool value) {
    // UpdateUIArrow calls this every step, so the flag is touched only when it changes.
    if (ww::Object* uiArrow = _uiArrow.Get(); uiArrow && uiArrow->ActiveSelf() != value) {
        uiArrow->SetActive(value);
    }
}

// A point exactly on the border counts as off screen. A point behind the camera
// comes out of the projection mirrored through the centre (and may even land on
// screen): it is turned back and sent out beyond the border.
TutorialArrow::EdgePlacement TutorialArrow::PlaceOnEdge(ww::Vec3 projected, ww::Vec2 screen,
                                                        EdgeClearance clear) {
    EdgePlacement place;
    const ww::Vec2 centre = screen * 0.5f;
    ww::Vec2 point(projected.x, projected.y);
    if (projected.z <= 0.0f) {
        const ww::Vec2 away = centre - point;
        const float length = glm::length(away);
        // A goal behind the camera that projects onto the very centre has no direction to
        // normalise; it is sent straight down, which gives the bottom edge and an angle of -90.
        const ww::Vec2 direction = length > 1e-3f ? away / length : ww::Vec2(0.0f, -1.0f);
        // Width plus height is more than half the diagonal, so the point lands outside whatever
        // its direction. On 1280x720 a goal behind the camera at (800, 360) is turned to the left,
        // goes to (-1360, 360) and, with no clearance, is clamped to (0, 360) at 180 degrees.
        point = centre + direction * (screen.x + screen.y);
    } else if (point.x > 0.0f && point.x < screen.x && point.y > 0.0f && point.y < screen.y) {
        // The clearances play no part here: a goal under a HUD band but inside the screen still
        // counts as visible.
        return place;
    }
    place.offScreen = true;
    // Limiting each side to the centre keeps the lower bound from passing the upper one, which
    // std::clamp requires. A top band of 500 on a 720 high screen gives 360, not 220.
    const float bottom = std::min(clear.bottom, centre.y);
    const float top = std::max(screen.y - clear.top, centre.y);
    const float left = std::min(clear.left, centre.x);
    const float right = std::max(screen.x - clear.right, centre.x);
    place.position = ww::Vec2(std::clamp(point.x, left, right), std::clamp(point.y, bottom, top));
    const ww::Vec2 fromCentre = place.position - centre;
    // The angle comes from the clamped position, not the goal: on 1280x720 without clearance, a
    // goal at (1600, 720) is placed at (1280, 720) and gives about 29 degrees, not 21.
    place.angle = std::atan2(fromCentre.y, fromCentre.x) * ww::math::kRadToDeg;
    return place;
}
