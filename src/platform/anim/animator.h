#pragma once
// The animation controller of an object: runs the state machines of a controller
// file (content/animations/<_controller>.json) on the object and its children.
//
// Each frame (AnimationSystem), per layer: the first transition whose conditions
// hold is taken (one per layer and frame; the triggers it tests are consumed),
// then the state's clip advances by frame time x state speed x playback speed,
// firing each event whose time it passes (once per pass, so once per loop), and
// the tracks are applied: the first layer sets the pose, each further layer is
// blended over the layers below by its weight. A part that no state animates any
// more keeps the pose it was last given by the first layer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_controller.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace ww {

class Animator : public Component {
    WW_COMPONENT(Animator, Component)
public:
    Animator();
    ~Animator() override;
    static void Describe(TypeBuilder<Animator>& type);

    // Uses a controller read elsewhere (tests, tools) instead of _controller's file.
    void SetController(std::shared_ptr<const anim::Controller> controller);
    const anim::Controller* GetController();
    const std::string& ControllerName() const { return _controller; }

    // The named controller file is read and checked when the scene loads.
    void CheckContent(std::vector<std::string>& problems) const override;

    void Play(const std::string& stateName, int layer = 0);
    // The animated parts rest where they are now: a state that does not animate a
    // part leaves it there instead of returning it to the last pose a clip gave it.
    // For code that re-seats a model once a clip is over.
    void SettlePose();
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    // The first layer always plays at full weight.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer);
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    std::string CurrentStateName(int layer = 0);
    bool IsInState(const std::string& stateName, int layer = 0);
    // Seconds into the current state's clip.
    float StateTime(int layer = 0);

    // One step of the machines and the pose; AnimationSystem calls it each frame.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct LayerRun;
    struct Channel;
    struct PendingEvent;

    bool Bind();
    void SetUpRuntime();
    int FindChannel(Object& target, anim::Property property);
    void RestartLayers();
    void PlayOnBase(const std::string& stateName);
    void EnterState(int layer, int state);
    int ParameterIndex(std::string_view name, anim::ParameterType type);
    bool ConditionsHold(const anim::Transition& transition) const;
    bool TryTransitions(int layer);
    void AdvanceClip(int layer, float deltaTime, std::vector<PendingEvent>& events);
    void ApplyPose();
    void WritePose();
    void FireEvents(const std::vector<PendingEvent>& events);
    void ReportOnce(const std::string& key, const std::string& message);

    std::string _controller;
    float _speed = 1.0f;

    // Runtime, not copied with templates.
    std::shared_ptr<const anim::Controller> _desc;
    bool _bindTried = false;
    bool _restartOnEnable = false;
    std::vector<float> _parameters;
    std::vector<LayerRun> _layers;
    std::vector<Channel> _channels;
    std::vector<std::vector<int>> _trackChannels;  // per clip, per track: channel or -1
    bool _reportedUnbound = false;
};

class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void FrameTick(float deltaTime) override;

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _walking;  // FrameTick's copy of the list
};

}  // namespace ww
