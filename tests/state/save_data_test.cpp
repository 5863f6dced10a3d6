/*
 * Pins down the saved text of SaveData and what loading does with text that is old, altered or
 * damaged. ToJson writes a record as compact JSON in a fixed member order; FromJson reads it back
 * and fills a SaveLoadReport. Failure has two levels: a text that is not a JSON object sets
 * unreadable and gives a new record, while a bad member adds a line to problems and falls back to
 * its new value as the others load. Several tests start from PlayedRecord and swap in one member
 * of a new record to build the expected text.
 */
#include "state/save_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// A first launch, written out by hand so that a wrong order, name or value shows.
constexpr const char* newRecordJson =
    "{\"FirstGame\":false,"
    "\"Money\":0,"
    "\"CompleteTutorial\":false,"
    "\"TutorialStage\":0,"
    "\"CompleteTutorialAds\":false,"
    "\"CompleteTutorialMap\":false,"
    "\"FirstTimeTutorialMap\":true,"
    "\"Level\":0,"
    "\"LeftPriceToUnlockCarBoxing1\":[5,20,40,60,80],"
    "\"LeftPriceToUnlockCarBoxing2\":[100,250,450,650,1000],"
    "\"LeftPriceToUnlockCarBoxing3\":[350,1000,1500,2000],"
    "\"LeftPriceToUnlockCarBoxing4\":[2000],"
    "\"Building2Boxing1LeftPrice\":[2000,4000,5000,10000],"
    "\"Building2Boxing2LeftPrice\":[2000,4000,5000,10000],"
    "\"LeftPriceToUnlockCashier1\":100,"
    "\"LeftPriceToUnlockCashier2\":300,"
    "\"LeftPriceToUnlockBuilding2Cashier1\":100,"
    "\"LeftPriceToUnlockBuilding2Cashier2\":300,"
    "\"LeftPriceToUnlockZone2\":500,"
    "\"LeftPriceToUnlockZone3\":2000,"
    "\"LeftPriceToUnlockZone4\":2000,"
    "\"Building2Zone2LeftPrice\":20000,"
    "\"LeftPriceToUnlockToolWrench\":5,"
    "\"Zone1UnlockWorkers\":[false,false,false],"
    "\"Zone2UnlockWorkers\":[false,false,false],"
    "\"Zone3UnlockWorkers\":[false,false,false],"
    "\"Building2Zone1UnlockWorkers\":[false,false,false],"
    "\"Building2Zone2UnlockWorkers\":[false,false,false],"
    "\"UpgradeWorkersPickUpMoney\":false,"
    "\"UpgradeWorkersSpeedLevel\":0,"
    "\"UpgradePlayerSpeedLevel\":0,"
    "\"UpgradePlayerMagnetLevel\":0,"
    "\"UpgradePlayerPickUpItemsLevel\":0,"
    "\"PassiveBox1LeftPriceToUnlock\":40,"
    "\"PassiveBox2LeftPriceToUnlock\":500,"
    "\"PassiveBox3LeftPriceToUnlock\":500,"
    "\"PassiveBox1Level\":0,"
    "\"PassiveBox2Level\":0,"
    "\"PassiveBox3Level\":0,"
    "\"CurrentBuildingId\":0,"
    "\"Building2LeftPrice\":5000,"
    "\"Building3LeftPrice\":25000}";

// A record well into the game: every member differs from a new record, so a member
// that is not saved or not loaded cannot hide.
SaveData PlayedRecord() {
    // A member added to SaveData needs a line here with a value that differs from its default. The
    // value must also lie in the range that loading accepts, since the round trip expects an empty
    // problem list.
    SaveData data;
    data.FirstGame = true;
    // The top of Money's range, which is also the largest int.
    data.Money = 2147483647;
    data.CompleteTutorial = true;
    data.TutorialStage = 1000000;
    data.CompleteTutorialAds = true;
    data.CompleteTutorialMap = true;
    data.FirstTimeTutorialMap = false;
    data.Level = 17;
    // A price still to pay may be negative, so -3 has to survive saving and loading.
    data.LeftPriceToUnlockCarBoxing1 = {0, 0, 0, -3, 80};
    data.LeftPriceToUnlockCarBoxing2 = {0, 10, 450};
    // Six entries where a new record has four: the stored length counts, not the default one.
    data.LeftPriceToUnlockCarBoxing3 = {1, 2, 3, 4, 5, 6};
    data.LeftPriceToUnlockCarBoxing4 = {};
    // The smallest int, written as a subtraction because 2147483648 does not fit an int and the
    // minus sign would be applied to it afterwards.
    data.Building2Boxing1LeftPrice = {-2147483647 - 1, 4000, 5000, 9999};
    data.Building2Boxing2LeftPrice = {1999};
    data.LeftPriceToUnlockCashier1 = 0;
    data.LeftPriceToUnlockCashier2 = 12;
    data.LeftPriceToUnlockBuilding2Cashier1 = 99;
    data.LeftPriceToUnlockBuilding2Cashier2 = 299;
    data.LeftPriceToUnlockZone2 = -5;
    data.LeftPriceToUnlockZone3 = 1;
    data.LeftPriceToUnlockZone4 = 2;
    data.Building2Zone2LeftPrice = 3;
    data.LeftPriceToUnlockToolWrench = 4;
    data.Zone1UnlockWorkers = {true, false, true};
    data.Zone2UnlockWorkers = {true};
    data.Zone3UnlockWorkers = {false, false, false, true};
    data.Building2Zone1UnlockWorkers = {true, true, true};
    // An empty list must come back empty and not be mistaken for an absent member, which would
    // bring back the three default flags.
    data.Building2Zone2UnlockWorkers = {};
    data.UpgradeWorkersPickUpMoney = true;
    data.UpgradeWorkersSpeedLevel = 1;
    data.UpgradePlayerSpeedLevel = 2;
    data.UpgradePlayerMagnetLevel = 3;
    data.UpgradePlayerPickUpItemsLevel = 4;
    data.PassiveBox1LeftPriceToUnlock = 5;
    data.PassiveBox2LeftPriceToUnlock = 6;
    data.PassiveBox3LeftPriceToUnlock = 7;
    // The top of the 0 to 4 range for levels.
    data.PassiveBox1Level = 4;
    data.PassiveBox2Level = 3;
    data.PassiveBox3Level = 2;
    data.CurrentBuildingId = 1;
    data.Building2LeftPrice = 0;
    data.Building3LeftPrice = 24999;
    return data;
}

SaveData Load(const std::string& text, SaveLoadReport& report) {
    // A record comes back even when the text is unreadable, so the report is what tells a loaded
    // record from a new one.
    return SaveData::FromJson(text, report);
}

// Joins the problems one per line for failure messages; empty when there are none.
std::string Problems(const SaveLoadReport& report) {
    std::string text;
    for (const std::string& problem : report.problems) {
        text += problem + "\n";
    }
    return text;
}

TEST(SaveDataTest, NewRecordIsWrittenExactly) {
    // Compares the whole text, so a renamed, reordered or added member fails here until
    // newRecordJson is changed by hand to match.
    EXPECT_EQ(SaveData().ToJson(), newRecordJson);
}

TEST(SaveDataTest, NewRecordArraysAreCopiesOfTheTuningTable) {
    SaveData data;
    // Changes one record, then looks at the table and at a record made later. If they shared
    // storage, the 0 would show up in place of 5.
    data.LeftPriceToUnlockCarBoxing1[0] = 0;
    EXPECT_EQ(GlobalValues::Building1Boxing1Price()[0], 5);
    EXPECT_EQ(SaveData().LeftPriceToUnlockCarBoxing1[0], 5);
}

TEST(SaveDataTest, RoundTripKeepsEveryMember) {
    const SaveData played = PlayedRecord();
    // Guards the test itself: if the played record equalled a new one, a loader that read nothing
    // would still pass.
    ASSERT_FALSE(played == SaveData());
    const std::string text = played.ToJson();

    SaveLoadReport report;
    const SaveData loaded = Load(text, report);
    EXPECT_FALSE(report.unreadable) << report.reason;
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    EXPECT_TRUE(loaded == played);
    // Writing the loaded record again backs up the comparison above, in case operator== leaves a
    // member out.
    EXPECT_EQ(loaded.ToJson(), text);

    const Json parsed = Json::parse(text);
    // The number of members in newRecordJson; it has to change together with that text.
    EXPECT_EQ(parsed.size(), 42u);
    // Works as a test for compact output because no member name or value contains white space.
    EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos);
}

// Older saves lack newer members; each missing one, whichever it is, starts new.
TEST(SaveDataTest, MissingMembersKeepTheirNewRecordValue) {
    // The ordered JSON type keeps members in the order of the text, which lets the dumps below be
    // compared as strings.
    const Json played = Json::parse(PlayedRecord().ToJson());
    const Json fresh = Json::parse(SaveData().ToJson());
    for (const auto& [name, value] : played.items()) {
        SCOPED_TRACE(name);
        // Copied afresh on each pass, so exactly one member is absent at a time.
        Json stored = played;
        stored.erase(name);
        Json expected = played;
        // Assigning to an existing name keeps its place, so the expected text stays in the order
        // ToJson writes.
        expected[name] = fresh[name];

        SaveLoadReport report;
        const SaveData loaded = Load(stored.dump(), report);
        EXPECT_FALSE(report.unreadable);
        // An absent member is normal for an older save and must not be reported as damage.
        EXPECT_TRUE(report.problems.empty()) << Problems(report);
        EXPECT_EQ(loaded.ToJson(), expected.dump());
    }

    SaveLoadReport report;
    // The extreme case: with no members stored, the result equals a new record and the text still
    // counts as readable.
    EXPECT_TRUE(Load("{}", report) == SaveData());
    EXPECT_FALSE(report.unreadable);
}

TEST(SaveDataTest, StoredArraysKeepTheirStoredLength) {
    Json stored = Json::parse(SaveData().ToJson());
    // Seven prices against five in a new record; the lines below add shorter and empty lists.
    // Loading neither pads nor cuts them.
    stored["LeftPriceToUnlockCarBoxing1"] = {9, 8, 7, 6, 5, 4, 3};
    stored["LeftPriceToUnlockCarBoxing2"] = {1};
    // Json::array() is needed here, since assigning {} would store a null, which loading treats as
    // damage.
    stored["Building2Boxing1LeftPrice"] = Json::array();
    stored["Zone1UnlockWorkers"] = {true, true, false, true, true};
    stored["Zone2UnlockWorkers"] = {true};

    SaveLoadReport report;
    const SaveData loaded = Load(stored.dump(), report);
    // A length other than the default is not a problem worth reporting.
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    EXPECT_EQ(loaded.LeftPriceToUnlockCarBoxing1, (std::vector<int>{9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(loaded.LeftPriceToUnlockCarBoxing2, std::vector<int>{1});
    EXPECT_TRUE(loaded.Building2Boxing1LeftPrice.empty());
    EXPECT_EQ(loaded.Zone1UnlockWorkers, (std::vector<bool>{true, true, false, true, true}));
    EXPECT_EQ(loaded.Zone2UnlockWorkers, std::vector<bool>{true});
}

TEST(SaveDataTest, UnknownMembersAreIgnored) {
    const SaveData played = PlayedRecord();
    Json stored = Json::parse(played.ToJson());
    stored["Gems"] = 5;
    stored["money"] = 12;  // names are matched exactly
    // Nested values of other types show that the content of an unknown member is not judged
    // either.
    stored["Settings"] = {{"Sound", false}, {"Volume", 0.5}};
    stored["History"] = Json::array({nullptr, "x"});

    SaveLoadReport report;
    const SaveData loaded = Load(stored.dump(), report);
    EXPECT_FALSE(report.unreadable);
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    // The lower-case money with 12 must not have overwritten Money.
    EXPECT_TRUE(loaded == played);
}

TEST(SaveDataTest, WholeNumbersWrittenWithAFractionPartAreAccepted) {
    SaveLoadReport report;
    // These numbers parse as floating point. Without a fractional part they are taken as integers:
    // 3.0 gives 3, 1e3 gives 1000 and 2.0e1 gives 20, inside an array too.
    const SaveData loaded = Load(
        R"({"Money":3.0,"Level":1e3,"TutorialStage":-0.0,"LeftPriceToUnlockCarBoxing4":[2.0e1]})", report);
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    EXPECT_EQ(loaded.Money, 3);
    EXPECT_EQ(loaded.Level, 1000);
    // Negative zero counts as 0 and so does not fall below the range.
    EXPECT_EQ(loaded.TutorialStage, 0);
    EXPECT_EQ(loaded.LeftPriceToUnlockCarBoxing4, std::vector<int>{20});
}

// One bad value for one member, with the exact report line it must cause.
struct DamagedMember {
    const char* member;
    // JSON text, not the value itself: R"("12")" stands for a string, whereas a plain 12 would be
    // a valid number.
    const char* storedValue;
    const char* problem;  // the whole line the report must hold
};

TEST(SaveDataTest, ADamagedMemberKeepsItsNewValueAndTheRestLoads) {
    // The type is judged before the range, so 1.5 is "not an integer" rather than out of range.
    // Range checks must come before narrowing to int: 2147483648 would not fit. Numbers are quoted
    // as JSON prints them, hence 1e+40 for 1e40. In an array the line names the element, counted
    // from 0, and one bad element costs the whole array: [5,20,"40"] brings back the five default
    // prices.
    const DamagedMember cases[] = {
        {"Money", R"("12")", "Money: expected an integer, found string"},
        {"Money", "1.5", "Money: expected an integer, found 1.5"},
        {"Money", "2147483648", "Money: expected a whole number from 0 to 2147483647, found 2147483648"},
        {"Money", "-2147483649", "Money: expected a whole number from 0 to 2147483647, found -2147483649"},
        {"Money", "1e40", "Money: expected a whole number from 0 to 2147483647, found 1e+40"},
        {"LeftPriceToUnlockZone2", "2147483648",
         "LeftPriceToUnlockZone2: expected a whole number from -2147483648 to 2147483647, found 2147483648"},
        // Every counter has a range; a value outside it is damage, named with the range.
        {"Money", "-1", "Money: expected a whole number from 0 to 2147483647, found -1"},
        {"Level", "2147483647", "Level: expected a whole number from 0 to 10000000, found 2147483647"},
        {"Level", "-1", "Level: expected a whole number from 0 to 10000000, found -1"},
        {"Level", "10000001.0", "Level: expected a whole number from 0 to 10000000, found 10000001.0"},
        {"TutorialStage", "1000001",
         "TutorialStage: expected a whole number from 0 to 1000000, found 1000001"},
        {"TutorialStage", "-3", "TutorialStage: expected a whole number from 0 to 1000000, found -3"},
        {"UpgradeWorkersSpeedLevel", "5",
         "UpgradeWorkersSpeedLevel: expected a whole number from 0 to 4, found 5"},
        {"UpgradePlayerSpeedLevel", "-1",
         "UpgradePlayerSpeedLevel: expected a whole number from 0 to 4, found -1"},
        {"UpgradePlayerMagnetLevel", "2147483647",
         "UpgradePlayerMagnetLevel: expected a whole number from 0 to 4, found 2147483647"},
        {"UpgradePlayerPickUpItemsLevel", "9",
         "UpgradePlayerPickUpItemsLevel: expected a whole number from 0 to 4, found 9"},
        {"PassiveBox1Level", "5", "PassiveBox1Level: expected a whole number from 0 to 4, found 5"},
        {"PassiveBox2Level", "-1", "PassiveBox2Level: expected a whole number from 0 to 4, found -1"},
        {"PassiveBox3Level", "2147483647",
         "PassiveBox3Level: expected a whole number from 0 to 4, found 2147483647"},
        {"CurrentBuildingId", "3", "CurrentBuildingId: expected a whole number from 0 to 2, found 3"},
        {"CurrentBuildingId", "-1", "CurrentBuildingId: expected a whole number from 0 to 2, found -1"},
        {"Money", "null", "Money: expected an integer, found null"},
        {"CurrentBuildingId", "true", "CurrentBuildingId: expected an integer, found boolean"},
        {"PassiveBox3Level", "[2]", "PassiveBox3Level: expected an integer, found array"},
        {"FirstTimeTutorialMap", "1", "FirstTimeTutorialMap: expected true or false, found number"},
        {"CompleteTutorial", R"("true")", "CompleteTutorial: expected true or false, found string"},
        {"LeftPriceToUnlockCarBoxing1", "null",
         "LeftPriceToUnlockCarBoxing1: expected an array of integers, found null"},
        {"LeftPriceToUnlockCarBoxing1", "5",
         "LeftPriceToUnlockCarBoxing1: expected an array of integers, found number"},
        {"LeftPriceToUnlockCarBoxing2", R"({"0":100})",
         "LeftPriceToUnlockCarBoxing2: expected an array of integers, found object"},
        {"LeftPriceToUnlockCarBoxing1", R"([5,20,"40"])",
         "LeftPriceToUnlockCarBoxing1: element 2: expected an integer, found string"},
        {"Building2Boxing2LeftPrice", "[2000,0.5]",
         "Building2Boxing2LeftPrice: element 1: expected an integer, found 0.5"},
        {"Zone1UnlockWorkers", "[true,false,1]",
         "Zone1UnlockWorkers: element 2: expected true or false, found number"},
        {"Building2Zone2UnlockWorkers", "null",
         "Building2Zone2UnlockWorkers: expected an array of true or false, found null"},
    };
    const Json played = Json::parse(PlayedRecord().ToJson());
    const Json fresh = Json::parse(SaveData().ToJson());
    for (const DamagedMember& damaged : cases) {
        SCOPED_TRACE(std::string(damaged.member) + " = " + damaged.storedValue);
        Json stored = played;
        // Parsing gives the value its JSON type; assigning the text directly would store a string
        // in each case.
        stored[damaged.member] = Json::parse(damaged.storedValue);
        Json expected = played;
        // The played record differs from a new one in each member, so a fallback to the new value
        // can be told from a value that was left alone.
        expected[damaged.member] = fresh[damaged.member];

        SaveLoadReport report;
        const SaveData loaded = Load(stored.dump(), report);
        EXPECT_FALSE(report.unreadable);
        // Compares the whole list: a second line, or a problem blamed on a neighbouring member,
        // fails as well.
        EXPECT_EQ(report.problems, std::vector<std::string>{damaged.problem});
        EXPECT_EQ(loaded.ToJson(), expected.dump());
    }
}

TEST(SaveDataTest, CountersAtTheEndsOfTheirRangesLoad) {
    SaveLoadReport report;
    // The upper ends belong to the ranges: Level 10000000 loads here, while 10000001.0 counts as
    // damage in the table above.
    const SaveData top = Load(R"({"Money":2147483647,"Level":10000000,"TutorialStage":1000000,)"
                              R"("UpgradeWorkersSpeedLevel":4,"UpgradePlayerPickUpItemsLevel":4,)"
                              R"("PassiveBox3Level":4,"CurrentBuildingId":2})",
                              report);
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    EXPECT_EQ(top.Money, 2147483647);
    EXPECT_EQ(top.Level, 10000000);
    EXPECT_EQ(top.TutorialStage, 1000000);
    EXPECT_EQ(top.UpgradeWorkersSpeedLevel, 4);
    EXPECT_EQ(top.UpgradePlayerPickUpItemsLevel, 4);
    EXPECT_EQ(top.PassiveBox3Level, 4);
    EXPECT_EQ(top.CurrentBuildingId, 2);

    // Money still to pay may go below zero ("0 or less means unlocked").
    const SaveData paid =
        Load(R"({"Money":0,"LeftPriceToUnlockCarBoxing1":[-5,0,40],"LeftPriceToUnlockZone2":-20})", report);
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
    // Kept as stored, not raised to 0, unlike the counters, whose ranges start at 0.
    EXPECT_EQ(paid.LeftPriceToUnlockZone2, -20);
}

TEST(SaveDataTest, AddingToACounterStopsAtTheEndsOfItsRange) {
    // The third argument is the upper end; the lower end is 0, as the last case shows.
    EXPECT_EQ(SaveData::SaturatingAdd(10000000, 1, 10000000), 10000000);
    // The plain sum would be 2147484000, which no longer fits an int, so the limit has to apply
    // without an int overflow on the way.
    EXPECT_EQ(SaveData::SaturatingAdd(2147483000, 1000, 2147483647), 2147483647);
    // 5 - 9 is -4, which is raised to 0.
    EXPECT_EQ(SaveData::SaturatingAdd(5, -9, 100), 0);
}

TEST(SaveDataTest, EveryDamagedMemberIsReported) {
    SaveLoadReport report;
    // Two bad members with a good one between them: loading goes on after the first problem and
    // still picks up Level.
    const SaveData loaded = Load(R"({"Money":"lots","Level":7,"PassiveBox1Level":false})", report);
    EXPECT_EQ(report.problems,
              (std::vector<std::string>{"Money: expected an integer, found string",
                                        "PassiveBox1Level: expected an integer, found boolean"}));
    EXPECT_EQ(loaded.Level, 7);
}

TEST(SaveDataTest, UnreadableTextsGiveANewRecord) {
    // A valid text, from which the cases below make broken ones by cutting it or adding to it.
    const std::string whole = SaveData().ToJson();
    // Each reason holds the start of the message, since the parser's own wording follows the
    // colon. Texts that parse but are not an object have a message of their own, naming the kind
    // found. The strings with a NUL are built with an explicit length, because a plain literal
    // would end at the NUL. Bytes are counted from 1, so a NUL right after the whole text is at
    // size + 1.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"", "not valid JSON: "},
        {"garbage", "not valid JSON: "},
        {whole.substr(0, whole.size() / 2), "not valid JSON: "},
        {whole + "}", "not valid JSON: "},
        {"{\"Money\":5,}", "not valid JSON: "},
        {"[1,2]", "expected a JSON object, found an array"},
        {"42", "expected a JSON object, found a number"},
        {"\"saveData\"", "expected a JSON object, found a string"},
        {"null", "expected a JSON object, found null"},
        // The parser would stop at a NUL byte and take the record before it.
        {whole + std::string("\0junk", 5), "not valid JSON: a NUL byte at byte " +
                                               std::to_string(whole.size() + 1) +
                                               ", with more text after it"},
        {whole + std::string(1, '\0'),
         "not valid JSON: a NUL byte at byte " + std::to_string(whole.size() + 1)},
    };
    for (const auto& unreadable : cases) {
        SCOPED_TRACE(unreadable.text);
        SaveLoadReport report;
        const SaveData loaded = Load(unreadable.text, report);
        EXPECT_TRUE(report.unreadable);
        // rfind with position 0 can match just at the start, which makes this a "begins with"
        // test.
        EXPECT_EQ(report.reason.rfind(unreadable.reason, 0), 0u) << report.reason;
        // Problems belong to single members; a text that fails as a whole reports through reason
        // instead.
        EXPECT_TRUE(report.problems.empty());
        EXPECT_TRUE(loaded == SaveData());
    }

    // The parser's description says where the text went wrong.
    SaveLoadReport report;
    // The text has nine characters and stops where a value should follow, so the parser reports
    // the end of input at column 10.
    Load("{\"Money\":", report);
    EXPECT_NE(report.reason.find("line 1, column 10"), std::string::npos) << report.reason;
}

}  // namespace
