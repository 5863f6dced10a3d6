/*
 * Writes small scene, template and animation files into a temporary content folder, loads them
 * through the scene loader into a fresh world, and compares the objects or the list of problems
 * that come out. Two test components give the loader something to fill: one has a field of each
 * kind and writes its lifecycle calls to a shared journal, the other counts calls made through an
 * action list. The fixture points the global content folder at the temporary one and must put it
 * back afterwards. Files have to be written before the load that reads them, and the journal is
 * cleared wherever a test wants only the later calls.
 */
#include "platform/content/scene_loader.h"

#include "platform/anim/anim_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

namespace fs = std::filesystem;
using ww::Vec3;

// What the test components went through, in order: "SetUp:Name", "Start:Name", ...
std::vector<std::string>& Journal() {
    // One list for the whole test process, handed out by reference so that components can append
    // and tests can clear it. It outlives a single test, which is why the fixture empties it
    // before each one.
    static std::vector<std::string> journal;
    return journal;
}

// Content writes these values as text; the names come from the EnumNames specialisation further
// down, not from the enumerators themselves.
enum class TestLoaderFinish { matte, gloss, chrome };

// A nested record inside a component field. Its keys are the names given in Describe, so
// "_record": { "count": 9, "label": "nine" } fills both members, and the dump writes the same two
// keys back.
struct TestLoaderRecord {
    int count = 0;
    std::string label;
    static void Describe(ww::RecordBuilder<TestLoaderRecord>& record) {
        record.Field("count", &TestLoaderRecord::count);
        record.Field("label", &TestLoaderRecord::label);
    }
};

// Something an action list can call.
class TestLoaderTarget : public ww::Component {
    WW_COMPONENT(TestLoaderTarget, ww::Component)
public:
    // The operation name joins the type name in an action, as in "call": "TestLoaderTarget.Hit".
    // Renaming either one breaks the scene text that calls it.
    static void Describe(ww::TypeBuilder<TestLoaderTarget>& type) {
        type.Field("_hits", &TestLoaderTarget::_hits);
        type.Operation("Hit", &TestLoaderTarget::Hit);
    }
    // Adds rather than assigns, so a call made twice shows: an argument of 4 leaves 4 hits after
    // one call and 8 after two.
    void Hit(int times) { _hits += times; }
    int _hits = 0;
};

// A component with a field of every kind content can set; it writes its lifecycle to the journal.
class TestLoaderThing : public ww::Component {
    WW_COMPONENT(TestLoaderThing, ww::Component)
public:
    // The names given here are the keys that content uses and the keys the dump writes. The dump
    // test expects exactly 13 fields, so a field added here must be counted there as well.
    static void Describe(ww::TypeBuilder<TestLoaderThing>& type) {
        type.Field("_count", &TestLoaderThing::_count);
        type.Field("_speed", &TestLoaderThing::_speed);
        type.Field("_label", &TestLoaderThing::_label);
        type.Field("_open", &TestLoaderThing::_open);
        type.Field("_offset", &TestLoaderThing::_offset);
        type.Field("_tint", &TestLoaderThing::_tint);
        type.Field("_finish", &TestLoaderThing::_finish);
        type.Field("_other", &TestLoaderThing::_other);
        type.Field("_target", &TestLoaderThing::_target);
        type.Field("_spawn", &TestLoaderThing::_spawn);
        type.Field("_numbers", &TestLoaderThing::_numbers);
        type.Field("_record", &TestLoaderThing::_record);
        type.Field("_onUse", &TestLoaderThing::_onUse);
    }
    // Each hook leaves one journal line, so a test can compare the whole sequence of calls across
    // several objects. A hook that is not overridden here leaves no trace.
    void SetUp() override { Note("SetUp"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // The defaults differ from the values the yard scene gives its sign, such as 0 against 7 and
    // matte against chrome, so a field the loader passed over shows up as a failed comparison.
    int _count = 0;
    float _speed = 0.0f;
    std::string _label;
    bool _open = false;
    Vec3 _offset{0.0f};
    ww::Color _tint{0.0f};
    TestLoaderFinish _finish = TestLoaderFinish::matte;
    ww::Ref<ww::Object> _other;
    ww::Ref<TestLoaderTarget> _target;
    ww::Template _spawn;
    std::vector<int> _numbers;
    TestLoaderRecord _record;
    ww::ActionList _onUse;

private:
    // The line carries only the object's name, not its path, so objects whose calls a test wants
    // to tell apart need different names.
    void Note(const char* what) { Journal().push_back(std::string(what) + ":" + GetObject().Name()); }
};

// Content picks a component by its type name in text. TestLoaderMissing, which is not registered
// here, is what the problem test uses to get "unknown component type".
WW_REGISTER_COMPONENT(TestLoaderTarget)
WW_REGISTER_COMPONENT(TestLoaderThing)

}  // namespace

// A specialisation of a template in ww cannot be declared inside the unnamed namespace, so that
// namespace is closed before it and opened again after it. The order of the entries matters too:
// the message for an unknown value lists them as "known: matte gloss chrome".
template <>
struct ww::EnumNames<TestLoaderFinish> {
    static constexpr std::pair<TestLoaderFinish, const char*> entries[] = {
        {TestLoaderFinish::matte, "matte"},
        {TestLoaderFinish::gloss, "gloss"},
        {TestLoaderFinish::chrome, "chrome"}};
};

namespace {

// A template with references inside itself: the crate points at its lid and back.
constexpr const char* kCrate = R"({
    // A crate and its lid
    "name": "Crate",
    "components": [ { "type": "TestLoaderThing", "_count": 1, "_other": "Lid", "_target": "/Lid" } ],
    "children": [
        { "name": "Lid", "position": [0, 1, 0],
          "components": [ { "type": "TestLoaderTarget" },
                          { "type": "TestLoaderThing", "_count": 2, "_other": ".." } ] }
    ]
})";

// A template that places another one.
constexpr const char* kPallet = R"({
    "name": "Pallet",
    "components": [ { "type": "TestLoaderThing", "_other": "Top/Lid" } ],
    "children": [
        { "template": "Crate", "name": "Top", "position": [0, 0.5, 0],
          "overrides": { "": { "components": { "TestLoaderThing": { "_count": 30 } } } } }
    ]
})";

// Gives each test its own content folder with the Crate and Pallet templates in it, and its own
// empty world. GoogleTest builds a new fixture object per test, so the world is not carried over,
// while the content folder setting, the journal and the quiet flag are global and have to be reset
// by hand.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep tests that run at the same time in
        // different processes out of each other's folders.
        _root =
            fs::temp_directory_path() / ("wrench_loader_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that was cut short may have left a folder of the same name behind. Removing a
        // folder that does not exist is not an error.
        fs::remove_all(_root);
        fs::create_directories(_root / "content" / "scenes");
        fs::create_directories(_root / "content" / "templates");
        // Has to be read before the next line replaces it, since TearDown restores this value.
        _previousDir = ww::Resources::ContentDir();
        ww::Resources::SetContentDir(_root / "content");
        WriteTemplate("Crate", kCrate);
        WriteTemplate("Pallet", kPallet);
        Journal().clear();
        ww::Log::SetQuiet(true);
    }
    void TearDown() override {
        // The global settings go back before the folder is deleted, so the content folder setting
        // does not point at a folder that is gone. The world is a member and is destroyed later
        // still, after TearDown has returned.
        ww::Log::SetQuiet(false);
        ww::Resources::SetContentDir(_previousDir);
        fs::remove_all(_root);
    }

    void WriteScene(const std::string& name, const std::string& text) {
        Write(_root / "content" / "scenes" / (name + ".json"), text);
    }
    void WriteTemplate(const std::string& name, const std::string& text) {
        Write(_root / "content" / "templates" / (name + ".json"), text);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // a load on the next line sees the full text. It does not create folders: the parent must
    // already exist.
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Loads a scene that must load cleanly.
    void Load(const std::string& name) {
        // Success with a problem in the list counts as a failure here too. An ASSERT in a helper
        // leaves only the helper, so the calling test still runs on after it fails.
        std::vector<std::string> problems;
        ASSERT_TRUE(ww::SceneLoader::LoadScene(_world, name, problems)) << Joined(problems);
        ASSERT_TRUE(problems.empty()) << Joined(problems);
    }

    // Finds an object by its path and returns one of its components, TestLoaderThing unless
    // another type is named. EXPECT is used because an ASSERT needs a function that returns void;
    // a missing object is recorded as a failure and gives null.
    template <class T = TestLoaderThing>
    T* Get(const std::string& path) const {
        ww::Object* object = _world.FindByPath(path);
        EXPECT_NE(object, nullptr) << "no object " << path;
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Puts one problem on each line for a failure message. An empty list gives an empty text.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines) {
            out += line + "\n";
        }
        return out;
    }

    // Keeps the order of the world's roots, so comparisons against it check the order as well as
    // the names.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (const ww::Object* root : _world.Roots()) {
            names.push_back(root->Name());
        }
        return names;
    }

    fs::path _root;
    fs::path _previousDir;
    ww::World _world;
};

// Used for vectors that went through a rotation: a quarter turn in floats leaves tiny remainders
// where the exact result has zeros, so an exact comparison could fail.
MATCHER_P(Near, expected, "") {
    return ww::math::Approximately(arg, expected);
}

// ---------------------------------------------------------------- a good scene

constexpr const char* kYard = R"(// The yard: a lift, a sign that points at it, and a gate with its post.
{
    "objects": [
        { "name": "Yard", "tag": "Ground", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
          "children": [
              { "name": "Lift", "position": [0, 0, 1], "components": [ { "type": "TestLoaderTarget" } ] },
              { "name": "Sign", "active": false, "scale": [1, 2, 3], "comment": "switched on by the tutorial",
                "components": [ {
                    "type": "TestLoaderThing",
                    "_count": 7, "_speed": 2.5, "_label": "Open 24h", "_open": true,
                    "_offset": [0.5, -1, 4], "_tint": [1, 0.5, 0.25, 0.75], "_finish": "chrome",
                    "_other": "../Lift", "_target": "/Yard/Lift", "_spawn": "Crate",
                    "_numbers": [3, 1, 4], "_record": { "count": 9, "label": "nine" },
                    /* the lift takes four hits when the sign is used */
                    "_onUse": [ { "target": "../Lift", "call": "TestLoaderTarget.Hit", "argument": 4 } ]
                } ] }
          ] },
        { "name": "Gate", "components": [ { "type": "TestLoaderThing", "_other": "Post", "_target": "../Yard/Lift", "_tint": "#FF000080" } ],
          "children": [ { "name": "Post" } ] }
    ]
}
)";

// Loads one sign that sets a field of each kind. References are compared by address with the
// object found by path, so a reference to a different object with the same name would not pass.
TEST_F(SceneLoaderTest, GoodSceneSetsEveryFieldKind) {
    WriteScene("Yard", kYard);
    Load("Yard");

    const TestLoaderThing* sign = Get("/Yard/Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->_count, 7);
    EXPECT_FLOAT_EQ(sign->_speed, 2.5f);
    EXPECT_EQ(sign->_label, "Open 24h");
    EXPECT_TRUE(sign->_open);
    // Exact comparison works because 0.5, -1 and 4 have exact float values, as do the four parts
    // of the tint below.
    EXPECT_EQ(sign->_offset, Vec3(0.5f, -1.0f, 4.0f));
    EXPECT_EQ(sign->_tint, ww::Color(1.0f, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(sign->_finish, TestLoaderFinish::chrome);
    // "../Lift" starts at the sign, goes up to the yard and down to the lift. The target on the
    // next line is written as "/Yard/Lift", from the top of the scene, and gives the component on
    // the object instead of the object itself.
    EXPECT_EQ(sign->_other.Get(), _world.FindByPath("/Yard/Lift"));
    EXPECT_EQ(sign->_target.Get(), Get<TestLoaderTarget>("/Yard/Lift"));
    ASSERT_TRUE(sign->_spawn);
    EXPECT_EQ(sign->_spawn.Name(), "Crate");
    // A template field holds the template and not a placed copy. Copies placed in a scene answer
    // false here, as the crate tests check.
    EXPECT_TRUE(sign->_spawn.Get()->IsTemplate());
    EXPECT_EQ(sign->_numbers, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(sign->_record.count, 9);
    EXPECT_EQ(sign->_record.label, "nine");
    ASSERT_EQ(sign->_onUse.actions.size(), 1u);
    // Nothing has called the lift before this, so the 4 hits below come from this one call with
    // the argument 4 from the scene.
    sign->_onUse.Invoke();
    EXPECT_EQ(Get<TestLoaderTarget>("/Yard/Lift")->_hits, 4);

    const TestLoaderThing* gate = Get("/Gate");
    // A path with no leading slash or dots starts among the object's own children.
    EXPECT_EQ(gate->_other.Get(), _world.FindByPath("/Gate/Post"));
    // Above a root are the other roots of the scene.
    EXPECT_EQ(gate->_target.Get(), Get<TestLoaderTarget>("/Yard/Lift"));
    EXPECT_FLOAT_EQ(gate->_tint.x, 1.0f);
    // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502, not exactly one half.
    EXPECT_NEAR(gate->_tint.w, 128.0f / 255.0f, 1e-6f);
}

TEST_F(SceneLoaderTest, GoodSceneSetsTransformsTagsLayersAndActiveFlags) {
    WriteScene("Yard", kYard);
    Load("Yard");

    const ww::Object* yard = _world.FindByPath("/Yard");
    EXPECT_EQ(yard->Tag(), "Ground");
    EXPECT_EQ(yard->Layer(), 3);
    // A single number as "scale" applies to all three axes; the sign below gives a list instead.
    EXPECT_EQ(yard->LocalScale(), Vec3(2.0f));
    EXPECT_THAT(yard->Forward(), Near(Vec3(1, 0, 0)));  // a quarter turn about +y takes +z to +x
    // (0, 0, 1) in the yard: scaled by 2, turned onto +x, moved by the yard's position.
    EXPECT_THAT(_world.FindByPath("/Yard/Lift")->Position(), Near(Vec3(3, 2, 3)));
    // The scene gives the lift no "tag", so this is the value an object has without one.
    EXPECT_EQ(_world.FindByPath("/Yard/Lift")->Tag(), "Untagged");

    const ww::Object* sign = _world.FindByPath("/Yard/Sign");
    EXPECT_FALSE(sign->ActiveSelf());
    EXPECT_EQ(sign->LocalScale(), Vec3(1, 2, 3));
    EXPECT_TRUE(_world.FindByPath("/Gate")->ActiveSelf());
    EXPECT_EQ(_world.ActiveSceneName(), "Yard");
    // The inactive sign is neither set up nor started.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "SetUp:Sign"), 0);
}

// ---------------------------------------------------------------- templates

TEST_F(SceneLoaderTest, TemplatePlacedTwiceWithOverridesPointsIntoEachCopy) {
    // The key "" in the overrides stands for the template's own root, and "Lid" for the child at
    // that path. Components and children written beside "template" are added to that copy, so
    // "../Lid" on the label finds the lid that came from the template.
    WriteScene("Crates", R"({ "objects": [
        { "template": "Crate", "name": "CrateA", "position": [5, 0, 0],
          "overrides": { "": { "components": { "TestLoaderThing": { "_count": 10 } } },
                         "Lid": { "active": false,
                                  "components": { "TestLoaderThing": { "_count": 20, "enabled": false } } } } },
        { "template": "Crate", "name": "CrateB", "components": [ { "type": "TestLoaderTarget", "_hits": 3 } ],
          "children": [ { "name": "Label", "components": [ { "type": "TestLoaderThing", "_other": "../Lid" } ] } ] }
    ] })");
    Load("Crates");
    EXPECT_EQ(Get<TestLoaderTarget>("/CrateB")->_hits, 3);
    EXPECT_EQ(Get("/CrateB/Label")->_other.Get(), _world.FindByPath("/CrateB/Lid"));
    // What the scene adds to CrateB must stay there; a child added to the shared template itself
    // would turn up under CrateA as well.
    EXPECT_EQ(_world.FindByPath("/CrateA/Label"), nullptr);

    struct Case {
        std::string crate;
        int crateCount;
        int lidCount;
        // Checked against both the object's active flag and the enabled flag of its component.
        // CrateA switches off both and CrateB neither, so one value serves for the two.
        bool lidActive;
    };
    // CrateB keeps the template's counts of 1 and 2 although CrateA was placed first with 10 and
    // 20. That shows the overrides went into the copy and not into the template.
    for (const Case& c : {Case{"/CrateA", 10, 20, false}, Case{"/CrateB", 1, 2, true}}) {
        SCOPED_TRACE(c.crate);
        const TestLoaderThing* crate = Get(c.crate);
        ww::Object* lid = _world.FindByPath(c.crate + "/Lid");
        ASSERT_NE(crate, nullptr);
        ASSERT_NE(lid, nullptr);
        EXPECT_EQ(crate->_count, c.crateCount);
        EXPECT_EQ(lid->GetComponent<TestLoaderThing>()->_count, c.lidCount);
        EXPECT_EQ(lid->ActiveSelf(), c.lidActive);
        EXPECT_EQ(lid->GetComponent<TestLoaderThing>()->Enabled(), c.lidActive);
        EXPECT_FALSE(lid->IsTemplate());
        // The three references must lead into the same copy. A copy that kept the pointers of the
        // template, or of the other crate, would have the right counts and still fail here.
        EXPECT_EQ(crate->_other.Get(), lid);
        EXPECT_EQ(crate->_target.Get(), lid->GetComponent<TestLoaderTarget>());
        EXPECT_EQ(lid->GetComponent<TestLoaderThing>()->_other.Get(), &crate->GetObject());
    }
    // The crate's (5, 0, 0) plus the lid's local (0, 1, 0). The lid is inactive in this copy and
    // still has a position and can be found by path.
    EXPECT_THAT(_world.FindByPath("/CrateA/Lid")->Position(), Near(Vec3(5, 1, 0)));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"CrateA", "CrateB"}));
}

TEST_F(SceneLoaderTest, TemplateThatPlacesAnotherTemplate) {
    WriteScene("Stack",
               R"({ "objects": [ { "template": "Pallet", "name": "Pallet1", "position": [0, 0, 2] } ] })");
    Load("Stack");

    ww::Object* lid = _world.FindByPath("/Pallet1/Top/Lid");
    ASSERT_NE(lid, nullptr);
    // Three positions add up: the pallet's (0, 0, 2) from the scene, the crate's (0, 0.5, 0) from
    // the pallet template and the lid's (0, 1, 0) from the crate template.
    EXPECT_THAT(lid->Position(), Near(Vec3(0, 1.5f, 2)));
    EXPECT_EQ(Get("/Pallet1")->_other.Get(), lid);
    // The 30 comes from an override inside the pallet template, over the crate's own 1, so
    // overrides must also hold when the template that makes them is itself placed.
    EXPECT_EQ(Get("/Pallet1/Top")->_count, 30);
    EXPECT_EQ(Get("/Pallet1/Top")->_other.Get(), lid);
    // The lid's ".." has to mean the crate under its new name "Top", which shows that the
    // reference follows the structure and not the name "Crate".
    EXPECT_EQ(lid->GetComponent<TestLoaderThing>()->_other.Get(), _world.FindByPath("/Pallet1/Top"));
}

TEST_F(SceneLoaderTest, TemplateFieldNamesATemplateThatCopiesWithItsOwnReferences) {
    WriteScene("Yard", kYard);
    Load("Yard");
    const ww::Template& crate = Get("/Yard/Sign")->_spawn;
    ASSERT_TRUE(crate);

    // This copy is the third root, "Crate", in the list below. If the template itself were listed
    // among the roots, that name would appear twice.
    ww::Object* copy = _world.Instantiate(*crate.Get());
    ASSERT_FALSE(copy->IsTemplate());
    EXPECT_EQ(copy->GetComponent<TestLoaderThing>()->_other.Get(), copy->Find("Lid"));
    // The template itself is not part of the scene.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Yard", "Gate", "Crate"}));
}

// ---------------------------------------------------------------- problems

TEST_F(SceneLoaderTest, EveryProblemOfAFileIsListedWithItsPlace) {
    // The template places itself as its own child, which would never end if the loader followed it
    // without a check.
    WriteTemplate("Loop", R"({ "name": "Loop", "children": [ { "template": "Loop", "name": "Inner" } ] })");
    WriteScene("Broken", R"({ "objects": [
        { "name": "Bad", "components": [
            { "type": "TestLoaderThing", "_count": "seven", "_nope": 1, "_other": "Nowhere",
              "_finish": "purple", "_target": "/Bad" },
            { "type": "TestLoaderMissing" } ] },
        { "name": "Fine", "children": [ { "name": "Deeper", "components": [
            { "type": "TestLoaderThing", "_offset": [1, 2], "_spawn": "NoSuchSpawn" } ] } ] },
        { "template": "NoSuchCrate", "name": "Ghost" },
        { "template": "Loop", "name": "Looped" },
        { "template": "Crate", "name": "CrateA",
          "overrides": { "Lid": { "components": { "TestLoaderThing": { "_nope": 2 } } },
                         "Hinge": { "active": false } } }
    ] })");

    // One load has to report them all, so the loader goes on after a bad field, component or
    // object. A template that fails gives a line for its own file and another for the place that
    // asked for it.
    std::vector<std::string> problems;
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Broken", problems));
    const std::string scene = "content/scenes/Broken.json: ";
    const std::vector<std::string> expected = {
        scene + "/Bad: TestLoaderThing._count: expected an integer, found text",
        scene + "/Bad: TestLoaderThing._nope: no such field",
        scene + "/Bad: TestLoaderThing._other: no object at path \"Nowhere\"",
        scene +
            "/Bad: TestLoaderThing._finish: no enumeration value named \"purple\"; known: matte gloss chrome",
        scene + "/Bad: TestLoaderThing._target: object /Bad has no component TestLoaderTarget",
        scene + "/Bad: unknown component type TestLoaderMissing",
        scene + "/Fine/Deeper: TestLoaderThing._offset: expected a list of 3 numbers, found a list of 2",
        "content/templates/NoSuchSpawn.json: no such file",
        scene + "/Fine/Deeper: TestLoaderThing._spawn: template \"NoSuchSpawn\" cannot be loaded",
        "content/templates/NoSuchCrate.json: no such file",
        scene + "/Ghost: template \"NoSuchCrate\" cannot be placed",
        "content/templates/Loop.json: the template contains itself",
        "content/templates/Loop.json: /Loop/Inner: template \"Loop\" cannot be placed",
        scene + "/Looped: template \"Loop\" cannot be placed",
        scene + "/CrateA: overrides: the template has no child \"Hinge\"",
        scene + "/CrateA/Lid: TestLoaderThing._nope: no such field",
    };
    // The order of the lines is left open. As the expected lines all differ, finding each one and
    // then matching the size means there are no others.
    for (const std::string& line : expected) {
        EXPECT_THAT(problems, ::testing::Contains(line));
    }
    EXPECT_EQ(problems.size(), expected.size()) << Joined(problems);
}

// Files made to break the loader: each is refused with the limit it passes, and
// the messages stay short.
TEST_F(SceneLoaderTest, HostileFilesAreRefusedWithTheLimitTheyPass) {
    ww::anim::ForgetLoadedControllers();  // read from this test's content folder
    // Wraps the leaf from the inside out, so depth counts the wrappers: nested(2) is N holding N
    // holding Leaf. The 70 used below makes 71 levels, past the limit of 64.
    auto nested = [](int depth) {
        std::string text = "{ \"name\": \"Leaf\" }";
        for (int i = 0; i < depth; ++i) {
            text = "{ \"name\": \"N\", \"children\": [ " + text + " ] }";
        }
        return text;
    };
    // Each template places the next one, from Chain0 up to Chain20. The last is written separately
    // and places nothing, so the depth limit stops the load and not a missing file.
    for (int i = 0; i < 20; ++i) {
        WriteTemplate("Chain" + std::to_string(i),
                      "{ \"name\": \"C\", \"children\": [ { \"template\": \"Chain" + std::to_string(i + 1) +
                          "\" } ] }");
    }
    WriteTemplate("Chain20", R"({ "name": "End" })");
    std::string wide = R"({ "name": "Wide", "children": [)";
    // Makes 40001 objects with the root. Two placed copies give 80002, still under the limit of
    // 100000, and the third brings it to 120003. The comma goes before each child but the first.
    for (int i = 0; i < 40000; ++i) {
        wide += std::string(i ? "," : "") + R"({"name":"W"})";
    }
    WriteTemplate("Wide", wide + "] }");
    fs::create_directories(_root / "content" / "animations");
    Write(_root / "content" / "animations" / "Broken.json",
          R"({ "layers": [ { "states": [ { "clip": "Nope" } ] } ] })");
    // Files that are not files, or never end: refused before anything is read.
    const fs::path templates = _root / "content" / "templates";
    // Opening a named pipe for reading normally waits for a writer, so a loader that opened it
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((templates / "Pipe.json").c_str(), 0644), 0);
    // The expected message calls it a device, so the loader must judge what the link leads to and
    // not the link. Reading from it would never reach an end.
    fs::create_symlink("/dev/zero", templates / "Zero.json");
    fs::create_directories(templates / "Folder.json");
    // Unlike its neighbours, this is a regular file within the size limit, so it gets as far as
    // the parser and is refused with a line and column.
    Write(templates / "Empty.json", "");
    Write(templates / "Huge.json", "");
    // 64 MiB is 67108864 bytes and the file gets one more, the smallest size over the limit.
    fs::resize_file(templates / "Huge.json", (std::uintmax_t{64} << 20) + 1);

    // The objects text is put between the brackets of "objects", so it may hold several objects
    // with commas between them. The problem is only a part of the expected line.
    struct Case {
        const char* what;
        std::string objects;
        std::string problem;
    };
    // Several numbers are chosen to look harmless if they were cut down: 1099511627776 is 2 to the
    // 40th, whose low 32 bits are all 0 and would pass as layer 0, and 18446744073709551615 would
    // become -1 in an int. The float cases use 1e39 and 1e300, beyond the largest float of about
    // 3.4e38.
    const Case cases[] = {
        {"children nested too deep", nested(70), "objects nested deeper than 64 levels"},
        {"templates inside templates too deep", R"({ "template": "Chain0" })",
         "templates placed inside each other more than 16 deep"},
        {"too many objects", R"({ "template": "Wide" }, { "template": "Wide" }, { "template": "Wide" })",
         "placed here makes more than 100000 objects in one file"},
        {"a number as a name", R"({ "name": 5, "children": [ { "name": [1] } ] })",
         "every object needs a \"name\""},
        {"a layer beyond an int", R"({ "name": "L", "layer": 1099511627776 })",
         "/L: \"layer\" must be an integer from 0 to 31"},
        {"a position beyond a float", R"({ "name": "P", "position": [1e300, 0, 0] })",
         "/P: position: element 0 (1e+300) is out of range"},
        {"a scale beyond a float", R"({ "name": "S", "scale": 1e39 })",
         "/S: scale: the number is out of range"},
        {"an integer field beyond an int",
         R"({ "name": "I", "components": [ { "type": "TestLoaderThing", "_count": 18446744073709551615 } ] })",
         "TestLoaderThing._count: integer 18446744073709551615 is out of range"},
        {"a float field beyond a float",
         R"({ "name": "F", "components": [ { "type": "TestLoaderThing", "_speed": -1e39 } ] })",
         "TestLoaderThing._speed: number -1e+39 is out of range"},
        {"a long unknown key", R"({ "name": "K", ")" + std::string(5000, 'k') + R"(": 1 })",
         "/K: unknown key \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\""},
        {"an animation controller that is broken",
         R"({ "name": "Lift", "components": [ { "type": "Animator", "_controller": "Broken" } ] })",
         "/Lift: Animator: content/animations/Broken.json: "},
        {"an animation controller that is missing",
         R"({ "name": "Lift", "components": [ { "type": "Animator", "_controller": "Gone" } ] })",
         "/Lift: Animator: content/animations/Gone.json: no such file"},
        {"a template that is a named pipe", R"({ "template": "Pipe" })",
         "content/templates/Pipe.json: it is a named pipe, not a regular file"},
        {"a template that is /dev/zero", R"({ "template": "Zero" })",
         "content/templates/Zero.json: it is a device, not a regular file"},
        {"a template that is a folder", R"({ "template": "Folder" })",
         "content/templates/Folder.json: it is a folder"},
        {"a template larger than the limit", R"({ "template": "Huge" })",
         "content/templates/Huge.json: it is larger than the limit of 64 MiB"},
        {"an empty template", R"({ "template": "Empty" })", "content/templates/Empty.json: line 1, column 1"},
        {"a template field naming a pipe",
         R"({ "name": "T", "components": [ { "type": "TestLoaderThing", "_spawn": "Pipe" } ] })",
         "content/templates/Pipe.json: it is a named pipe, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for each case, so the loader has to read it again on each
        // load instead of keeping the earlier text.
        WriteScene("Hostile", "{ \"objects\": [ " + c.objects + " ] }");
        std::vector<std::string> problems;
        EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Hostile", problems));
        EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(c.problem))) << Joined(problems);
        for (const std::string& problem : problems) {
            // The case with a key of 5000 letters would break this limit if the loader repeated
            // the key in full.
            EXPECT_LT(problem.size(), 500u) << problem;
        }
        EXPECT_TRUE(RootNames().empty()) << "a refused scene leaves nothing behind";
    }
}

TEST_F(SceneLoaderTest, JsonSyntaxErrorNamesTheFileAndLine) {
    WriteScene("Typo", "{\n  \"objects\": [\n    { \"name\": \"A\" \"tag\": \"B\" }\n  ]\n}\n");
    std::vector<std::string> problems;
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Typo", problems));
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the message and leaves the column open.
    EXPECT_EQ(problems[0].rfind("content/scenes/Typo.json: line 3, column ", 0), 0u) << problems[0];
    // The JSON library begins its own error texts with "json.exception", and that wording must not
    // reach the problem list.
    EXPECT_EQ(problems[0].find("json.exception"), std::string::npos) << problems[0];

    WriteTemplate("TypoCrate", "{ \"name\": \"TypoCrate\",\n\n \"children\": [ } ");
    WriteScene("UsesTypo", R"({ "objects": [ { "template": "TypoCrate", "name": "T" } ] })");
    problems.clear();
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "UsesTypo", problems));
    ASSERT_FALSE(problems.empty());
    // The first problem must be the template's own syntax error with its file and line, ahead of
    // any complaint from the scene that places it.
    EXPECT_EQ(problems[0].rfind("content/templates/TypoCrate.json: line 3, column ", 0), 0u) << problems[0];
}

TEST_F(SceneLoaderTest, SceneFilesThatAreNotRegularFilesAreRefusedByNameInTheForegroundAndTheBackground) {
    const fs::path scenes = _root / "content" / "scenes";
    ASSERT_EQ(::mkfifo((scenes / "Pipe.json").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", scenes / "Zero.json");
    fs::create_directories(scenes / "Folder.json");
    struct Case {
        const char* scene;
        const char* problem;
    };
    const Case cases[] = {
        {"Pipe", "content/scenes/Pipe.json: it is a named pipe, not a regular file"},
        {"Zero", "content/scenes/Zero.json: it is a device, not a regular file"},
        {"Folder", "content/scenes/Folder.json: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> problems;
        EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, c.scene, problems));
        // Compares the whole list, so one bad file gives exactly one problem and no second line
        // that follows from it.
        EXPECT_EQ(problems, (std::vector<std::string>{c.problem}));

        // The background load has to end with the same wording as the direct one. Failure is only
        // reported once frames have run, so the operation is checked after them.
        const auto load = ww::SceneLoader::LoadSceneAsync(_world, c.scene);
        _world.RunFrame(1.0f / 60.0f);
        _world.RunFrame(1.0f / 60.0f);
        ASSERT_TRUE(load->IsDone());
        EXPECT_TRUE(load->Failed());
        EXPECT_EQ(load->Problems(), (std::vector<std::string>{c.problem}));
        EXPECT_TRUE(RootNames().empty());
    }
}

// A missing scene has wording of its own, "no scene named", where a missing template is reported
// as "no such file".
TEST_F(SceneLoaderTest, MissingSceneIsNamed) {
    std::vector<std::string> problems;
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Nowhere", problems));
    EXPECT_EQ(problems,
              (std::vector<std::string>{"content/scenes/Nowhere.json: no scene named \"Nowhere\""}));
}

TEST_F(SceneLoaderTest, RefusedSceneLeavesTheWorldAsItWas) {
    WriteScene("Yard", kYard);
    // The first two objects are good and only the last is wrong, so a loader that built objects as
    // it went would have something to undo.
    WriteScene("Broken", R"({ "objects": [
        { "name": "NewThing", "components": [ { "type": "TestLoaderThing" } ] },
        { "template": "Crate", "name": "NewCrate" },
        { "name": "Bad", "components": [ { "type": "TestLoaderThing", "_count": true } ] }
    ] })");
    Load("Yard");
    const std::vector<std::string> rootsBefore = RootNames();
    const std::size_t objectsBefore = _world.ObjectCount();
    // Drops the lines from the good load, so that whatever is in the journal later comes from the
    // refused one. It must stay empty: no new component set up and no old one disabled or
    // destroyed.
    Journal().clear();

    std::vector<std::string> problems;
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Broken", problems));
    EXPECT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(RootNames(), rootsBefore);
    EXPECT_EQ(_world.FindByPath("/NewThing"), nullptr);
    EXPECT_EQ(_world.FindByPath("/NewCrate"), nullptr);
    EXPECT_EQ(_world.ObjectCount(), objectsBefore);
    EXPECT_EQ(_world.ActiveSceneName(), "Yard");
    EXPECT_TRUE(Journal().empty()) << Joined(Journal());
    // A refused load must also leave the building state, or the world would still count as being
    // in the middle of a load.
    EXPECT_FALSE(_world.Building());

    // The world still runs, and a later good load works.
    _world.RunFrame(1.0f / 60.0f);
    // Loading the scene that is already active replaces it; the roots stay the same and are not
    // doubled.
    Load("Yard");
    EXPECT_EQ(RootNames(), rootsBefore);
}

TEST_F(SceneLoaderTest, GoodLoadReplacesTheSceneButKeepsObjectsKeptAcrossScenes) {
    WriteScene("Yard", kYard);
    WriteScene("Shop", R"({ "objects": [
        { "name": "Counter", "components": [ { "type": "TestLoaderThing", "_other": "/Keeper/Ledger" } ] } ] })");
    ww::Object* keeper = _world.CreateObject("Keeper");
    _world.CreateObject("Ledger", keeper);
    // Only the parent is marked. The ledger under it is kept as well, as the counter's reference
    // to "/Keeper/Ledger" shows after two loads.
    _world.KeepAcrossScenes(keeper);

    Load("Yard");
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "Yard", "Gate"}));
    Journal().clear();
    Load("Shop");
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "Counter"}));
    EXPECT_EQ(_world.ActiveSceneName(), "Shop");
    // The new scene can point at an object it does not contain, provided the object was kept and
    // is in the world when references are resolved.
    EXPECT_EQ(Get("/Counter")->_other.Get(), _world.FindByPath("/Keeper/Ledger"));
    // The gate of the old scene went (the inactive sign was never set up, so it has nothing to undo).
    const std::vector<std::string> expected = {"OnDisable:Gate", "OnDestroy:Gate", "SetUp:Counter",
                                               "OnEnable:Counter", "Start:Counter"};
    // The old scene is torn down before anything of the new one is set up. The yard and the lift
    // carry no journal component, so they leave no lines.
    EXPECT_EQ(Journal(), expected);
}

TEST_F(SceneLoaderTest, ContentNamesCannotReachOutsideTheContentFolder) {
    // A perfectly good scene just outside the content folder.
    Write(_root / "Outside.json", R"({ "objects": [ { "name": "Intruder" } ] })");
    // From content/templates, two steps up lead to the file just written, so the name itself has
    // to be refused: the file exists and would load.
    WriteScene("Sneaky", R"({ "objects": [ { "template": "../../Outside", "name": "T" } ] })");
    // Taken from content/scenes, "../../Outside" also leads to the real file. The absolute path
    // matters because joining one to a folder with std::filesystem drops the folder. The empty
    // name would otherwise ask for a file called ".json".
    const std::vector<std::string> names = {
        "../Outside", "../../Outside", "sub/../../Outside", (_root / "Outside").string(), "/etc/passwd", ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::string> problems;
        EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, name, problems));
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        // The wording is the same whether or not a file exists there, so the message gives nothing
        // away about files outside the folder.
        EXPECT_EQ(problems[0], "content/scenes/" + name + ".json: not a plain scene name");
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(ww::SceneLoader::LoadScene(_world, "Sneaky", problems));
    EXPECT_THAT(problems,
                ::testing::Contains("content/templates/../../Outside.json: not a plain template name"));
    EXPECT_EQ(_world.FindByName("Intruder"), nullptr);
    // The general reader must refuse such paths as well as the scene loader. One step up from the
    // content folder is the file written above, so it is not refused for being absent.
    EXPECT_FALSE(ww::Resources::ReadJson("../Outside.json"));
    EXPECT_FALSE(ww::Resources::ReadJson((_root / "Outside.json").string()));
}

// ---------------------------------------------------------------- lifecycle and dump

TEST_F(SceneLoaderTest, LoadSetsUpEverythingThenEnablesThenRunsLaunchHooksThenStarts) {
    WriteScene("Order", R"({ "objects": [
        { "name": "P", "components": [ { "type": "TestLoaderThing", "_other": "/Q" } ],
          "children": [ { "name": "C", "components": [ { "type": "TestLoaderThing" } ] },
                        { "name": "Off", "active": false, "components": [ { "type": "TestLoaderThing" } ] } ] },
        { "name": "Q", "components": [ { "type": "TestLoaderThing", "enabled": false } ] }
    ] })");
    ww::Object* seenByHook = nullptr;
    // Hooks run when the components are enabled but not yet started, and references are already
    // filled in by then: the hook reads P's reference to Q.
    _world.AddLaunchHook([&] {
        Journal().push_back("hook");
        seenByHook = Get("/P")->_other.Get();
    });
    Load("Order");
    // Parents come before their children, and the whole scene is set up before the first object is
    // enabled. Q's component is disabled, so it is set up but neither enabled nor started; "Off"
    // is inactive and does not appear at all.
    const std::vector<std::string> expected = {"SetUp:P",    "SetUp:C", "SetUp:Q", "OnEnable:P",
                                               "OnEnable:C", "hook",    "Start:P", "Start:C"};
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(seenByHook, _world.FindByPath("/Q"));
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Journal().size(), expected.size()) << "nothing starts twice";
}

TEST_F(SceneLoaderTest, DumpListsEveryObjectWithItsFields) {
    WriteScene("Yard", kYard);
    Load("Yard");
    const nlohmann::json dump = ww::DumpScene(_world);
    EXPECT_EQ(dump["scene"], "Yard");

    std::vector<std::string> paths;
    // These point into the dump itself, which works because the loop takes its entries by
    // reference and the dump lives until the end of the test.
    const nlohmann::json* sign = nullptr;
    const nlohmann::json* lift = nullptr;
    for (const nlohmann::json& entry : dump["objects"]) {
        paths.push_back(entry["path"]);
        if (entry["path"] == "/Yard/Sign") {
            sign = &entry;
        }
        if (entry["path"] == "/Yard/Lift") {
            lift = &entry;
        }
    }
    // Each object is followed by its children before the next root comes. The inactive sign is
    // listed, while the Crate template that it names is not.
    EXPECT_EQ(paths, (std::vector<std::string>{"/Yard", "/Yard/Lift", "/Yard/Sign", "/Gate", "/Gate/Post"}));
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(lift, nullptr);

    EXPECT_EQ((*lift)["name"], "Lift");
    EXPECT_EQ((*lift)["tag"], "Untagged");
    EXPECT_EQ((*lift)["active"], true);
    const std::vector<float> position = (*lift)["position"];
    ASSERT_EQ(position.size(), 3u);
    // The dump holds the position in the world, (3, 2, 3), and not the (0, 0, 1) the scene gives
    // the lift inside the yard.
    EXPECT_THAT(Vec3(position[0], position[1], position[2]), Near(Vec3(3, 2, 3)));

    EXPECT_EQ((*sign)["active"], false);
    ASSERT_EQ((*sign)["components"].size(), 1u);
    const nlohmann::json& component = (*sign)["components"][0];
    EXPECT_EQ(component["type"], "TestLoaderThing");
    const nlohmann::json& fields = component["fields"];
    // One entry for each field that TestLoaderThing describes.
    EXPECT_EQ(fields.size(), 13u) << fields.dump();
    EXPECT_EQ(fields["_count"], 7);
    EXPECT_EQ(fields["_label"], "Open 24h");
    EXPECT_EQ(fields["_finish"], "chrome");
    // The scene wrote "../Lift" here, but the dump writes references as full paths, whichever form
    // the content used. A reference to a component is written as the path of its object.
    EXPECT_EQ(fields["_other"], "/Yard/Lift");
    EXPECT_EQ(fields["_target"], "/Yard/Lift");
    EXPECT_EQ(fields["_spawn"], "Crate");
    EXPECT_EQ(fields["_numbers"], nlohmann::json::parse("[3, 1, 4]"));
    EXPECT_EQ(fields["_record"], nlohmann::json::parse(R"({"count": 9, "label": "nine"})"));
    EXPECT_EQ(fields["_onUse"],
              nlohmann::json::parse(
                  R"([{"target": "/Yard/Lift", "call": "TestLoaderTarget.Hit", "argument": 4}])"));
}

TEST_F(SceneLoaderTest, SceneFromParsedJsonNamesTheGivenFile) {
    // The number 1 stands where true or false belongs; the loader must not turn it into true.
    const nlohmann::json scene = nlohmann::json::parse(
        R"({ "objects": [ { "name": "A", "components": [ { "type": "TestLoaderThing", "_open": 1 } ] } ] })");
    std::vector<std::string> problems;
    // "Inline" is the scene's name and "inline.json" is the file name put in front of the
    // problems; no such file is read or needed.
    EXPECT_FALSE(ww::SceneLoader::LoadSceneJson(_world, scene, "Inline", "inline.json", problems));
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "inline.json: /A: TestLoaderThing._open: expected true/false, found an integer"}));

    problems.clear();
    // The top level is a list here instead of an object with "objects" in it, so the problem names
    // the file alone, with no object path.
    EXPECT_FALSE(
        ww::SceneLoader::LoadSceneJson(_world, nlohmann::json::array(), "Inline", "inline.json", problems));
    EXPECT_EQ(problems, (std::vector<std::string>{"inline.json: a scene file holds {\"objects\": [...]}"}));
    EXPECT_TRUE(_world.Roots().empty());
}

}  // namespace
