// The field registry reading component fields from content values: what is set,
// and the message each kind of wrong value gives.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/core_test_support.h"

namespace ww {

enum class TestShade { light, dark };

// Pairs each shade with the text that content uses for it. The message expected below for a wrong
// shade lists the known names as "light dark", the order of these entries, so reordering or adding
// one changes that text.
template <>
struct EnumNames<TestShade> {
    static constexpr std::pair<TestShade, const char*> entries[] = {{TestShade::light, "light"},
                                                                    {TestShade::dark, "dark"}};
};

}  // namespace ww

namespace ww::test {
namespace {

// Not a component: it describes itself through a RecordBuilder, which lets it sit inside a
// component as one field. A problem inside it is reported under the outer field, as in
// "TestFieldHolder._part: _size: ...".
struct TestFieldPart {
    int size = 0;
    static void Describe(RecordBuilder<TestFieldPart>& record) {
        record.Field("_size", &TestFieldPart::size);
    }
};

// Supplies an inherited field. `_count` is declared at this level, yet it is read through the
// derived type, and messages about it name TestFieldHolder.
class TestFieldBase : public Component {
    WW_COMPONENT(TestFieldBase, Component)
public:
    static void Describe(TypeBuilder<TestFieldBase>& type) { type.Field("_count", &TestFieldBase::count); }
    int count = 0;
};
WW_REGISTER_COMPONENT(TestFieldBase)

class TestFieldHolder : public TestFieldBase {
    WW_COMPONENT(TestFieldHolder, TestFieldBase)
public:
    // Lists only what this class adds. The base describes `_count` itself, and repeating it here
    // would give the same name at two levels.
    static void Describe(TypeBuilder<TestFieldHolder>& type) {
        type.Field("_speed", &TestFieldHolder::speed);
        type.Field("_shade", &TestFieldHolder::shade);
        type.Field("_spot", &TestFieldHolder::spot);
        type.Field("_tint", &TestFieldHolder::tint);
        type.Field("_levels", &TestFieldHolder::levels);
        type.Field("_part", &TestFieldHolder::part);
        type.Field("_target", &TestFieldHolder::target);
        type.Field("_name", &TestFieldHolder::name);
    }
    // These defaults all differ from the values in the good-values test, so a field that was
    // skipped there would show up.
    float speed = 0.0f;
    TestShade shade = TestShade::light;
    Vec3 spot{0.0f};
    Color tint{0.0f};
    std::vector<int> levels;
    TestFieldPart part;
    Ref<Object> target;
    std::string name;
};
WW_REGISTER_COMPONENT(TestFieldHolder)

// References are written as paths from the scene roots.
class PathReader final : public FieldReader {
public:
    // Keeps a reference only, so the world has to outlive the reader.
    explicit PathReader(World& world) : _world(world) {}
    // Null counts as a good value meaning "refers to nothing", so it returns true with both
    // pointers null. Other values must be text naming an existing object; the two failures each
    // write their own message.
    bool ReadRef(const Json& value, Object*& object, Component*& component, std::string& error) override {
        // Both outputs are cleared before any return, so no path leaves the caller with an old
        // pointer. Only objects are looked up, so the component stays null.
        component = nullptr;
        object = nullptr;
        if (value.is_null()) {
            return true;
        }
        if (!value.is_string()) {
            error = "expected a path";
            return false;
        }
        object = _world.FindByPath(value.get<std::string>());
        if (!object) {
            error = "no object at " + value.get<std::string>();
        }
        return object != nullptr;
    }
    // Required by the interface; none of the fields described above holds a template.
    bool ReadTemplate(const Json&, Template&, std::string& error) override {
        error = "no templates here";
        return false;
    }

private:
    World& _world;
};

using FieldRegistry = CoreTest;

TEST_F(FieldRegistry, GoodValuesAreSetAtEveryLevel) {
    // Has to exist before the values are read, because "/Spare" is looked up during the read.
    Object* spare = _world.CreateObject("Spare");
    TestFieldHolder* holder = _world.CreateObject("Holder")->AddComponent<TestFieldHolder>();
    PathReader reader(_world);
    std::vector<std::string> errors;
    const Json values = Json::parse(R"({"_count": 4, "_speed": 1.5, "_shade": "dark", "_spot": [1, 2, 3],
        "_tint": "#FF800080", "_levels": [3, 1], "_part": {"_size": 9}, "_target": "/Spare", "_name": "bay"})");
    EXPECT_TRUE(ReadComponentFields(*holder, values, reader, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(holder->count, 4);
    EXPECT_EQ(holder->speed, 1.5f);
    EXPECT_EQ(holder->shade, TestShade::dark);
    EXPECT_EQ(holder->spot, Vec3(1.0f, 2.0f, 3.0f));
    // "#FF800080" splits into FF, 80, 00 and 80, so green (y) and alpha (w) are both hex 80, which
    // is 128 of 255 or about 0.502.
    EXPECT_NEAR(holder->tint.y, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(holder->tint.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(holder->levels, (std::vector<int>{3, 1}));
    EXPECT_EQ(holder->part.size, 9);
    EXPECT_EQ(holder->target.Get(), spare);
    EXPECT_EQ(holder->name, "bay");
    // The lookup starts at the holder's type and still finds the field its base declared.
    EXPECT_EQ(holder->Type().FindField("_count")->kind, "integer");
}

TEST_F(FieldRegistry, EachWrongValueIsReportedWithTypeAndField) {
    struct Case {
        const char* values;
        const char* error;
    };
    // Numbers are not rounded or wrapped to fit: 2.5 is refused, and 3000000000 is above
    // 2147483647, the largest 32-bit int. The colour rows put the bad character first in a pair
    // (GG), second in a pair (1G) and as a space; "# F2030" has the right length, so a length
    // check alone would let it through.
    const Case cases[] = {
        {R"({"_nope": 1})", "TestFieldHolder._nope: no such field"},
        {R"({"_count": "three"})", "TestFieldHolder._count: expected an integer, found text"},
        {R"({"_count": 2.5})", "TestFieldHolder._count: expected an integer, found a number"},
        {R"({"_count": 3000000000})", "TestFieldHolder._count: integer 3000000000 is out of range"},
        {R"({"_speed": true})", "TestFieldHolder._speed: expected a number, found true/false"},
        {R"({"_shade": "mauve"})",
         "TestFieldHolder._shade: no enumeration value named \"mauve\"; known: light dark"},
        {R"({"_shade": 1})", "TestFieldHolder._shade: expected an enumeration name, found an integer"},
        {R"({"_spot": [1, 2]})", "TestFieldHolder._spot: expected a list of 3 numbers, found a list of 2"},
        {R"({"_spot": [1, "x", 3]})", "TestFieldHolder._spot: element 1 is text, not a number"},
        {R"({"_tint": "#GG0000"})", "TestFieldHolder._tint: colour \"#GG0000\" is not #RRGGBB or #RRGGBBAA"},
        {R"({"_tint": "#1G2030"})", "TestFieldHolder._tint: colour \"#1G2030\" is not #RRGGBB or #RRGGBBAA"},
        {R"({"_tint": "# F2030"})", "TestFieldHolder._tint: colour \"# F2030\" is not #RRGGBB or #RRGGBBAA"},
        {R"({"_levels": [1, "x"]})", "TestFieldHolder._levels: [1]: expected an integer, found text"},
        {R"({"_part": {"_bogus": 1}})", "TestFieldHolder._part: no field named _bogus"},
        {R"({"_part": {"_size": null}})", "TestFieldHolder._part: _size: expected an integer, found null"},
        {R"({"_target": "/Nowhere"})", "TestFieldHolder._target: no object at /Nowhere"},
        {R"({"_name": 5})", "TestFieldHolder._name: expected text, found an integer"},
    };
    // One holder serves every row, so the check after the loop covers all the wrong `_count`
    // values together.
    TestFieldHolder* holder = _world.CreateObject("Holder")->AddComponent<TestFieldHolder>();
    PathReader reader(_world);
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadComponentFields(*holder, Json::parse(c.values), reader, errors)) << c.values;
        // Comparing the whole list also fails a row that gives its message twice or adds another
        // one.
        EXPECT_EQ(errors, (std::vector<std::string>{c.error})) << c.values;
    }
    EXPECT_EQ(holder->count, 0) << "a wrong value leaves the field as it was";
}

TEST_F(FieldRegistry, EveryProblemIsListedAndTheGoodFieldsStillRead) {
    TestFieldHolder* holder = _world.CreateObject("Holder")->AddComponent<TestFieldHolder>();
    PathReader reader(_world);
    std::vector<std::string> errors;
    const Json values = Json::parse(R"({"_count": 5, "_missing": 0, "_speed": "fast", "_name": "ok"})");
    EXPECT_FALSE(ReadComponentFields(*holder, values, reader, errors));
    // One message for the unknown `_missing` and one for the text in `_speed`; neither stops
    // `_count` and `_name` from being set.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(holder->count, 5);
    EXPECT_EQ(holder->name, "ok");
}

TEST_F(FieldRegistry, ValuesThatAreNotAnObjectAreReported) {
    TestFieldHolder* holder = _world.CreateObject("Holder")->AddComponent<TestFieldHolder>();
    PathReader reader(_world);
    // The last text is a JSON string that happens to spell a real field name; it is still not an
    // object.
    for (const char* text : {"[1, 2]", "7", "\"_count\""}) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadComponentFields(*holder, Json::parse(text), reader, errors)) << text;
        // Stops the test here when the list is empty, since the next line reads its first element.
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_TRUE(errors[0].starts_with("TestFieldHolder: expected an object of fields")) << errors[0];
    }
}

// A plain TEST, because looking up registered types needs no world.
TEST(FieldTypes, RegistryKnowsTypesByNameAndTheirLevels) {
    const TypeInfo* holder = TypeRegistry::Find("TestFieldHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->IsA(TestFieldBase::StaticType()));
    // IsA goes from derived to base only, and so does field lookup: the base does not find
    // `_speed`.
    EXPECT_FALSE(TestFieldBase::StaticType().IsA(*holder));
    EXPECT_NE(holder->FindField("_count"), nullptr);
    EXPECT_EQ(TestFieldBase::StaticType().FindField("_speed"), nullptr);
    std::vector<std::string> names;
    holder->ForEachField([&](const TypeInfo&, const FieldInfo& field) { names.push_back(field.name); });
    // front() on an empty vector is undefined, so the test must stop before it.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "_count") << "the base's fields come first";
    EXPECT_EQ(TypeRegistry::Find("NoSuchTestType"), nullptr);
}

}  // namespace
}  // namespace ww::test
