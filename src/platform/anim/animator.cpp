/*
 * Plays a controller description on an object and the parts below it. Each frame the animation
 * system calls Advance on its active animators; that binds the controller on first use, then for
 * each layer tries one transition and moves the clip forward, gathering the events it passes. The
 * layers are blended into channels, one per object and property, and the channels are written to
 * the objects. Only then are the events called, so the code they reach sees the finished pose.
 * Parameters set by game code persist between frames and steer the transitions.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ww {

using anim::ConditionKind;
using anim::ParameterType;
using anim::Property;

struct Animator::LayerRun {
    int state = -1;
    float time = 0.0f;     // seconds into the clip (wrapped when looping)
    float elapsed = 0.0f;  // seconds of clip played since the state was entered
    bool fresh = true;     // the first step includes the clip's very start
    float weight = 1.0f;
};

// One animated property of one object, shared by every track that drives it.
struct Animator::Channel {
    Ref<Object> target;
    Property property = Property::position;
    Vec3 baseVector{0.0f};  // the pose the first layer last gave it
    Quat baseRotation = math::kIdentity;
    bool baseActive = true;
    // The blend of this frame. Position and scale use vector, and each channel uses only the value
    // that fits its property.
    Vec3 vector{0.0f};
    Quat rotation = math::kIdentity;
    bool active = true;
    // Set when a layer drove the channel this frame. wasTouched is the same for the frame before,
    // and gives WritePose one more write after the last track has let go.
    bool touched = false;
    bool wasTouched = false;
};

// Both pointers lead into the description, so they hold only as long as that controller does;
// Advance keeps it alive through the calls.
struct Animator::PendingEvent {
    const anim::Clip* clip = nullptr;
    const anim::ClipEvent* event = nullptr;
};

namespace {

const char* TypeName(ParameterType type) {
    switch (type) {
        case ParameterType::trigger:
            return "trigger";
        case ParameterType::boolean:
            return "bool";
        case ParameterType::number:
            return "float";
    }
    return "?";
}

// Animation events carry a number or nothing; fit it to what the operation takes.
bool FitArgument(const OperationInfo& op, const anim::ClipEvent& event, OperationArgument& out) {
    switch (op.arg) {
        case OperationInfo::Arg::none:
            out = std::monostate{};
            return true;
        case OperationInfo::Arg::number:
            // hasArgument is not looked at, so the operation gets whatever argument holds, which
            // is 0 unless it was set.
            out = event.argument;
            return true;
        case OperationInfo::Arg::integer:
            out = math::RoundToInt(event.argument);
            return true;
        case OperationInfo::Arg::boolean:
            out = event.argument != 0.0f;
            return true;
        case OperationInfo::Arg::text:
        case OperationInfo::Arg::object:
            return false;
    }
    return false;
}

}  // namespace

WW_REGISTER_COMPONENT(Animator)

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Field("_controller", &Animator::_controller);
    type.Field("_speed", &Animator::_speed);
    type.Operation("SetTrigger", &Animator::SetTrigger);
    type.Operation("ResetTrigger", &Animator::ResetTrigger);
    type.Operation("SetSpeed", &Animator::SetSpeed);
    type.Operation("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::PlayOnBase));
}

// An operation takes a single argument, so content can name the state but not a layer; this always
// plays on layer 0.
void Animator::PlayOnBase(const std::string& stateName) {
    Play(stateName, 0);
}

// ---------------------------------------------------------------- binding

void Animator::SetController(std::shared_ptr<const anim::Controller> controller) {
    _desc = std::move(controller);
    // Set for a null controller too: the animator then stays unbound, and Bind does not load the
    // one named by _controller instead.
    _bindTried = true;
    if (_desc) {
        SetUpRuntime();
    }
}

const anim::Controller* Animator::GetController() {
    return Bind() ? _desc.get() : nullptr;
}

// Checks by name without binding, so that checking content leaves the animator's state as it was.
// A controller already in use is not checked again.
void Animator::CheckContent(std::vector<std::string>& problems) const {
    // Without a name the controller is set in code (SetController), or Bind reports it.
    if (!_controller.empty() && !_desc) {
        anim::CheckController(_controller, problems);
    }
}

// Loads the controller on first use. A failure is remembered, so callers that come every frame
// neither load nor report again; after that only SetController can give the animator a controller.
bool Animator::Bind() {
    if (_desc) {
        return true;
    }
    if (_bindTried) {
        return false;
    }
    _bindTried = true;
    if (_controller.empty()) {
        ReportOnce("no controller", "Animator on " + GetObject().Path() + ": no _controller set");
        return false;
    }
    _desc = anim::LoadController(_controller);  // reports its own problems
    if (!_desc) {
        return false;
    }
    SetUpRuntime();
    return true;
}

// Gives the index of the channel for this object and property, adding one that starts from the
// object's present pose. Tracks of different clips and layers that drive the same property must
// share a channel, or the layers would overwrite each other instead of blending. An index is
// returned because the vector may move its elements as it grows.
int Animator::FindChannel(Object& target, Property property) {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].target.Get() == &target && _channels[i].property == property) {
            return static_cast<int>(i);
        }
    }
    Channel channel;
    channel.target.Reset(&target);
    channel.property = property;
    channel.baseVector = property == Property::scale ? target.LocalScale() : target.LocalPosition();
    channel.baseRotation = target.LocalRotation();
    channel.baseActive = target.ActiveSelf();
    _channels.push_back(channel);
    return static_cast<int>(_channels.size() - 1);
}

void Animator::SetUpRuntime() {
    _parameters.clear();
    for (const anim::Parameter& parameter : _desc->parameters) {
        // Triggers start unset whatever default the description gives them.
        _parameters.push_back(parameter.type == ParameterType::trigger ? 0.0f : parameter.defaultValue);
    }
    _layers.assign(_desc->layers.size(), LayerRun{});
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        _layers[i].weight = _desc->layers[i].weight;
        // From here on the state is used as an index without a check, so each layer needs a valid
        // default state.
        EnterState(static_cast<int>(i), _desc->layers[i].defaultState);
    }
    // Emptied before the targets are looked up, so that the base poses are read again from the
    // objects as they stand now.
    _channels.clear();
    _trackChannels.assign(_desc->clips.size(), {});
    for (std::size_t c = 0; c < _desc->clips.size(); ++c) {
        const anim::Clip& clip = _desc->clips[c];
        for (const anim::Track& track : clip.tracks) {
            Object* target =
                track.target.empty() || track.target == "." ? &GetObject() : GetObject().Find(track.target);
            if (!target) {
                ReportOnce("target " + track.target, "Animator on " + GetObject().Path() + ": clip \"" +
                                                         clip.name + "\" animates \"" + track.target +
                                                         "\", which is not below the object");
            }
            // A missing target still takes a place, as -1, to keep this list in step with
            // clip.tracks: three tracks on different new parts, the second not found, give 0, -1,
            // 1. ApplyPose uses one index for both lists and skips the -1.
            _trackChannels[c].push_back(target ? FindChannel(*target, track.property) : -1);
        }
    }
}

// Resets only the states and their times; layer weights and the channels' base poses stay, unlike
// in SetUpRuntime.
void Animator::RestartLayers() {
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        EnterState(static_cast<int>(i), _desc->layers[i].defaultState);
    }
}

// The key names the problem, and inserting it succeeds only the first time. Without a controller
// there is no shared set to remember it in, so a flag on the animator lets through one message in
// all, whatever its key.
void Animator::ReportOnce(const std::string& key, const std::string& message) {
    // Per controller, not per animator: a pool of cars must not repeat it for each car.
    if (_desc ? _desc->reported.insert(key).second : !_reportedUnbound) {
        _reportedUnbound = _reportedUnbound || !_desc;
        Log::Error(message);
    }
}

// ---------------------------------------------------------------- parameters

int Animator::ParameterIndex(std::string_view name, ParameterType type) {
    if (!Bind()) {
        return -1;
    }
    // The index serves _parameters as well, which SetUpRuntime fills in the description's order.
    const int index = _desc->FindParameter(name);
    // Game code sets parameters every frame: the message is only put together for a report.
    const auto where = [&] {
        return "Animator on " + GetObject().Path() + ": controller \"" + _desc->name + "\"";
    };
    if (index < 0) {
        ReportOnce("parameter " + std::string(name),
                   where() + " has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    // The type must match exactly: SetBool on a trigger is reported and changes nothing.
    if (_desc->parameters[static_cast<std::size_t>(index)].type != type) {
        ReportOnce("parameter type " + std::string(name),
                   where() + ": parameter \"" + std::string(name) + "\" is not a " + TypeName(type));
        return -1;
    }
    return index;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
// Setting it twice before then counts once.
void Animator::SetTrigger(const std::string& name) {
    if (const int i = ParameterIndex(name, ParameterType::trigger); i >= 0) {
        _parameters[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::ResetTrigger(const std::string& name) {
    if (const int i = ParameterIndex(name, ParameterType::trigger); i >= 0) {
        _parameters[static_cast<std::size_t>(i)] = 0.0f;
    }
}

bool Animator::IsTriggerSet(const std::string& name) {
    const int i = ParameterIndex(name, ParameterType::trigger);
    return i >= 0 && _parameters[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (const int i = ParameterIndex(name, ParameterType::boolean); i >= 0) {
        _parameters[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(const std::string& name) {
    const int i = ParameterIndex(name, ParameterType::boolean);
    return i >= 0 && _parameters[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (const int i = ParameterIndex(name, ParameterType::number); i >= 0) {
        _parameters[static_cast<std::size_t>(i)] = value;
    }
}

float Animator::GetFloat(const std::string& name) {
    const int i = ParameterIndex(name, ParameterType::number);
    return i >= 0 ? _parameters[static_cast<std::size_t>(i)] : 0.0f;
}

// ---------------------------------------------------------------- layers and states

void Animator::SetLayerWeight(int layer, float weight) {
    if (!Bind()) {
        return;
    }
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        ReportOnce("layer " + std::to_string(layer), "Animator on " + GetObject().Path() + ": controller \"" +
                                                         _desc->name + "\" has no layer " +
                                                         std::to_string(layer));
        return;
    }
    // A weight for layer 0 is stored but has no effect, since ApplyPose and GetLayerWeight both
    // take the base layer as 1.
    _layers[static_cast<std::size_t>(layer)].weight = math::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) {
    if (!Bind() || layer < 0 || layer >= static_cast<int>(_layers.size())) {
        return 0.0f;
    }
    return layer == 0 ? 1.0f : _layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::Play(const std::string& stateName, int layer) {
    if (!Bind()) {
        return;
    }
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        ReportOnce("layer " + std::to_string(layer), "Animator on " + GetObject().Path() + ": controller \"" +
                                                         _desc->name + "\" has no layer " +
                                                         std::to_string(layer));
        return;
    }
    const int state = _desc->layers[static_cast<std::size_t>(layer)].FindState(stateName);
    if (state < 0) {
        ReportOnce("state " + stateName, "Animator on " + GetObject().Path() + ": controller \"" +
                                             _desc->name + "\" has no state \"" + stateName + "\" in layer " +
                                             std::to_string(layer));
        return;
    }
    // Asking for the state already playing lets it play on.
    if (_layers[static_cast<std::size_t>(layer)].state != state) {
        // Switches at once, without testing conditions or using up triggers. The next Advance
        // tries transitions before it plays, so one that already holds can leave this state before
        // its clip has moved.
        EnterState(layer, state);
    }
}

// Takes the parts' present pose as the new base, for when something other than the animator has
// placed them. Otherwise a part let go by an upper layer, or blended at partial weight without a
// base track, would go back to the old base.
void Animator::SettlePose() {
    for (Channel& c : _channels) {
        if (const Object* target = c.target.Get()) {
            c.baseVector = c.property == Property::scale ? target->LocalScale() : target->LocalPosition();
            c.baseRotation = target->LocalRotation();
            c.baseActive = target->ActiveSelf();
        }
        // Stops WritePose from writing the part once more when no track drives it in the next
        // frame.
        c.wasTouched = false;
    }
}

std::string Animator::CurrentStateName(int layer) {
    if (!Bind() || layer < 0 || layer >= static_cast<int>(_layers.size())) {
        return {};
    }
    const int state = _layers[static_cast<std::size_t>(layer)].state;
    return state < 0 ? std::string() : _desc->layers[static_cast<std::size_t>(layer)].states[state].name;
}

bool Animator::IsInState(const std::string& stateName, int layer) {
    // An unbound animator gives an empty state name, so an empty question must not count as a
    // match.
    return CurrentStateName(layer) == stateName && !stateName.empty();
}

float Animator::StateTime(int layer) {
    if (!Bind() || layer < 0 || layer >= static_cast<int>(_layers.size())) {
        return 0.0f;
    }
    return _layers[static_cast<std::size_t>(layer)].time;
}

void Animator::EnterState(int layer, int state) {
    LayerRun& run = _layers[static_cast<std::size_t>(layer)];
    run.state = state;
    run.time = 0.0f;
    run.elapsed = 0.0f;
    run.fresh = true;
}

// Every condition must hold, so a transition without conditions passes and depends on its exit
// time alone. Parameter indices are used unchecked and must be valid in the description.
bool Animator::ConditionsHold(const anim::Transition& transition) const {
    for (const anim::Condition& c : transition.conditions) {
        const float value = _parameters[static_cast<std::size_t>(c.parameter)];
        switch (c.kind) {
            case ConditionKind::trigger:
                if (value == 0.0f) {
                    return false;
                }
                break;
            case ConditionKind::boolEquals:
                if ((value != 0.0f) != c.expected) {
                    return false;
                }
                break;
            case ConditionKind::greater:
                // Both comparisons are strict: with a threshold of 0.1, a value of exactly 0.1 is
                // neither greater nor less.
                if (!(value > c.threshold)) {
                    return false;
                }
                break;
            case ConditionKind::less:
                if (!(value < c.threshold)) {
                    return false;
                }
                break;
        }
    }
    return true;
}

// Transitions from any state are tried first, then those from the current state,
// each group in file order; the first that can be taken is.
bool Animator::TryTransitions(int layerIndex) {
    const anim::Layer& layer = _desc->layers[static_cast<std::size_t>(layerIndex)];
    LayerRun& run = _layers[static_cast<std::size_t>(layerIndex)];
    const anim::State& current = layer.states[static_cast<std::size_t>(run.state)];
    const float duration =
        current.clip >= 0 ? _desc->clips[static_cast<std::size_t>(current.clip)].duration : 0.0f;
    // Clip lengths played since entry: 3 s of a 2 s clip gives 1.5. A state with no clip or an
    // empty one counts as played once, so exit times up to 1 pass at once.
    const float played = duration > 0.0f ? run.elapsed / duration : 1.0f;
    for (const bool fromAny : {true, false}) {
        for (const anim::Transition& t : layer.transitions) {
            if ((t.from == anim::Transition::kAnyState) != fromAny || (!fromAny && t.from != run.state)) {
                continue;
            }
            // Without this, a condition that stays true, such as a bool, would restart the state
            // every frame.
            if (fromAny && t.to == run.state && !t.toSelf) {
                continue;
            }
            if ((t.hasExitTime && played < t.exitTime) || !ConditionsHold(t)) {
                continue;
            }
            // Only the transition taken uses up its triggers; one that fails leaves them set.
            // Layers share the parameters, so a trigger used by layer 0 is already gone when layer
            // 1 is tried.
            for (const anim::Condition& c : t.conditions) {
                if (c.kind == ConditionKind::trigger) {
                    _parameters[static_cast<std::size_t>(c.parameter)] = 0.0f;
                }
            }
            EnterState(layerIndex, t.to);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- playing

void Animator::AdvanceClip(int layerIndex, float deltaTime, std::vector<PendingEvent>& events) {
    LayerRun& run = _layers[static_cast<std::size_t>(layerIndex)];
    const anim::State& state =
        _desc->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(run.state)];
    // A negative product holds the clip still; clips do not play backwards.
    float step = std::max(0.0f, deltaTime * state.speed);
    run.elapsed += step;
    // Without the inclusive first step, an event at time 0 would be missed, since later stretches
    // leave out their start.
    bool inclusive = run.fresh;
    run.fresh = false;
    if (state.clip < 0) {
        return;
    }
    const anim::Clip& clip = _desc->clips[static_cast<std::size_t>(state.clip)];
    // Events in the stretch (from, to], or [from, to] for the first stretch of a pass.
    auto collect = [&](float from, float to, bool withStart) {
        for (const anim::ClipEvent& e : clip.events) {
            if ((withStart ? e.time >= from : e.time > from) && e.time <= to) {
                events.push_back({&clip, &e});
            }
        }
    };
    const float duration = clip.duration;
    if (duration <= 0.0f || !state.loop) {
        // A clip that does not loop stops at its end and holds its last pose. elapsed still grows,
        // so exit times above 1 can be reached.
        const float to = std::min(run.time + step, duration);
        // The first step counts even when it has no length, so events at 0 also fire in an empty
        // clip or at speed 0.
        if (inclusive || to > run.time) {
            collect(run.time, to, inclusive);
        }
        run.time = to;
        return;
    }
    float t = run.time;
    // A very short looping clip at a high speed: cap the passes done in one frame.
    for (int pass = 0; pass < 64; ++pass) {
        // With a 1 s clip at 0.9 and a step of 0.3, the first pass collects (0.9, 1] and leaves
        // 0.2, the second collects [0, 0.2] and ends at 0.2. Landing exactly on the end wraps to 0
        // at once, firing the events there in this frame and not again in the next.
        if (t + step < duration) {
            collect(t, t + step, inclusive);
            run.time = t + step;
            return;
        }
        collect(t, duration, inclusive);
        step -= duration - t;
        t = 0.0f;
        inclusive = true;
    }
    // Past the cap the remaining passes fire no events, but the time still lands where they would
    // have ended.
    run.time = std::fmod(step, duration);
}

void Animator::ApplyPose() {
    // Each frame starts again from the base pose; blending onto the last result would let partial
    // weights creep towards the upper layer's value.
    for (Channel& c : _channels) {
        c.vector = c.baseVector;
        c.rotation = c.baseRotation;
        c.active = c.baseActive;
        c.touched = false;
    }
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        const LayerRun& run = _layers[i];
        const float weight = i == 0 ? 1.0f : run.weight;
        const int clipIndex = _desc->layers[i].states[static_cast<std::size_t>(run.state)].clip;
        if (weight <= 0.0f || clipIndex < 0) {
            continue;
        }
        const anim::Clip& clip = _desc->clips[static_cast<std::size_t>(clipIndex)];
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
            const int channelIndex = _trackChannels[static_cast<std::size_t>(clipIndex)][k];
            if (channelIndex < 0) {
                continue;
            }
            Channel& c = _channels[static_cast<std::size_t>(channelIndex)];
            const Vec3 value = anim::SampleTrack(clip.tracks[k], run.time);
            switch (c.property) {
                case Property::position:
                case Property::scale:
                    // Later layers blend over earlier ones: if the base layer gives 2 and an upper
                    // layer at weight 0.25 gives 6, the result is 3.
                    c.vector = math::LerpUnclamped(c.vector, value, weight);
                    if (i == 0) {
                        // Remembered so that the part holds this value when the base layer enters
                        // a state that does not drive it, and returns to it when an upper layer
                        // lets go.
                        c.baseVector = value;
                    }
                    break;
                case Property::rotation: {
                    const Quat turned = math::Euler(value);
                    c.rotation = weight >= 1.0f ? turned : math::Slerp(c.rotation, turned, weight);
                    if (i == 0) {
                        c.baseRotation = turned;
                    }
                    break;
                }
                case Property::active:
                    // On and off cannot be mixed, so a layer decides only from half weight up.
                    if (weight >= 0.5f) {
                        c.active = value.x != 0.0f;
                    }
                    if (i == 0) {
                        c.baseActive = value.x != 0.0f;
                    }
                    break;
            }
            c.touched = true;
        }
    }
    WritePose();
}

// Only what changed is written, so still parts do not look moved to the physics.
void Animator::WritePose() {
    for (Channel& c : _channels) {
        const bool write = c.touched || c.wasTouched;  // a part an upper layer let go returns
        c.wasTouched = c.touched;
        Object* target = c.target.Get();
        // A part that no layer drove in this frame or the last is left alone, so other code can
        // move it.
        if (!write || !target) {
            continue;
        }
        switch (c.property) {
            case Property::position:
                if (target->LocalPosition() != c.vector) {
                    target->SetLocalPosition(c.vector);
                }
                break;
            case Property::scale:
                if (target->LocalScale() != c.vector) {
                    target->SetLocalScale(c.vector);
                }
                break;
            case Property::rotation:
                if (target->LocalRotation() != c.rotation) {
                    target->SetLocalRotation(c.rotation);
                }
                break;
            case Property::active:
                if (target->ActiveSelf() != c.active) {
                    target->SetActive(c.active);
                }
                break;
        }
    }
}

void Animator::FireEvents(const std::vector<PendingEvent>& events) {
    // A called operation may destroy the animator or its object, so both are checked before each
    // event and the remaining events are dropped.
    const Ref<Animator> self(this);
    for (const PendingEvent& pending : events) {
        if (!self || GetObject().IsDestroyed()) {
            return;
        }
        const anim::ClipEvent& event = *pending.event;
        bool called = false;
        // The animated object first, then its parents: a model's controller often
        // sits on a child of the object whose component listens.
        for (Object* at = &GetObject(); at && !called; at = at->Parent()) {
            for (const auto& component : at->Components()) {
                const OperationInfo* op =
                    component->IsDestroyed() ? nullptr : component->Type().FindOperation(event.operation);
                if (!op) {
                    continue;
                }
                OperationArgument argument;
                if (!FitArgument(*op, event, argument)) {
                    ReportOnce("event argument " + event.operation,
                               "Animator on " + GetObject().Path() + ": clip \"" + pending.clip->name +
                                   "\" calls " + component->Type().name + "." + event.operation +
                                   ", which takes an argument an animation event cannot give");
                } else {
                    CallOperation(*at, event.operation, argument);
                }
                // An operation whose argument does not fit also counts as found: the parents are
                // not tried, and only the argument is reported.
                called = true;
                break;
            }
        }
        if (!called) {
            ReportOnce("event " + event.operation, "Animator on " + GetObject().Path() + ": clip \"" +
                                                       pending.clip->name + "\" calls \"" + event.operation +
                                                       "\", which no component of the object has");
        }
    }
}

void Animator::Advance(float deltaTime) {
    if (!Bind()) {
        return;
    }
    // Gathered from all layers before any is called, because a call may change states or swap the
    // controller, which would alter _layers under the loop.
    std::vector<PendingEvent> events;
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        // Comes before the clip moves, so a state entered now starts playing, and fires its events
        // at 0, in this same frame. Each layer takes at most one transition a frame.
        TryTransitions(static_cast<int>(i));
        AdvanceClip(static_cast<int>(i), deltaTime * _speed, events);
    }
    // Keep the controller alive while its events call game code that may swap it.
    const std::shared_ptr<const anim::Controller> keep = _desc;
    ApplyPose();
    FireEvents(events);
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
    GetWorld().System<AnimationSystem>().Add(*this);
    // Switched back on: play again from the first states (the parameters are kept).
    if (_restartOnEnable && _desc) {
        RestartLayers();
    }
    _restartOnEnable = false;
}

void Animator::OnDisable() {
    // There may be no animation system left to leave, so it is looked up and tested.
    if (AnimationSystem* system = GetWorld().FindSystem<AnimationSystem>()) {
        system->Remove(*this);
    }
    _restartOnEnable = true;
}

void Animator::OnDestroy() {
    // Does no harm after an earlier OnDisable, as Remove then finds nothing to take out.
    OnDisable();
}

// ---------------------------------------------------------------- AnimationSystem

AnimationSystem::AnimationSystem(World& /*world*/) {}

void AnimationSystem::Add(Animator& animator) {
    // An animator listed twice would be advanced twice a frame and play at double speed.
    for (const Ref<Animator>& known : _animators) {
        if (known.Get() == &animator) {
            return;
        }
    }
    _animators.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    // Entries whose animator is gone are cleared out on the way.
    std::erase_if(_animators, [&](const Ref<Animator>& known) { return !known || known.Get() == &animator; });
}

void AnimationSystem::FrameTick(float deltaTime) {
    // Events may switch animators on and off: walk a copy (kept, so that its room is
    // not asked for again every frame).
    _walking = _animators;
    for (const Ref<Animator>& animator : _walking) {
        // An animator destroyed or switched off by an event earlier in this walk is skipped, and
        // one added during it waits for the next frame.
        if (Animator* a = animator.Get(); a && a->IsActiveAndEnabled()) {
            a->Advance(deltaTime);
        }
    }
}

}  // namespace ww
