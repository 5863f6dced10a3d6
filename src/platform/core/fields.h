#pragma once
// The field registry. Each component type declares, once, the editor-set fields
// and the operations that content may call:
//
//   class ToolBox : public ww::Component {
//       WW_COMPONENT(ToolBox, ww::Component)
//   public:
//       static void Describe(ww::TypeBuilder<ToolBox>& type) {
//           type.Field("_type", &ToolBox::_type);
//           type.Operation("SetUnlock", &ToolBox::SetUnlock);
//       }
//   ...
//   };
//   WW_DEFINE_COMPONENT(ToolBox)   // in the .cpp; ToolBox::StaticType() at start-up
//
// The same declaration loads scene files, copies templates, writes --dump-scene
// and lets action lists and animation events name operations.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ww {

using Json = nlohmann::json;

// A reference to an object template from the resource store (or to any object
// used as one). Templates live for the whole launch.
class Template {
public:
    Template() = default;
    // The name is held apart from the object, so Name() still answers when Get() returns null.
    Template(Object* object, std::string name) : _object(object), _name(std::move(name)) {}
    Object* Get() const { return _object.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    const std::string& Name() const { return _name; }
    // Names take no part in equality: two templates with the same object are equal under different
    // names, and so are two that both have no object.
    bool operator==(const Template& other) const { return Get() == other.Get(); }

private:
    Ref<Object> _object;
    std::string _name;
};

// How references travel through field values; supplied by the loader, the
// template copier and the scene dump.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    // The codec for Ref<Object> passes a null component, meaning the object itself. The codec for
    // component references passes both pointers, or two nulls when the reference is empty.
    virtual Json WriteRef(const Object* object, const Component* component) = 0;
    virtual Json WriteTemplate(const Template& value) = 0;
};

// The reference codecs set object and component to null before calling ReadRef. A call that
// returns true with object still null means an empty reference, not a failure.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // component is set when the value names one component exactly; otherwise the
    // field picks the first component of its type on object.
    virtual bool ReadRef(const Json& value, Object*& object, Component*& component, std::string& error) = 0;
    virtual bool ReadTemplate(const Json& value, Template& out, std::string& error) = 0;
};

// One member with its owner's type erased. instance is cast straight back to the class given to
// MakeField, without a check, so for a component it must be the pointer returned by self of the
// TypeInfo level that holds this field.
struct FieldInfo {
    std::string name;
    // Text for people, composed by the codecs when the field is declared: a vector of floats gives
    // "list of number".
    std::string kind;
    std::function<Json(const void* instance, FieldWriter& writer)> write;
    std::function<bool(void* instance, const Json& value, FieldReader& reader, std::string& error)> read;
};

using OperationArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

// arg states which alternative the OperationArgument must hold when call runs. The callers made by
// TypeBuilder use std::get, which throws on a mismatch and converts nothing: an integer operation
// handed the float 1.0 throws instead of receiving 1. With Arg::none the argument is ignored.
struct OperationInfo {
    enum class Arg { none, boolean, integer, number, text, object };
    std::string name;
    Arg arg = Arg::none;
    std::function<void(Component& component, const OperationArgument& argument)> call;
};

// Describes one level of the class hierarchy. fields and operations hold what this class declares
// itself; inherited entries are reached by following base.
struct TypeInfo {
    std::string name;
    // Null for a class that derives directly from Component, which ends the chain there.
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // Field functions take void* and cast it to the declaring class. A Component pointer and a
    // pointer to the derived class may differ in address, so the conversion has to go through the
    // real type here before the type is erased.
    std::function<void*(Component*)> self;               // the component as this level's class
    std::vector<FieldInfo> fields;
    // Entries are stored by value, so a pointer to one, as kept in Action, holds only while the
    // vector does not grow. Add all operations during Describe.
    std::vector<OperationInfo> operations;
    // Whether the type (or a base between it and Component) has its own Tick or
    // PhysicsTick: only those are put in the world's tick lists.
    bool ticks = true;
    bool physicsTicks = true;

    bool IsA(const TypeInfo& other) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    // Fields of every level, the base's first.
    template <class F>
    void ForEachField(F&& visit) const {
        // The recursion passes visit as an lvalue, so one functor sees every level and can gather
        // state across them. It receives the level that declared the field, which is the one whose
        // self yields the right instance pointer. With B derived from A, it sees A's fields with
        // A's TypeInfo, then B's with B's.
        if (base) {
            base->ForEachField(visit);
        }
        for (const FieldInfo& field : fields) {
            visit(*this, field);
        }
    }
};

namespace TypeRegistry {
// Expects a complete TypeInfo that stays alive; MakeComponentType calls this after filling in
// everything else.
void Add(TypeInfo* type);
const TypeInfo* Find(std::string_view name);
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

// ---------------------------------------------------------------- enumerations by name

// Specialise with: static constexpr std::pair<E, const char*> entries[] = {{E::a, "a"}, ...};
template <class E>
struct EnumNames;

// An enumeration without an EnumNames specialisation fails this test, so using it as a field is a
// compile error.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
};

template <NamedEnum E>
const char* EnumName(E value) {
    // The first entry with the value wins. If two names share one value, both can be parsed but
    // the earlier one is written, so put the preferred name first.
    for (const auto& [v, name] : EnumNames<E>::entries) {
        if (v == value) {
            return name;
        }
    }
    return "?";
}

// The match is exact, including case. On failure out keeps its value, which the enumeration codec
// relies on to leave a field alone.
template <NamedEnum E>
bool ParseEnum(std::string_view text, E& out) {
    for (const auto& [v, name] : EnumNames<E>::entries) {
        if (text == name) {
            out = v;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- codecs

const char* JsonKindName(const Json& value);

// Left undefined on purpose of design by specialisation: a member type with no codec stops
// compilation at its Field call. Enable gives partial specialisations a place for std::enable_if
// conditions.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct RecordBuilder;

// Needs no more than a reference to RecordBuilder, so the forward declaration above is enough
// here. A Describe that takes a TypeBuilder does not match, which keeps components from being
// treated as records.
template <class T>
concept DescribedRecord = requires(RecordBuilder<T>& builder) {
    T::Describe(builder);
};

template <>
struct FieldCodec<bool> {
    static std::string Kind() { return "true/false"; }
    static Json Write(const bool& v, FieldWriter&) { return v; }
    static bool Read(bool& v, const Json& j, FieldReader&, std::string& error) {
        // JSON numbers are refused, so 0 and 1 do not stand for false and true.
        if (!j.is_boolean()) {
            error = std::string("expected true/false, found ") + JsonKindName(j);
            return false;
        }
        v = j.get<bool>();
        return true;
    }
};

template <>
struct FieldCodec<int> {
    static std::string Kind() { return "integer"; }
    static Json Write(const int& v, FieldWriter&) { return v; }
    static bool Read(int& v, const Json& j, FieldReader&, std::string& error);
};

template <>
struct FieldCodec<float> {
    static std::string Kind() { return "number"; }
    static Json Write(const float& v, FieldWriter&) { return v; }
    static bool Read(float& v, const Json& j, FieldReader&, std::string& error);
};

template <>
struct FieldCodec<std::string> {
    static std::string Kind() { return "text"; }
    static Json Write(const std::string& v, FieldWriter&) { return v; }
    static bool Read(std::string& v, const Json& j, FieldReader&, std::string& error) {
        if (!j.is_string()) {
            error = std::string("expected text, found ") + JsonKindName(j);
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
};

// Fills count floats starting at out. The vector codecs pass the address of x, so their x, y, z
// members must stay consecutive floats in that order.
bool ReadFloats(const Json& j, float* out, int count, std::string& error);

template <>
struct FieldCodec<Vec2> {
    static std::string Kind() { return "2-vector"; }
    static Json Write(const Vec2& v, FieldWriter&) { return Json::array({v.x, v.y}); }
    static bool Read(Vec2& v, const Json& j, FieldReader&, std::string& error) {
        return ReadFloats(j, &v.x, 2, error);
    }
};

// A pair of whole numbers, written [x, y].
template <>
struct FieldCodec<Vec2Int> {
    static std::string Kind() { return "pair of integers"; }
    static Json Write(const Vec2Int& v, FieldWriter&) { return Json::array({v.x, v.y}); }
    static bool Read(Vec2Int& v, const Json& j, FieldReader& r, std::string& error);
};

template <>
struct FieldCodec<Vec3> {
    static std::string Kind() { return "3-vector"; }
    static Json Write(const Vec3& v, FieldWriter&) { return Json::array({v.x, v.y, v.z}); }
    static bool Read(Vec3& v, const Json& j, FieldReader&, std::string& error) {
        return ReadFloats(j, &v.x, 3, error);
    }
};

template <>
struct FieldCodec<Vec4> {
    static std::string Kind() { return "colour or 4-vector"; }
    static Json Write(const Vec4& v, FieldWriter&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static bool Read(Vec4& v, const Json& j, FieldReader& r, std::string& error);
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string Kind() { return "rotation (Euler degrees)"; }
    static Json Write(const Quat& v, FieldWriter&) {
        const Vec3 e = math::EulerAngles(v);
        return Json::array({e.x, e.y, e.z});
    }
    static bool Read(Quat& v, const Json& j, FieldReader&, std::string& error) {
        // The angles go into a temporary, so a value that is refused leaves the rotation as it
        // was.
        Vec3 e;
        if (!ReadFloats(j, &e.x, 3, error)) {
            return false;
        }
        v = math::Euler(e);
        return true;
    }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static std::string Kind() { return "enumeration name"; }
    static Json Write(const E& v, FieldWriter&) { return EnumName(v); }
    static bool Read(E& v, const Json& j, FieldReader&, std::string& error) {
        if (!j.is_string()) {
            error = std::string("expected an enumeration name, found ") + JsonKindName(j);
            return false;
        }
        // The message lists the accepted names. With entries a and b, reading "c" gives: no
        // enumeration value named "c"; known: a b.
        if (!ParseEnum(j.get<std::string>(), v)) {
            error = "no enumeration value named \"" + j.get<std::string>() + "\"; known:";
            for (const auto& entry : EnumNames<E>::entries) {
                error += std::string(" ") + entry.second;
            }
            return false;
        }
        return true;
    }
};

template <>
struct FieldCodec<Ref<Object>> {
    static std::string Kind() { return "object reference"; }
    static Json Write(const Ref<Object>& v, FieldWriter& w) { return w.WriteRef(v.Get(), nullptr); }
    static bool Read(Ref<Object>& v, const Json& j, FieldReader& r, std::string& error) {
        Object* object = nullptr;
        // Filled by ReadRef but not used: a value that names a component still yields the object
        // returned with it.
        Component* component = nullptr;
        if (!r.ReadRef(j, object, component, error)) {
            return false;
        }
        v.Reset(object);
        return true;
    }
};

// is_base_of needs the full definition of C, so a forward declaration of the component class is
// not enough where the field is declared.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string Kind() { return "component reference"; }
    static Json Write(const Ref<C>& v, FieldWriter& w) {
        const C* c = v.Get();
        return w.WriteRef(c ? c->ObjectPtr() : nullptr, c);
    }
    static bool Read(Ref<C>& v, const Json& j, FieldReader& r, std::string& error) {
        Object* object = nullptr;
        Component* component = nullptr;
        if (!r.ReadRef(j, object, component, error)) {
            return false;
        }
        // An empty reference is a valid value and clears the field, so content can override a
        // reference that was set before.
        if (!object) {
            v.Reset();
            return true;
        }
        // A component named exactly must be a C or derive from it; if it is not, the read fails
        // instead of falling back to another component on the object. The search by type happens
        // only when no component was named.
        C* typed = component ? dynamic_cast<C*>(component) : object->GetComponent<C>();
        if (!typed) {
            error = "object " + object->Path() + " has no component " + C::StaticType().name;
            return false;
        }
        v.Reset(typed);
        return true;
    }
};

template <>
struct FieldCodec<Template> {
    static std::string Kind() { return "template"; }
    static Json Write(const Template& v, FieldWriter& w) { return w.WriteTemplate(v); }
    static bool Read(Template& v, const Json& j, FieldReader& r, std::string& error) {
        return r.ReadTemplate(j, v, error);
    }
};

// vector<bool> is excluded because its elements are proxies, which cannot bind to the bool& that
// the element codec takes.
template <class T>
struct FieldCodec<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
    static std::string Kind() { return "list of " + FieldCodec<T>::Kind(); }
    static Json Write(const std::vector<T>& v, FieldWriter& w) {
        Json out = Json::array();
        for (const T& item : v) {
            out.push_back(FieldCodec<T>::Write(item, w));
        }
        return out;
    }
    static bool Read(std::vector<T>& v, const Json& j, FieldReader& r, std::string& error) {
        if (!j.is_array()) {
            error = "expected a list, found " + std::string(JsonKindName(j));
            return false;
        }
        // Elements start from their default values, so reading replaces the list and merges
        // nothing from the old one. T must therefore be default constructible.
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string inner;
            if (!FieldCodec<T>::Read(items[i], j[i], r, inner)) {
                // Each nesting level puts its index in front. In a list of text lists, a number in
                // the first place of the second list gives "[1]: [0]: expected text, found ...".
                error = "[" + std::to_string(i) + "]: " + inner;
                return false;
            }
        }
        // Reached only when all elements were read, so one bad element leaves the old list whole.
        v = std::move(items);
        return true;
    }
};

// ---------------------------------------------------------------- builders

// The values content may give a number field, both ends included. A value
// outside is refused with the range in the message, and the field keeps its value.
struct FieldRange {
    double low;
    double high;
};

std::string OutsideRange(double value, const FieldRange& range);

// Deduces T from the member pointer and captures that pointer by value, so the resulting functions
// work on any Owner instance and keep nothing of the builder.
template <class Owner>
FieldInfo MakeField(const char* name, auto Owner::*member, std::optional<FieldRange> range = std::nullopt) {
    using T = std::remove_cvref_t<decltype(std::declval<Owner&>().*member)>;
    FieldInfo info;
    info.name = name;
    info.kind = FieldCodec<T>::Kind();
    info.write = [member](const void* instance, FieldWriter& writer) {
        return FieldCodec<T>::Write(static_cast<const Owner*>(instance)->*member, writer);
    };
    info.read = [member, range](void* instance, const Json& value, FieldReader& reader, std::string& error) {
        T& field = static_cast<Owner*>(instance)->*member;
        if constexpr (std::is_arithmetic_v<T>) {
            // Works on a copy so that the field changes only after both the type and the range are
            // accepted. With a range of 0 to 10 and a field at 5, the value 12 passes the codec,
            // exceeds high, sets the error and leaves the field at 5.
            T read = field;
            if (!FieldCodec<T>::Read(read, value, reader, error)) {
                return false;
            }
            if (range && (read < range->low || read > range->high)) {
                error = OutsideRange(static_cast<double>(read), *range);
                return false;
            }
            field = read;
            return true;
        } else {
            (void)range;  // only numbers have ranges
            // Read straight into the field, so what a refused value leaves behind is up to the
            // codec. A new codec should assign its target last, as the list codec does.
            return FieldCodec<T>::Read(field, value, reader, error);
        }
    };
    return info;
}

template <class R>
struct RecordBuilder {
    std::vector<FieldInfo>& fields;
    template <class T>
    void Field(const char* name, T R::*member) {
        fields.push_back(MakeField<R>(name, member));
    }
    template <class T>
    requires std::is_arithmetic_v<T>
    void Field(const char* name, T R::*member, FieldRange range) {
        fields.push_back(MakeField<R>(name, member, range));
    }
};

template <class R>
const std::vector<FieldInfo>& RecordFields() {
    // Built on first use and kept, so records need no registration macro and the returned
    // reference stays valid. Describe runs once per record type.
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> out;
        RecordBuilder<R> builder{out};
        R::Describe(builder);
        return out;
    }();
    return fields;
}

bool ReadRecord(void* instance, const std::vector<FieldInfo>& fields, const Json& j, FieldReader& r,
                std::string& error);
Json WriteRecord(const void* instance, const std::vector<FieldInfo>& fields, FieldWriter& w);

template <DescribedRecord R>
struct FieldCodec<R> {
    // A fixed word, and it should stay one. MakeField calls Kind while RecordFields is being
    // built, so looking up the fields here would re-enter that static's initialiser for a record
    // that holds a list of itself.
    static std::string Kind() { return "record"; }
    static Json Write(const R& v, FieldWriter& w) { return WriteRecord(&v, RecordFields<R>(), w); }
    static bool Read(R& v, const Json& j, FieldReader& r, std::string& error) {
        return ReadRecord(&v, RecordFields<R>(), j, r, error);
    }
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class T>
    void Field(const char* name, T C::*member) {
        _info.fields.push_back(MakeField<C>(name, member));
    }
    template <class T>
    requires std::is_arithmetic_v<T>
    void Field(const char* name, T C::*member, FieldRange range) {
        _info.fields.push_back(MakeField<C>(name, member, range));
    }

    // The overload chosen by the method's signature sets the argument kind. Methods that are
    // const, return a value or take several parameters match none of these overloads and are
    // refused by the compiler.
    void Operation(const char* name, void (C::*fn)()) {
        Add(name, OperationInfo::Arg::none, [fn](C& c, const OperationArgument&) { (c.*fn)(); });
    }
    void Operation(const char* name, void (C::*fn)(bool)) {
        Add(name, OperationInfo::Arg::boolean,
            [fn](C& c, const OperationArgument& a) { (c.*fn)(std::get<bool>(a)); });
    }
    void Operation(const char* name, void (C::*fn)(int)) {
        Add(name, OperationInfo::Arg::integer,
            [fn](C& c, const OperationArgument& a) { (c.*fn)(std::get<int>(a)); });
    }
    void Operation(const char* name, void (C::*fn)(float)) {
        Add(name, OperationInfo::Arg::number,
            [fn](C& c, const OperationArgument& a) { (c.*fn)(std::get<float>(a)); });
    }
    void Operation(const char* name, void (C::*fn)(const std::string&)) {
        Add(name, OperationInfo::Arg::text,
            [fn](C& c, const OperationArgument& a) { (c.*fn)(std::get<std::string>(a)); });
    }
    // The Ref is resolved at the moment of the call, so the method receives a plain pointer that
    // can be null and must cope with that.
    void Operation(const char* name, void (C::*fn)(Object*)) {
        Add(name, OperationInfo::Arg::object,
            [fn](C& c, const OperationArgument& a) { (c.*fn)(std::get<Ref<Object>>(a).Get()); });
    }

private:
    void Add(const char* name, OperationInfo::Arg arg,
             std::function<void(C&, const OperationArgument&)> call) {
        OperationInfo op;
        op.name = name;
        op.arg = arg;
        // Wraps the typed callable so that operations of all classes share one signature. The cast
        // to C is unchecked: the component passed in must be a C or derive from it.
        op.call = [call = std::move(call)](Component& c, const OperationArgument& a) {
            call(static_cast<C&>(c), a);
        };
        _info.operations.push_back(std::move(op));
    }

    TypeInfo& _info;
};

// A class without its own Describe still finds the inherited one by name, but that takes a
// TypeBuilder of the base. Casting to the exact signature rejects it, so such a class registers
// with no fields of its own. Describe must also be static and public; if it is not, the test is
// false and the fields are left out without a compile error.
template <class C>
concept DescribedComponent = requires(TypeBuilder<C>& builder) {
    static_cast<void (*)(TypeBuilder<C>&)>(&C::Describe);
};

// Runs once per class, from the function-local static inside StaticType. The registration macros
// also force that call at start-up through a static bool, so a type that is named only by content
// can still be found.
template <class C>
const TypeInfo& MakeComponentType(const char* name) {
    auto* info = new TypeInfo();  // lives for the whole run, owned by the registry
    info->name = name;
    if constexpr (!std::is_same_v<typename C::Super, Component>) {
        // Calling the base's StaticType registers the base first if that has not happened yet.
        // This makes the result independent of the order in which source files run their static
        // initialisers.
        info->base = &C::Super::StaticType();
    }
    // A concrete class without a public default constructor also ends up with an empty create, so
    // test create before calling it.
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
        info->create = [] { return std::unique_ptr<Component>(new C()); };
    }
    info->self = [](Component* c) -> void* { return static_cast<C*>(c); };
    // &C::Tick names Component's own until some class on the way down declares one.
    info->ticks = !std::is_same_v<decltype(&C::Tick), void (Component::*)()>;
    // If A derives from Component and declares PhysicsTick, and B derives from A without declaring
    // it, then &B::PhysicsTick has type void (A::*)(), which differs from Component's, so B counts
    // as ticking too. The method must be accessible and not overloaded for this expression to
    // compile.
    info->physicsTicks = !std::is_same_v<decltype(&C::PhysicsTick), void (Component::*)()>;
    if constexpr (DescribedComponent<C>) {
        TypeBuilder<C> builder(*info);
        C::Describe(builder);
    }
    // Comes last so that the registry receives an entry whose base, fields and operations are
    // already in place.
    TypeRegistry::Add(info);
    return *info;
}

// ---------------------------------------------------------------- action lists

// An editor-set list of calls: each names a target object, a component type on it,
// an operation of that type and the operation's argument.
struct Action {
    Ref<Object> target;
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    // Must hold the alternative that operation->arg asks for, since the call unpacks it with
    // std::get.
    OperationArgument argument;
    void Invoke() const;
};

struct ActionList {
    std::vector<Action> actions;
    // Runs the actions in list order over the live vector. An operation called from here must not
    // add to or remove from this same list, as that would invalidate the loop.
    void Invoke() const {
        for (const Action& action : actions) {
            action.Invoke();
        }
    }
    bool Empty() const { return actions.empty(); }
};

template <>
struct FieldCodec<ActionList> {
    static std::string Kind() { return "action list"; }
    static Json Write(const ActionList& v, FieldWriter& w);
    static bool Read(ActionList& v, const Json& j, FieldReader& r, std::string& error);
};

// Calls the named operation on the first component of the object that has it.
// Returns false (and calls nothing) when no component has such an operation.
bool CallOperation(Object& object, std::string_view operation, const OperationArgument& argument);

// ---------------------------------------------------------------- whole components

// Every registered field of the component as one JSON object.
Json WriteComponentFields(const Component& component, FieldWriter& writer);
// Sets the fields present in values; reports each problem as "Type._field: what".
bool ReadComponentFields(Component& component, const Json& values, FieldReader& reader,
                         std::vector<std::string>& errors);

// Copies an object tree (used by World::Instantiate): objects, components and
// fields; references into the source tree are redirected into the copy. With
// asTemplate the copy is a template object itself (templates built from templates).
Object* CopyObjectTree(const Object& source, Object* parent, bool asTemplate = false);

}  // namespace ww

#define WW_COMPONENT(Class, Base)                 \
public:                                           \
    using Super = Base;                           \
    static const ::ww::TypeInfo& StaticType();    \
    const ::ww::TypeInfo& Type() const override { \
        return StaticType();                      \
    }                                             \
                                                  \
private:

#define WW_CONCAT_INNER(a, b) a##b
#define WW_CONCAT(a, b) WW_CONCAT_INNER(a, b)

// Defines Class::StaticType(): the type is made, and added to the registry by
// name, the first time it is asked for. A type that content names must be asked
// for before content loads: its code calls StaticType() at start-up. The
// registered name is the class name as written.
#define WW_DEFINE_COMPONENT(Class)                                                  \
    const ::ww::TypeInfo& Class::StaticType() {                                     \
        static const ::ww::TypeInfo& info = ::ww::MakeComponentType<Class>(#Class); \
        return info;                                                                \
    }

// For a type whose content name differs from its C++ name.
#define WW_DEFINE_COMPONENT_AS(Class, Name)                                       \
    const ::ww::TypeInfo& Class::StaticType() {                                   \
        static const ::ww::TypeInfo& info = ::ww::MakeComponentType<Class>(Name); \
        return info;                                                              \
    }

// WW_DEFINE_COMPONENT, and the type asked for from a static initialiser, so it
// is registered before main. The platform's own components (and the tests'
// stand-ins) use it: they are there whatever program links them.
#define WW_REGISTER_COMPONENT(Class) \
    WW_DEFINE_COMPONENT(Class)       \
    [[maybe_unused]] static const bool WW_CONCAT(wwRegistered_, __COUNTER__) = (Class::StaticType(), true);
