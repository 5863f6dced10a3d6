#pragma once
// How the mechanic reads on screen, whatever he stands against: the stack he
// carries stays in his hands and out of the car or box in front of him, and his
// silhouette shows through a tool box (or anything solid) between him and the
// camera. Looks only: nothing here moves him or touches what he carries.

#include "platform/core/fields.h"

// On the stack's take point: drawn back towards the chest as far as a solid in
// front would otherwise take the stack's front inside it.
class CarryClearance : public ww::Component {
    WW_COMPONENT(CarryClearance, ww::Component)
public:
    static void Describe(ww::TypeBuilder<CarryClearance>& type);

    void SetUp() override;
    void Tick() override;

private:
    float _reach = 0.75f;    // from the body's axis to the stack's front, metres
    float _closest = 0.22f;  // the take point never comes nearer the axis than this
    float _bodyRadius = 0.4f;
    ww::Vec3 _home{0.0f};  // the take point's place with nothing in front
};

// On the player: shows the silhouette (a child drawn on top, see-through) while
// something solid stands between the camera and the mechanic's knees or chest
// (from the follow camera high behind, a tool box hides the legs of a mechanic
// standing at its back).
class SeenThrough : public ww::Component {
    WW_COMPONENT(SeenThrough, ww::Component)
public:
    static void Describe(ww::TypeBuilder<SeenThrough>& type);

    void Start() override;
    void Tick() override;

    bool Showing() const;

private:
    bool Hidden(float height) const;

    ww::Ref<ww::Object> _silhouette;
    float _kneeHeight = 0.4f;
    float _chestHeight = 1.1f;
};
