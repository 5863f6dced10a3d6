#include "state/save_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "platform/core/json_reading.h"

namespace {

// Ordered, so that the text lists the members in the order of the table below.
using Json = nlohmann::ordered_json;

using MemberField = std::variant<bool SaveData::*, int SaveData::*, std::vector<int> SaveData::*,
                                 std::vector<bool> SaveData::*>;

// The values a whole-number member may take; anything else in a stored text is
// damage. Prices and money still to pay have the whole range of an int.
struct Range {
    int lowest = std::numeric_limits<int>::min();
    int highest = std::numeric_limits<int>::max();
};

constexpr Range kAnyNumber{};
constexpr Range kNotNegative{0, std::numeric_limits<int>::max()};
constexpr Range kUpgradeLevel{0, SaveData::kMaxUpgradeLevel};
constexpr Range kPassiveBoxLevel{0, SaveData::kMaxPassiveBoxLevel};

struct Member {
    const char* name;
    MemberField field;
    Range range = kAnyNumber;
};

// The saved members, in the order they are written. Saving, loading and the tests'
// round trip all go through this one list, so a member cannot be saved but not
// loaded.
constexpr Member members[] = {
    {"FirstGame", &SaveData::FirstGame},
    {"Money", &SaveData::Money, kNotNegative},
    {"CompleteTutorial", &SaveData::CompleteTutorial},
    {"TutorialStage", &SaveData::TutorialStage, {0, SaveData::kCompleteTutorialStage}},
    {"CompleteTutorialAds", &SaveData::CompleteTutorialAds},
    {"CompleteTutorialMap", &SaveData::CompleteTutorialMap},
    {"FirstTimeTutorialMap", &SaveData::FirstTimeTutorialMap},
    {"Level", &SaveData::Level, {0, SaveData::kMaxLevel}},
    {"LeftPriceToUnlockCarBoxing1", &SaveData::LeftPriceToUnlockCarBoxing1},
    {"LeftPriceToUnlockCarBoxing2", &SaveData::LeftPriceToUnlockCarBoxing2},
    {"LeftPriceToUnlockCarBoxing3", &SaveData::LeftPriceToUnlockCarBoxing3},
    {"LeftPriceToUnlockCarBoxing4", &SaveData::LeftPriceToUnlockCarBoxing4},
    {"Building2Boxing1LeftPrice", &SaveData::Building2Boxing1LeftPrice},
    {"Building2Boxing2LeftPrice", &SaveData::Building2Boxing2LeftPrice},
    {"LeftPriceToUnlockCashier1", &SaveData::LeftPriceToUnlockCashier1},
    {"LeftPriceToUnlockCashier2", &SaveData::LeftPriceToUnlockCashier2},
    {"LeftPriceToUnlockBuilding2Cashier1", &SaveData::LeftPriceToUnlockBuilding2Cashier1},
    {"LeftPriceToUnlockBuilding2Cashier2", &SaveData::LeftPriceToUnlockBuilding2Cashier2},
    {"LeftPriceToUnlockZone2", &SaveData::LeftPriceToUnlockZone2},
    {"LeftPriceToUnlockZone3", &SaveData::LeftPriceToUnlockZone3},
    {"LeftPriceToUnlockZone4", &SaveData::LeftPriceToUnlockZone4},
    {"Building2Zone2LeftPrice", &SaveData::Building2Zone2LeftPrice},
    {"LeftPriceToUnlockToolWrench", &SaveData::LeftPriceToUnlockToolWrench},
    {"Zone1UnlockWorkers", &SaveData::Zone1UnlockWorkers},
    {"Zone2UnlockWorkers", &SaveData::Zone2UnlockWorkers},
    {"Zone3UnlockWorkers", &SaveData::Zone3UnlockWorkers},
    {"Building2Zone1UnlockWorkers", &SaveData::Building2Zone1UnlockWorkers},
    {"Building2Zone2UnlockWorkers", &SaveData::Building2Zone2UnlockWorkers},
    {"UpgradeWorkersPickUpMoney", &SaveData::UpgradeWorkersPickUpMoney},
    {"UpgradeWorkersSpeedLevel", &SaveData::UpgradeWorkersSpeedLevel, kUpgradeLevel},
    {"UpgradePlayerSpeedLevel", &SaveData::UpgradePlayerSpeedLevel, kUpgradeLevel},
    {"UpgradePlayerMagnetLevel", &SaveData::UpgradePlayerMagnetLevel, kUpgradeLevel},
    {"UpgradePlayerPickUpItemsLevel", &SaveData::UpgradePlayerPickUpItemsLevel, kUpgradeLevel},
    {"PassiveBox1LeftPriceToUnlock", &SaveData::PassiveBox1LeftPriceToUnlock},
    {"PassiveBox2LeftPriceToUnlock", &SaveData::PassiveBox2LeftPriceToUnlock},
    {"PassiveBox3LeftPriceToUnlock", &SaveData::PassiveBox3LeftPriceToUnlock},
    {"PassiveBox1Level", &SaveData::PassiveBox1Level, kPassiveBoxLevel},
    {"PassiveBox2Level", &SaveData::PassiveBox2Level, kPassiveBoxLevel},
    {"PassiveBox3Level", &SaveData::PassiveBox3Level, kPassiveBoxLevel},
    {"CurrentBuildingId", &SaveData::CurrentBuildingId, {0, SaveData::kLastBuildingId}},
    {"Building2LeftPrice", &SaveData::Building2LeftPrice},
    {"Building3LeftPrice", &SaveData::Building3LeftPrice},
};
static_assert(std::size(members) == 42, "every saved member is listed once");

std::string Found(const Json& value) {
    return std::string(", found ") + value.type_name();
}

// Each reader sets `out` only when the value fits, and otherwise says why not.
std::string Read(const Json& value, bool& out) {
    if (!value.is_boolean()) {
        return "expected true or false" + Found(value);
    }
    out = value.get<bool>();
    return {};
}

std::string OutOfRange(const Json& value, Range range = kAnyNumber) {
    return "expected a whole number from " + std::to_string(range.lowest) + " to " +
           std::to_string(range.highest) + ", found " + value.dump();
}

// Money and prices are 32-bit; a counter has its own range. A number written with
// a fraction part is accepted when it is whole (3.0, 1e3): other tools that edit a
// save may write integers that way, and no value is lost. A real fraction such as
// 1.5 is refused.
std::string Read(const Json& value, int& out, Range range = kAnyNumber) {
    const auto lowest = static_cast<std::int64_t>(range.lowest);
    const auto highest = static_cast<std::int64_t>(range.highest);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest) || static_cast<std::int64_t>(number) < lowest) {
            return OutOfRange(value, range);
        }
        out = static_cast<int>(number);
        return {};
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) {
            return OutOfRange(value, range);
        }
        out = static_cast<int>(number);
        return {};
    }
    if (value.is_number_float()) {
        const auto number = value.get<double>();
        if (std::trunc(number) != number) {
            return "expected an integer, found " + value.dump();
        }
        if (number < static_cast<double>(lowest) || number > static_cast<double>(highest)) {
            return OutOfRange(value, range);
        }
        out = static_cast<int>(number);
        return {};
    }
    return "expected an integer" + Found(value);
}

// An array is taken whole or not at all, so that a damaged element cannot leave
// a half-stored table behind.
template <typename Element>
std::string Read(const Json& value, std::vector<Element>& out, const char* elementKind) {
    if (!value.is_array()) {
        return std::string("expected an array of ") + elementKind + Found(value);
    }
    std::vector<Element> elements;
    elements.reserve(value.size());
    for (size_t index = 0; index < value.size(); ++index) {
        Element element{};
        if (std::string problem = Read(value[index], element); !problem.empty()) {
            return "element " + std::to_string(index) + ": " + problem;
        }
        elements.push_back(element);
    }
    out = std::move(elements);
    return {};
}

std::string Read(const Json& value, std::vector<int>& out) {
    return Read<int>(value, out, "integers");
}

// std::vector<bool> hands out proxies, so its elements go through a plain bool.
std::string Read(const Json& value, std::vector<bool>& out) {
    return Read<bool>(value, out, "true or false");
}

// A saved record is one flat object of numbers, flags and short arrays.
ww::JsonLimits RecordLimits() {
    ww::JsonLimits limits;
    limits.maxDepth = 8;
    limits.maxBytes = std::size_t{1} << 20;
    return limits;
}

bool IsMemberName(std::string_view name) {
    for (const Member& member : members) {
        if (name == member.name) {
            return true;
        }
    }
    return false;
}

// "an array", "a number", but plain "null".
std::string Describe(const Json& value) {
    if (value.is_null()) {
        return "null";
    }
    const std::string name = value.type_name();
    const bool vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

std::string ReadMember(const Json& value, SaveData& data, int SaveData::*field, Range range) {
    return Read(value, data.*field, range);
}

template <typename Field>
std::string ReadMember(const Json& value, SaveData& data, Field SaveData::*field, Range) {
    return Read(value, data.*field);
}

// JSON has no place for a NUL byte, and the parser would take one for the end of
// the text, so that whatever follows it would go unread.
std::string NulByteProblem(std::string_view text) {
    const std::size_t at = text.find('\0');
    if (at == std::string_view::npos) {
        return {};
    }
    return "not valid JSON: a NUL byte at byte " + std::to_string(at + 1) +
           (at + 1 < text.size() ? ", with more text after it" : "");
}

}  // namespace

int SaveData::SaturatingAdd(int counter, int step, int highest) {
    const std::int64_t sum = static_cast<std::int64_t>(counter) + step;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, highest));
}

std::string SaveData::ToJson() const {
    Json json = Json::object();
    for (const Member& member : members) {
        std::visit([&](auto field) { json[member.name] = this->*field; }, member.field);
    }
    return json.dump();
}

SaveData SaveData::FromJson(std::string_view text, SaveLoadReport& report) {
    report = SaveLoadReport{};
    SaveData data;
    if (std::string problem = NulByteProblem(text); !problem.empty()) {
        report.unreadable = true;
        report.reason = problem;
        return data;
    }
    std::string problem;
    const std::optional<nlohmann::json> parsed = ww::ParseJson(text, RecordLimits(), problem);
    if (!parsed) {
        report.unreadable = true;
        report.reason = "not valid JSON: " + problem;
        return data;
    }
    // The same tree in the member order of the record.
    const Json json = *parsed;
    if (!json.is_object()) {
        report.unreadable = true;
        report.reason = "expected a JSON object, found " + Describe(json);
        return data;
    }
    for (const auto& [name, value] : json.items()) {
        if (!IsMemberName(name)) {
            report.unknownMembers.push_back(name);
        }
    }
    for (const Member& member : members) {
        const auto found = json.find(member.name);
        if (found == json.end()) {
            continue;
        }
        ++report.membersFound;
        std::visit(
            [&](auto field) {
                if (std::string problem = ReadMember(*found, data, field, member.range); !problem.empty()) {
                    report.problems.push_back(std::string(member.name) + ": " + problem);
                }
            },
            member.field);
    }
    return data;
}
