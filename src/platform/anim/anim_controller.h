#pragma once
// Animation controllers as content: a file under content/animations/ describes the
// parameters, the layers with their state machines, and the clips. The game's
// models are built from simple parts, so a clip is a set of tweens on named child
// objects (move, turn, scale, show/hide) plus events that call named operations.
// The format is described in docs/architecture.md, "Animation".

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace ww::anim {

enum class ParameterType { trigger, boolean, number };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::trigger;
    float defaultValue = 0.0f;  // a bool reads as value != 0
};

enum class Property { position, rotation, scale, active };
enum class Easing { linear, smooth };

struct Key {
    float time = 0.0f;
    Vec3 value{0.0f};  // rotation: Euler degrees; active: x != 0
};

struct Track {
    std::string target;  // path below the animated object; "" is the object itself
    Property property = Property::position;
    Easing easing = Easing::linear;
    std::vector<Key> keys;  // ascending in time, at least one
};

struct ClipEvent {
    float time = 0.0f;
    std::string operation;
    bool hasArgument = false;
    float argument = 0.0f;
};

struct Clip {
    std::string name;
    float duration = 0.0f;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;
};

enum class ConditionKind { trigger, boolEquals, greater, less };

struct Condition {
    ConditionKind kind = ConditionKind::trigger;
    int parameter = -1;
    bool expected = true;
    float threshold = 0.0f;
};

struct Transition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // in clip lengths since the state was entered
    bool toSelf = false;    // a transition from any state may restart its own target
};

struct State {
    std::string name;
    int clip = -1;  // none: the state holds the pose
    float speed = 1.0f;
    bool loop = false;
};

struct Layer {
    std::string name;
    float weight = 1.0f;
    int defaultState = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int FindState(std::string_view stateName) const;
};

struct Controller {
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Clip> clips;
    std::vector<Layer> layers;
    int FindParameter(std::string_view parameterName) const;
    int FindClip(std::string_view clipName) const;
    // Problems of use (an undeclared parameter, a missing part) already logged for
    // this controller, so that a pool of animators reports each one once.
    mutable std::set<std::string> reported;
};

// Reads a controller description. Every problem is added to errors as
// "source: where: what"; the result is null when there is any.
std::shared_ptr<const Controller> ParseController(const nlohmann::json& json, const std::string& source,
                                                  std::vector<std::string>& errors);

// The controller content/animations/<name>.json, read once per launch. Null (with
// the problems logged the first time) when it is missing or wrong.
std::shared_ptr<const Controller> LoadController(std::string_view name);
// Reads the controller as LoadController does and adds its problems (every time
// it is asked, not only the first); false when it cannot be used.
bool CheckController(std::string_view name, std::vector<std::string>& problems);
// Forgets the controllers read so far (a changed content folder); animators keep theirs.
void ForgetLoadedControllers();

// Interpolated value of a track at a time (clamped to its first and last keys).
Vec3 SampleTrack(const Track& track, float time);

}  // namespace ww::anim
