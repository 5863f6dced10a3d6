/*
 * Turns component fields and action lists into JSON and back, driven by TypeInfo tables that are
 * found by name and walked from the derived type to its base. A codec reports a bad value through
 * an error string and a false result, and its callers put the element, field or action in front of
 * that text as it passes outwards. Copying takes the same path: CopyObjectTree first builds the
 * new tree, then writes the fields of each source component and reads them into its copy, with one
 * CopyContext as both writer and reader. Component types must be registered before an action list
 * naming them is read.
 */
#include "platform/core/fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ww {

// ---------------------------------------------------------------- type info

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Levels are compared by address, not by name, so a type has to be described by a single
    // TypeInfo object. A type counts as being itself.
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // The search goes from the derived type to its base, so a field in a derived type hides one of
    // the same name further down. The result points into the type's own list and is not a copy.
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& field : t->fields) {
            if (field.name == fieldName) {
                return &field;
            }
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    // Inherited operations are found too, so content may write a derived type's name together with
    // an operation that its base declares.
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const OperationInfo& op : t->operations) {
            if (op.name == operationName) {
                return &op;
            }
        }
    }
    return nullptr;
}

namespace TypeRegistry {
namespace {

std::map<std::string, TypeInfo*, std::less<>>& Types() {
    // Built on the first call, so that Add also works while static objects of other source files
    // are still being initialised, in whatever order that happens.
    static std::map<std::string, TypeInfo*, std::less<>> types;
    return types;
}

}  // namespace

void Add(TypeInfo* type) {
    // emplace does not overwrite: with a duplicate name the first type stays registered and the
    // second is only logged.
    auto [it, added] = Types().emplace(type->name, type);
    if (!added) {
        Log::Error("Two component types are registered as " + type->name);
    }
}

const TypeInfo* Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> All() {
    std::vector<const TypeInfo*> all;
    // The map is ordered by name, so the list comes out sorted and does not depend on the order of
    // registration.
    for (const auto& [name, type] : Types()) {
        all.push_back(type);
    }
    return all;
}

}  // namespace TypeRegistry

// ---------------------------------------------------------------- codecs

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "true/false";
        // The library keeps signed and unsigned integers apart; in a problem message the
        // difference would mean nothing, so both get one name.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

bool FieldCodec<int>::Read(int& v, const Json& j, FieldReader&, std::string& error) {
    // This tests how the number is written, not its value: 3 is accepted, while 3.0 is parsed as a
    // floating-point number and refused.
    if (j.is_number_integer()) {
        // Unsigned values are capped at 2^62 before they become signed. Without the cap
        // 18446744073709551615 would turn into -1 and pass the range check below; with it the
        // value stays far above the int limit and is refused.
        const auto wide = j.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                       j.get<std::uint64_t>(), std::uint64_t{1} << 62))
                                                 : j.get<std::int64_t>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
            error = "integer " + j.dump() + " is out of range";
            return false;
        }
        v = static_cast<int>(wide);
        return true;
    }
    error = std::string("expected an integer, found ") + JsonKindName(j);
    return false;
}

bool FieldCodec<Vec2Int>::Read(Vec2Int& v, const Json& j, FieldReader& r, std::string& error) {
    if (!j.is_array() || j.size() != 2) {
        error = std::string("expected [x, y] of integers, found ") + JsonKindName(j);
        return false;
    }
    // Read into a local first, so that a bad second element does not leave v half changed.
    Vec2Int read{0, 0};
    for (int i = 0; i < 2; ++i) {
        if (!FieldCodec<int>::Read(read[i], j[static_cast<std::size_t>(i)], r, error)) {
            error = "element " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    v = read;
    return true;
}

bool FieldCodec<float>::Read(float& v, const Json& j, FieldReader&, std::string& error) {
    if (!j.is_number()) {
        error = std::string("expected a number, found ") + JsonKindName(j);
        return false;
    }
    const double d = j.get<double>();
    // The check is made on the double, because converting a value beyond float's range is
    // undefined. 1e39, for example, is a fine double but is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "number " + j.dump() + " is out of range";
        return false;
    }
    v = static_cast<float>(d);
    return true;
}

std::string OutsideRange(double value, const FieldRange& range) {
    auto number = [](double x) {
        Json j = x;
        // Whole numbers are printed without a fraction, so 12 against a range of 0 to 10 reads "12
        // is outside the range 0 to 10" and not "12.0". The 1e15 limit keeps the cast to long long
        // well within range.
        if (x == std::trunc(x) && std::fabs(x) < 1e15) {
            j = static_cast<long long>(x);
        }
        return j.dump();
    };
    return number(value) + " is outside the range " + number(range.low) + " to " + number(range.high);
}

bool ReadFloats(const Json& j, float* out, int count, std::string& error) {
    // The local buffer below holds four floats, so a larger count is turned away here. out must
    // have room for count floats in a row; callers pass the address of a vector's x, which relies
    // on its members lying next to each other.
    if (!j.is_array() || count > 4 || static_cast<int>(j.size()) != count) {
        error = "expected a list of " + std::to_string(count) + " numbers, found " +
                (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(JsonKindName(j)));
        return false;
    }
    // All or nothing: a bad element leaves the whole vector as it was.
    float read[4] = {};
    for (int i = 0; i < count; ++i) {
        const Json& element = j[static_cast<std::size_t>(i)];
        if (!element.is_number()) {
            error = "element " + std::to_string(i) + " is " + JsonKindName(element) + ", not a number";
            return false;
        }
        if (!JsonToFloat(element, read[i])) {
            error = "element " + std::to_string(i) + " (" + element.dump() + ") is out of range";
            return false;
        }
    }
    std::copy(read, read + count, out);
    return true;
}

bool FieldCodec<Vec4>::Read(Vec4& v, const Json& j, FieldReader&, std::string& error) {
    // Colours may also be written "#RRGGBB" or "#RRGGBBAA".
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // Every digit is checked: a bare number parse stops quietly at the first bad one.
        const bool wellFormed = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                                std::all_of(text.begin() + 1, text.end(),
                                            [](unsigned char ch) { return std::isxdigit(ch) != 0; });
        if (!wellFormed) {
            error = "colour \"" + text + "\" is not #RRGGBB or #RRGGBBAA";
            return false;
        }
        // Takes two hex digits starting at the given position, 0 being the '#'. "#FF8000" gives
        // 255/255 = 1, 128/255 = about 0.502 and 0, and with no digits at position 7 the alpha is
        // 1. std::stoi cannot fail here, since every digit has been checked.
        auto channel = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0f; };
        v = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
        return true;
    }
    if (j.is_array() && j.size() == 3) {
        v.w = 1.0f;
        return ReadFloats(j, &v.x, 3, error);
    }
    return ReadFloats(j, &v.x, 4, error);
}

// Walks the keys of j and not the fields, so a field that j leaves out keeps the value instance
// already had. It stops at the first problem, whereas ReadComponentFields goes on and collects
// them all.
bool ReadRecord(void* instance, const std::vector<FieldInfo>& fields, const Json& j, FieldReader& r,
                std::string& error) {
    if (!j.is_object()) {
        error = std::string("expected an object, found ") + JsonKindName(j);
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields) {
            if (f.name == key) {
                field = &f;
            }
        }
        if (!field) {
            error = "no field named " + ShortText(key);
            return false;
        }
        std::string inner;
        if (!field->read(instance, value, r, inner)) {
            // Each nesting level adds its key in front, so a fault deep inside reads as a path,
            // such as "outer: inner: expected a number, found text".
            error = key + ": " + inner;
            return false;
        }
    }
    return true;
}

Json WriteRecord(const void* instance, const std::vector<FieldInfo>& fields, FieldWriter& w) {
    Json out = Json::object();
    for (const FieldInfo& field : fields) {
        out[field.name] = field.write(instance, w);
    }
    return out;
}

// ---------------------------------------------------------------- actions

void Action::Invoke() const {
    // The target may have been destroyed since the action was read, or may have been null from the
    // start; either way the action quietly does nothing.
    Object* object = target.Get();
    if (!object || !type || !operation) {
        return;
    }
    for (const auto& component : object->Components()) {
        if (!component->IsDestroyed() && component->Type().IsA(*type)) {
            // Only the first live component of the type is called. Returning at once also means
            // the loop does not go on over a component list that the operation may have changed.
            operation->call(*component, argument);
            return;
        }
    }
    Log::Error("No component " + type->name + " on " + object->Path() + " for the action " + operation->name);
}

namespace {

// An empty argument becomes null, which the action list writer then leaves out. An object
// reference must go through the writer, which decides how references are expressed; the other
// alternatives convert to JSON directly.
Json WriteArgument(const OperationArgument& argument, FieldWriter& w) {
    return std::visit(
        [&](const auto& value) -> Json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, Ref<Object>>) {
                return w.WriteRef(value.Get(), nullptr);
            } else {
                return value;
            }
        },
        argument);
}

// The kind declared by the operation, not the JSON, picks the alternative stored in out, so 1
// becomes a float for a number operation and an int for an integer one. out is assigned only once
// the value has been read.
bool ReadArgument(OperationInfo::Arg kind, const Json& j, OperationArgument& out, FieldReader& r,
                  std::string& error) {
    switch (kind) {
        case OperationInfo::Arg::none:
            out = std::monostate{};
            // A null passes; for anything else the comma expression sets the error and yields
            // false.
            return j.is_null() || (error = "this operation takes no argument", false);
        case OperationInfo::Arg::boolean: {
            bool v = false;
            if (!FieldCodec<bool>::Read(v, j, r, error)) {
                return false;
            }
            out = v;
            return true;
        }
        case OperationInfo::Arg::integer: {
            int v = 0;
            if (!FieldCodec<int>::Read(v, j, r, error)) {
                return false;
            }
            out = v;
            return true;
        }
        case OperationInfo::Arg::number: {
            float v = 0;
            if (!FieldCodec<float>::Read(v, j, r, error)) {
                return false;
            }
            out = v;
            return true;
        }
        case OperationInfo::Arg::text: {
            std::string v;
            if (!FieldCodec<std::string>::Read(v, j, r, error)) {
                return false;
            }
            out = v;
            return true;
        }
        case OperationInfo::Arg::object: {
            Ref<Object> v;
            if (!FieldCodec<Ref<Object>>::Read(v, j, r, error)) {
                return false;
            }
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace

Json FieldCodec<ActionList>::Write(const ActionList& v, FieldWriter& w) {
    Json out = Json::array();
    for (const Action& action : v.actions) {
        Json entry = Json::object();
        entry["target"] = w.WriteRef(action.target.Get(), nullptr);
        // Read splits this text again at its last dot. A "?" stands where the action has no type
        // or operation, so that a half-filled action can still be written.
        entry["call"] =
            (action.type ? action.type->name : "?") + "." + (action.operation ? action.operation->name : "?");
        Json argument = WriteArgument(action.argument, w);
        // Leaving the key out loses nothing, because Read treats a missing argument as null.
        if (!argument.is_null()) {
            entry["argument"] = argument;
        }
        out.push_back(entry);
    }
    return out;
}

bool FieldCodec<ActionList>::Read(ActionList& v, const Json& j, FieldReader& r, std::string& error) {
    if (!j.is_array()) {
        error = std::string("expected a list of actions, found ") + JsonKindName(j);
        return false;
    }
    // Filled on the side and moved into v only at the end, so one bad action leaves the old list
    // untouched.
    ActionList list;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& entry = j[i];
        const std::string where = "action " + std::to_string(i) + ": ";
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("call") ||
            !entry["call"].is_string()) {
            error = where + "expected {\"target\": path, \"call\": \"Type.Operation\", \"argument\": value}";
            return false;
        }
        Action action;
        Object* object = nullptr;
        Component* component = nullptr;
        std::string inner;
        if (!r.ReadRef(entry["target"], object, component, inner)) {
            error = where + inner;
            return false;
        }
        action.target.Reset(object);
        const std::string call = entry["call"].get<std::string>();
        // For "ActiveSwitch.SetActive" the dot is at 12, which gives the type "ActiveSwitch" and
        // the operation "SetActive".
        const std::size_t dot = call.rfind('.');
        if (dot == std::string::npos) {
            error = where + "call " + Quoted(call) + " is not Type.Operation";
            return false;
        }
        action.type = TypeRegistry::Find(call.substr(0, dot));
        if (!action.type) {
            error = where + "no component type " + call.substr(0, dot);
            return false;
        }
        action.operation = action.type->FindOperation(call.substr(dot + 1));
        if (!action.operation) {
            error = where + action.type->name + " has no operation " + call.substr(dot + 1);
            return false;
        }
        // A null target is accepted and skips this check; Invoke then does nothing. For a real
        // target the components must already be attached when the list is read, which is why
        // CopyObjectTree creates them all before it reads any field.
        if (object) {
            bool found = false;
            for (const auto& c : object->Components()) {
                found = found || c->Type().IsA(*action.type);
            }
            if (!found) {
                error = where + "object " + object->Path() + " has no component " + action.type->name;
                return false;
            }
        }
        // A missing argument is read as null: right for an operation that takes none, while an
        // integer or number operation reports it as the wrong kind.
        const Json argument = entry.contains("argument") ? entry["argument"] : Json();
        if (!ReadArgument(action.operation->arg, argument, action.argument, r, inner)) {
            error = where + "argument: " + inner;
            return false;
        }
        list.actions.push_back(std::move(action));
    }
    v = std::move(list);
    return true;
}

// Calls the first live component whose type, or one of its bases, has the operation, and returns
// false if there is none. The argument is handed on as given and not compared with the operation's
// declared kind, so the caller has to supply the matching alternative.
bool CallOperation(Object& object, std::string_view operation, const OperationArgument& argument) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) {
            continue;
        }
        if (const OperationInfo* op = component->Type().FindOperation(operation)) {
            op->call(*component, argument);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- components

Json WriteComponentFields(const Component& component, FieldWriter& writer) {
    Json out = Json::object();
    // The cast is needed because level.self takes a non-const component. It yields the pointer for
    // the level that declares the field, which is what the field's write function works on.
    auto* self = const_cast<Component*>(&component);
    component.Type().ForEachField([&](const TypeInfo& level, const FieldInfo& field) {
        out[field.name] = field.write(level.self(self), writer);
    });
    return out;
}

// Adds one line per bad field and carries on, so a single load can show every problem. Good fields
// are stored even when others fail, and fields missing from values keep what they had.
bool ReadComponentFields(Component& component, const Json& values, FieldReader& reader,
                         std::vector<std::string>& errors) {
    const TypeInfo& type = component.Type();
    if (!values.is_object()) {
        errors.push_back(type.name + ": expected an object of fields, found " + JsonKindName(values));
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : values.items()) {
        const TypeInfo* level = nullptr;
        const FieldInfo* field = nullptr;
        // Stops after the first level that has the name, so a derived field wins over a base
        // field. The level is remembered along with the field, since the read below needs the
        // instance pointer for that very level.
        for (const TypeInfo* t = &type; t && !field; t = t->base) {
            for (const FieldInfo& f : t->fields) {
                if (f.name == key) {
                    field = &f;
                    level = t;
                }
            }
        }
        if (!field) {
            errors.push_back(type.name + "." + ShortText(key) + ": no such field");
            ok = false;
            continue;
        }
        std::string error;
        if (!field->read(level->self(&component), value, reader, error)) {
            errors.push_back(type.name + "." + key + ": " + error);
            ok = false;
        }
    }
    return ok;
}

// ---------------------------------------------------------------- copying

namespace {

// References travel as indices into a table, so a copy can redirect those that
// point into the source tree.
class CopyContext final : public FieldWriter, public FieldReader {
public:
    // Source object to its copy. CopyStructure fills this, and ReadRef looks here to tell
    // references inside the copied tree from those leading out of it.
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    // The same pairs in the order they were made: the maps are for looking up, and
    // their order follows the addresses, so walking them would vary with the heap.
    std::vector<std::pair<const Component*, Component*>> made;

    // The JSON holds only a position in _refs: the first reference written becomes ["ref", 0], the
    // next ["ref", 1]. Such values mean something only to this same context, so one context has to
    // do both the writing and the reading.
    Json WriteRef(const Object* object, const Component* component) override {
        if (!object) {
            return nullptr;
        }
        _refs.push_back({const_cast<Object*>(object), const_cast<Component*>(component)});
        return Json::array({"ref", _refs.size() - 1});
    }
    Json WriteTemplate(const Template& value) override {
        _templates.push_back(value);
        return Json::array({"template", _templates.size() - 1});
    }
    bool ReadRef(const Json& value, Object*& object, Component*& component, std::string&) override {
        if (value.is_null()) {
            object = nullptr;
            component = nullptr;
            return true;
        }
        // Element 1 is the index that WriteRef stored; at() throws if it lies beyond the table.
        const auto& [o, c] = _refs.at(value[1].get<std::size_t>());
        auto mappedObject = objects.find(o);
        // An object outside the source tree has no entry and is kept as it is, so source and copy
        // then refer to the same one.
        object = mappedObject == objects.end() ? o : mappedObject->second;
        component = c;
        if (c) {
            auto mappedComponent = components.find(c);
            if (mappedComponent != components.end()) {
                component = mappedComponent->second;
            }
        }
        return true;
    }
    bool ReadTemplate(const Json& value, Template& out, std::string&) override {
        // Unlike references, templates are not redirected: the copy gets the same template value
        // as the source.
        out = _templates.at(value[1].get<std::size_t>());
        return true;
    }

private:
    std::vector<std::pair<Object*, Component*>> _refs;
    std::vector<Template> _templates;
};

// Copies names, flags, transforms and components for one object and then its children, but no
// component fields. Those wait until the whole tree exists, because a field may refer to an object
// that comes later.
Object* CopyStructure(const Object& source, Object* parent, CopyContext& context, bool asTemplate) {
    World& world = source.GetWorld();
    Object* copy = asTemplate ? world.CreateTemplateObject(source.Name(), parent)
                              : world.CreateObject(source.Name(), parent);
    copy->SetTag(source.Tag());
    copy->SetLayer(source.Layer());
    // The object's own flag is copied, not whether it is active in its hierarchy, so a copy of an
    // object under an inactive parent is not switched off for that reason.
    copy->SetActive(source.ActiveSelf());
    // Local values are copied, so under a different parent the copy keeps its offset from the
    // parent and not its place in the world.
    copy->SetLocalPosition(source.LocalPosition());
    copy->SetLocalRotation(source.LocalRotation());
    copy->SetLocalScale(source.LocalScale());
    context.objects[&source] = copy;
    for (const auto& component : source.Components()) {
        if (component->IsDestroyed()) {
            continue;
        }
        // A type without a create function cannot be instantiated. It is logged and left out, and
        // the rest of the object is still copied.
        if (!component->Type().create) {
            Log::Error("Component " + component->Type().name + " on " + source.Path() + " cannot be copied");
            continue;
        }
        Component* made = copy->AddComponent(component->Type());
        made->SetEnabled(component->Enabled());
        context.components[component.get()] = made;
        // Parents are added before their children, and the components of one object in their own
        // order; the field pass follows this list.
        context.made.emplace_back(component.get(), made);
    }
    for (const Object* child : source.Children()) {
        if (!child->IsDestroyed()) {
            CopyStructure(*child, copy, context, asTemplate);
        }
    }
    return copy;
}

}  // namespace

// Works in two passes. If the root has a field that refers to its child, the child's copy must be
// in the context before that field is read; otherwise the new root would go on pointing at the
// source's child.
Object* CopyObjectTree(const Object& source, Object* parent, bool asTemplate) {
    CopyContext context;
    Object* copy = CopyStructure(source, parent, context, asTemplate);
    for (const auto& [from, to] : context.made) {
        const Json values = WriteComponentFields(*from, context);
        std::vector<std::string> errors;
        ReadComponentFields(*to, values, context, errors);
        // Problems are logged and do not undo the copy: the tree is returned all the same, and a
        // field that could not be read is not carried over from the source.
        for (const std::string& error : errors) {
            Log::Error("Copying " + source.Path() + ": " + error);
        }
    }
    return copy;
}

}  // namespace ww
