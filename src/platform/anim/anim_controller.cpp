/*
 * Turns a JSON description of an animation controller into a checked Controller, caches it by name
 * and samples its tracks. ParseController reads parameters, clips and layers in that order,
 * because the layers refer to the other two by index. A Reader shared by these steps collects
 * problems instead of stopping at the first, and one new problem is enough to make the result
 * null. Code that plays a controller relies on that and uses its indexes unchecked. Loaded keeps
 * successes and failures alike in one cache, which LoadController and CheckController both read
 * through.
 */
#include "platform/anim/anim_controller.h"

#include <algorithm>
#include <map>

#include "platform/content/resources.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"

namespace ww::anim {
namespace {

using Json = nlohmann::json;

// Collects problems with the place they were found at.
class Reader {
public:
    // The list of errors belongs to the caller, has to outlive the reader and may already hold
    // problems.
    Reader(std::string source, std::vector<std::string>& errors)
        : _source(std::move(source)), _errors(errors) {}

    // Only records the problem, so the caller can go on and one run can report several. Both texts
    // are cut to a length, as they can quote names of any size from the file.
    void Fail(const std::string& where, const std::string& what) {
        // Top-level members are named without a leading dot.
        const std::string place = where.starts_with(".") ? where.substr(1) : where;
        _errors.push_back(_source + ": " + ShortText(place, 120) + ": " + ShortText(what, 300));
    }
    // Compares with the count at construction, so problems the caller had collected before do not
    // spoil this source.
    bool Ok() const { return _errors.size() == _startCount; }

    // Returns true only when out was written. Otherwise out keeps its value, which lets callers
    // preset a default. A missing optional member is silent, but one of the wrong type is reported
    // even when optional. contains is false for a JSON value that is not an object, so callers
    // need not check j first.
    bool Text(const Json& j, const char* key, const std::string& where, std::string& out,
              bool required = true) {
        if (!j.contains(key)) {
            if (required) {
                Fail(where, std::string("missing \"") + key + "\"");
            }
            return false;
        }
        if (!j[key].is_string()) {
            Fail(where + "." + key, "expected text");
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    }

    // Works like Text, but JsonToFloat can also refuse a number, so the message tells a wrong type
    // from a value that does not fit a float.
    bool Number(const Json& j, const char* key, const std::string& where, float& out, bool required = false) {
        if (!j.contains(key)) {
            if (required) {
                Fail(where, std::string("missing \"") + key + "\"");
            }
            return false;
        }
        if (!JsonToFloat(j[key], out)) {
            Fail(where + "." + key, j[key].is_number() ? "the number is out of range" : "expected a number");
            return false;
        }
        return true;
    }

    // Has no required form: a caller that cannot do without the flag checks for its presence
    // itself, as ReadCondition does for "equals".
    bool Flag(const Json& j, const char* key, const std::string& where, bool& out) {
        if (!j.contains(key)) {
            return false;
        }
        if (!j[key].is_boolean()) {
            Fail(where + "." + key, "expected true/false");
            return false;
        }
        out = j[key].get<bool>();
        return true;
    }

    // Null stands for an absent list and for one of the wrong type, so callers test it before
    // asking for the size. The pointer leads into j and is good only as long as that document is.
    const Json* List(const Json& j, const char* key, const std::string& where, bool required = false) {
        if (!j.contains(key)) {
            if (required) {
                Fail(where, std::string("missing \"") + key + "\"");
            }
            return nullptr;
        }
        if (!j[key].is_array()) {
            Fail(where + "." + key, "expected a list");
            return nullptr;
        }
        return &j[key];
    }

private:
    std::string _source;
    std::vector<std::string>& _errors;
    // Has to stay below _errors: members are initialized in the order of declaration, and this one
    // reads the list through that reference.
    std::size_t _startCount = _errors.size();
};

// Builds the place of a list entry: At("layers[0]", "states", 2) gives "layers[0].states[2]". An
// empty where leaves out the dot.
std::string At(const std::string& where, const char* list, std::size_t index) {
    return (where.empty() ? std::string() : where + ".") + list + "[" + std::to_string(index) + "]";
}

// A faulty entry is reported and skipped, so the ones after it are still checked. The position in
// c.parameters is the index that conditions store later.
void ReadParameters(Reader& r, const Json& root, Controller& c) {
    const Json* list = r.List(root, "parameters", "");
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const Json& p = (*list)[i];
        const std::string where = At("", "parameters", i);
        if (!p.is_object()) {
            r.Fail(where, "expected an object");
            continue;
        }
        Parameter parameter;
        std::string type;
        if (!r.Text(p, "name", where, parameter.name) || !r.Text(p, "type", where, type)) {
            continue;
        }
        // FindParameter returns the first match, so a second parameter of the same name could
        // never be reached.
        if (c.FindParameter(parameter.name) >= 0) {
            r.Fail(where, "parameter \"" + parameter.name + "\" declared twice");
            continue;
        }
        // A "default" given for a trigger is not read.
        if (type == "trigger") {
            parameter.type = ParameterType::trigger;
        } else if (type == "bool") {
            parameter.type = ParameterType::boolean;
            bool value = false;
            r.Flag(p, "default", where, value);
            // Values of all three types are kept as floats, so true becomes 1 and false 0.
            parameter.defaultValue = value ? 1.0f : 0.0f;
        } else if (type == "float") {
            parameter.type = ParameterType::number;
            r.Number(p, "default", where, parameter.defaultValue);
        } else {
            r.Fail(where + ".type", Quoted(type) + " is not trigger, bool or float");
            continue;
        }
        c.parameters.push_back(std::move(parameter));
    }
}

// A show/hide value is stored as a Vec3 too, which gives keys one form: true becomes (1, 1, 1) and
// the animator tests x. The other properties need exactly three numbers. out is written only on
// success.
bool ReadKeyValue(Reader& r, const Json& value, Property property, const std::string& where, Vec3& out) {
    if (property == Property::active) {
        if (!value.is_boolean()) {
            r.Fail(where, "a show/hide key takes true or false");
            return false;
        }
        out = Vec3(value.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    Vec3 read;
    if (!value.is_array() || value.size() != 3 || !JsonToFloat(value[0], read.x) ||
        !JsonToFloat(value[1], read.y) || !JsonToFloat(value[2], read.z)) {
        r.Fail(where, "expected three numbers (each within the range of a float)");
        return false;
    }
    out = read;
    return true;
}

// The presets stand for members left out: a track with nothing but "keys" moves the animated
// object itself, linearly. If t is not an object, that shows up as a missing "keys".
void ReadTrack(Reader& r, const Json& t, const std::string& where, Clip& clip) {
    Track track;
    std::string property = "position";
    std::string easing = "linear";
    r.Text(t, "target", where, track.target, false);
    r.Text(t, "property", where, property, false);
    r.Text(t, "interpolation", where, easing, false);
    static const std::pair<const char*, Property> properties[] = {{"position", Property::position},
                                                                  {"rotation", Property::rotation},
                                                                  {"scale", Property::scale},
                                                                  {"active", Property::active}};
    const auto found = std::find_if(std::begin(properties), std::end(properties),
                                    [&](const auto& entry) { return property == entry.first; });
    if (found == std::end(properties)) {
        r.Fail(where + ".property", Quoted(property) + " is not position, rotation, scale or active");
        // The property decides how key values are read, so the keys cannot be checked without it.
        // A wrong interpolation is reported below but does not stop the keys from being read.
        return;
    }
    track.property = found->second;
    if (easing == "smooth") {
        track.easing = Easing::smooth;
    } else if (easing != "linear") {
        r.Fail(where + ".interpolation", Quoted(easing) + " is not linear or smooth");
    }
    const Json* keys = r.List(t, "keys", where, true);
    for (std::size_t k = 0; keys && k < keys->size(); ++k) {
        const Json& key = (*keys)[k];
        const std::string keyWhere = At(where, "keys", k);
        Key parsed;
        if (!key.is_object() || !key.contains("value")) {
            r.Fail(keyWhere, "expected {\"time\": seconds, \"value\": ...}");
            continue;
        }
        if (!r.Number(key, "time", keyWhere, parsed.time, true) ||
            !ReadKeyValue(r, key["value"], track.property, keyWhere + ".value", parsed.value)) {
            continue;
        }
        // SampleTrack searches the keys by bisection and needs ascending times. Equal times pass,
        // so two neighbouring keys at the same moment make a jump.
        if (!track.keys.empty() && parsed.time < track.keys.back().time) {
            r.Fail(keyWhere + ".time", "keys must be in time order");
            continue;
        }
        track.keys.push_back(parsed);
    }
    // SampleTrack reads the first and last key without a check. When "keys" is absent List has
    // already reported it, so only a list that is there is judged here.
    if (keys && track.keys.empty()) {
        r.Fail(where + ".keys", "a track needs at least one key");
        return;
    }
    clip.tracks.push_back(std::move(track));
}

// Needs clip.duration, so the duration must be read before the events. Both ends count as inside:
// a clip of 2 s takes events at 0 and at 2.
void ReadEvent(Reader& r, const Json& e, const std::string& where, Clip& clip) {
    ClipEvent event;
    if (!r.Number(e, "time", where, event.time, true) || !r.Text(e, "operation", where, event.operation)) {
        return;
    }
    // The number is optional; without it the argument stays 0.
    event.hasArgument = r.Number(e, "float", where, event.argument);
    if (event.time < 0.0f || event.time > clip.duration) {
        r.Fail(where + ".time", "outside the clip (0 to " + std::to_string(clip.duration) + " s)");
        return;
    }
    clip.events.push_back(std::move(event));
}

void ReadClips(Reader& r, const Json& root, Controller& c) {
    if (!root.contains("clips")) {
        return;
    }
    if (!root["clips"].is_object()) {
        r.Fail("clips", "expected an object of clips by name");
        return;
    }
    // A parsed JSON object holds each key once, so clip names need no check for a double
    // declaration.
    for (const auto& [name, body] : root["clips"].items()) {
        const std::string where = "clips." + name;
        if (!body.is_object()) {
            r.Fail(where, "expected an object");
            continue;
        }
        Clip clip;
        clip.name = name;
        if (!r.Number(body, "duration", where, clip.duration, true)) {
            continue;
        }
        // Zero is allowed: AdvanceClip treats such a clip as finished at once.
        if (clip.duration < 0.0f) {
            r.Fail(where + ".duration", "must not be negative");
            continue;
        }
        const Json* tracks = r.List(body, "tracks", where);
        for (std::size_t i = 0; tracks && i < tracks->size(); ++i) {
            ReadTrack(r, (*tracks)[i], At(where, "tracks", i), clip);
        }
        const Json* events = r.List(body, "events", where);
        for (std::size_t i = 0; events && i < events->size(); ++i) {
            ReadEvent(r, (*events)[i], At(where, "events", i), clip);
        }
        // Playback collects events by walking this list, so the sort makes them fire in time
        // order. It is stable to keep file order for events at the same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        c.clips.push_back(std::move(clip));
    }
}

void ReadStates(Reader& r, const Json& l, const std::string& where, const Controller& c, Layer& layer) {
    const Json* states = r.List(l, "states", where, true);
    for (std::size_t i = 0; states && i < states->size(); ++i) {
        const Json& s = (*states)[i];
        const std::string stateWhere = At(where, "states", i);
        State state;
        if (!r.Text(s, "name", stateWhere, state.name)) {
            continue;
        }
        if (layer.FindState(state.name) >= 0) {
            r.Fail(stateWhere, "state \"" + state.name + "\" declared twice");
            continue;
        }
        std::string clip;
        // Leaving "clip" out keeps the index at -1, which is a legal state without a clip. After a
        // lookup, -1 means an unknown name and is a problem.
        if (r.Text(s, "clip", stateWhere, clip, false)) {
            state.clip = c.FindClip(clip);
            if (state.clip < 0) {
                r.Fail(stateWhere + ".clip", "no clip named " + Quoted(clip));
            }
        }
        r.Number(s, "speed", stateWhere, state.speed);
        r.Flag(s, "loop", stateWhere, state.loop);
        layer.states.push_back(std::move(state));
    }
}

// The kinds are tried in the order trigger, bool, float, and a condition that names several uses
// the first. wanted is the parameter type that kind needs; it is compared once the name has been
// found.
void ReadCondition(Reader& r, const Json& j, const std::string& where, const Controller& c,
                   Transition& transition) {
    Condition condition;
    std::string name;
    ParameterType wanted = ParameterType::trigger;
    if (r.Text(j, "trigger", where, name, false)) {
        condition.kind = ConditionKind::trigger;
    } else if (r.Text(j, "bool", where, name, false)) {
        wanted = ParameterType::boolean;
        condition.kind = ConditionKind::boolEquals;
        // Flag has already reported an "equals" of the wrong type, so only an absent one is
        // reported here.
        if (!r.Flag(j, "equals", where, condition.expected) && !j.contains("equals")) {
            r.Fail(where, "a bool condition needs \"equals\": true or false");
            return;
        }
    } else if (r.Text(j, "float", where, name, false)) {
        wanted = ParameterType::number;
        // "greater" is tried first, so a condition that gives both bounds keeps this one alone; a
        // range takes two conditions.
        if (r.Number(j, "greater", where, condition.threshold)) {
            condition.kind = ConditionKind::greater;
        } else if (r.Number(j, "less", where, condition.threshold)) {
            condition.kind = ConditionKind::less;
        } else {
            r.Fail(where, "a float condition needs \"greater\" or \"less\"");
            return;
        }
    } else {
        r.Fail(where, "expected \"trigger\", \"bool\" or \"float\"");
        return;
    }
    condition.parameter = c.FindParameter(name);
    if (condition.parameter < 0) {
        r.Fail(where, "no parameter named " + Quoted(name));
        return;
    }
    if (c.parameters[static_cast<std::size_t>(condition.parameter)].type != wanted) {
        r.Fail(where, "parameter \"" + name + "\" is of another type");
        return;
    }
    transition.conditions.push_back(condition);
}

// Both ends become indexes into layer.states, so ReadStates has to run first.
void ReadTransitions(Reader& r, const Json& l, const std::string& where, const Controller& c, Layer& layer) {
    const Json* list = r.List(l, "transitions", where);
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const Json& t = (*list)[i];
        const std::string tWhere = At(where, "transitions", i);
        Transition transition;
        std::string from;
        std::string to;
        if (!r.Text(t, "from", tWhere, from) || !r.Text(t, "to", tWhere, to)) {
            continue;
        }
        // "any" leaves from at kAnyState, so a state that is itself named "any" cannot be given as
        // the start.
        if (from != "any") {
            transition.from = layer.FindState(from);
            // FindState's -1 has the same value as kAnyState: without this check a misspelt name
            // would become a transition from any state.
            if (transition.from < 0) {
                r.Fail(tWhere + ".from", "no state named " + Quoted(from));
                continue;
            }
        }
        transition.to = layer.FindState(to);
        if (transition.to < 0) {
            r.Fail(tWhere + ".to", "no state named " + Quoted(to));
            continue;
        }
        // The presence of the member switches the exit time on; without it the preset exitTime is
        // not tested.
        transition.hasExitTime = r.Number(t, "exitTime", tWhere, transition.exitTime);
        r.Flag(t, "toSelf", tWhere, transition.toSelf);
        const Json* conditions = r.List(t, "conditions", tWhere);
        for (std::size_t k = 0; conditions && k < conditions->size(); ++k) {
            ReadCondition(r, (*conditions)[k], At(tWhere, "conditions", k), c, transition);
        }
        if (transition.conditions.empty() && !transition.hasExitTime) {
            r.Fail(tWhere, "needs conditions or an exit time (it would fire every frame)");
            continue;
        }
        layer.transitions.push_back(std::move(transition));
    }
}

void ReadLayers(Reader& r, const Json& root, Controller& c) {
    const Json* list = r.List(root, "layers", "", true);
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const Json& l = (*list)[i];
        const std::string where = At("", "layers", i);
        if (!l.is_object()) {
            r.Fail(where, "expected an object");
            continue;
        }
        Layer layer;
        layer.name = "Layer " + std::to_string(i);
        r.Text(l, "name", where, layer.name, false);
        r.Number(l, "weight", where, layer.weight);
        // Blending takes the weight as a share, so 1.5 in the file becomes 1.
        layer.weight = math::Clamp01(layer.weight);
        ReadStates(r, l, where, c, layer);
        std::string initial;
        // Without "default" the index stays 0, the first state, which exists because an empty
        // layer is refused below.
        if (r.Text(l, "default", where, initial, false)) {
            layer.defaultState = layer.FindState(initial);
            if (layer.defaultState < 0) {
                r.Fail(where + ".default", "no state named " + Quoted(initial));
            }
        }
        if (layer.states.empty()) {
            r.Fail(where, "a layer needs at least one state");
        }
        ReadTransitions(r, l, where, c, layer);
        c.layers.push_back(std::move(layer));
    }
    if (list && list->empty()) {
        r.Fail("layers", "a controller needs at least one layer");
    }
}

}  // namespace

// The result is what transitions and running layers store, so states must keep their order once
// read.
int Layer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Animators keep one value per parameter in this same order, so the index serves for their values
// too.
int Controller::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Controller::FindClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// New problems are added behind those already in errors. The source also becomes the controller's
// name, which the animator quotes in its reports.
std::shared_ptr<const Controller> ParseController(const nlohmann::json& json, const std::string& source,
                                                  std::vector<std::string>& errors) {
    Reader r(source, errors);
    if (!json.is_object()) {
        r.Fail("top", "expected an object with \"parameters\", \"clips\" and \"layers\"");
        return nullptr;
    }
    auto controller = std::make_shared<Controller>();
    controller->name = source;
    ReadParameters(r, json, *controller);
    ReadClips(r, json, *controller);
    ReadLayers(r, json, *controller);
    // A partly read controller is dropped, as it may hold indexes of -1 or tracks without keys.
    if (!r.Ok()) {
        return nullptr;
    }
    return controller;
}

namespace {

// One game thread: the cache needs no lock. Failures are kept too, so a broken file
// is reported once, not by every animator that uses it.
struct LoadedController {
    // Null when the file could not be read or had a problem; problems then says why.
    std::shared_ptr<const Controller> controller;
    std::vector<std::string> problems;
};

// The std::less<> comparison lets find take a string_view without building a string for each
// lookup.
std::map<std::string, LoadedController, std::less<>>& LoadedControllers() {
    static std::map<std::string, LoadedController, std::less<>> cache;
    return cache;
}

// Reads the file once; the first call logs its problems when asked to.
const LoadedController& Loaded(std::string_view name, bool logFirstTime) {
    auto& cache = LoadedControllers();
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    const std::string path = "animations/" + std::string(name) + ".json";
    LoadedController loaded;
    std::string error;
    if (auto json = Resources::ReadJson(path, &error)) {
        loaded.controller = ParseController(*json, "content/" + ShortText(path, 80), loaded.problems);
    } else {
        loaded.problems.push_back(error);
    }
    // Only the call that reads the file can log. If CheckController came first, the problems went
    // to its list, and a later LoadController finds the cached failure and stays silent.
    if (logFirstTime) {
        for (const std::string& problem : loaded.problems) {
            Log::Error(problem);
        }
    }
    // A std::map does not move its entries, so the returned reference stays good while others are
    // added. ForgetLoadedControllers ends it.
    return cache.emplace(std::string(name), std::move(loaded)).first->second;
}

}  // namespace

void ForgetLoadedControllers() {
    LoadedControllers().clear();
}

// Animators that ask for the same name share one controller, so what changes while playing must be
// kept in the animator.
std::shared_ptr<const Controller> LoadController(std::string_view name) {
    return Loaded(name, true).controller;
}

bool CheckController(std::string_view name, std::vector<std::string>& problems) {
    const LoadedController& loaded = Loaded(name, false);
    problems.insert(problems.end(), loaded.problems.begin(), loaded.problems.end());
    return loaded.controller != nullptr;
}

// The track must have at least one key. Outside the keys the nearest end value holds.
Vec3 SampleTrack(const Track& track, float time) {
    const std::vector<Key>& keys = track.keys;
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Finds the first key later than time; the returns above make sure there is one and that it
    // has a key before it. With keys at 0, 1, 1 and 2 and time 1, b is the key at 2 and a the
    // second key at 1.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    // Show/hide has nothing in between, so the earlier key holds until the next one is reached.
    if (track.property == Property::active) {
        return a.value;
    }
    const float span = b.time - a.time;
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    // Slows the motion at both ends and leaves 0, 0.5 and 1 where they are: f = 0.25 becomes
    // 0.0625 * 2.5 = 0.15625.
    if (track.easing == Easing::smooth) {
        f = f * f * (3.0f - 2.0f * f);
    }
    return math::LerpUnclamped(a.value, b.value, f);
}

}  // namespace ww::anim
