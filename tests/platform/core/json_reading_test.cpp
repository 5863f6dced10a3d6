/*
 * Checks how JSON text and values are taken in: what is refused, and what the refusal says. The
 * parsing tests run from the text through the depth and size limits to the error string, whose
 * place and wording callers can rely on. The number tests start from parsed values and look at the
 * result and, for floats, at the output variable after a refusal. Quoting is tested by itself,
 * since messages carry pieces of the input.
 */
#include "platform/core/json_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace ww {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(JsonReading, MessagesQuoteAShortPrintablePieceOfWhatWasGiven) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // A hundred letters are cut to 40 plus three dots. The text with a zero byte is given its
    // length of 8, because a plain literal would end at that byte. The byte-order mark is a
    // separate literal, or the 0 after it would be read as part of the hex escape.
    const Case cases[] = {
        {"Bay1", "\"Bay1\""},
        {std::string(100, 'a'), "\"" + std::string(40, 'a') + "...\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},              // valid UTF-8 stays as it is
        {"bad\xFF\xC3", "\"bad\\xFF\\xC3\""},            // a stray byte and a cut-off sequence
        {"over\xC0\xAF", "\"over\\xC0\\xAF\""},          // an overlong slash
        {"line\nbreak\x01", "\"line\\x0Abreak\\x01\""},  // control characters
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {"\xEF\xBB\xBF"
         "0.2",
         "\"\\xEF\\xBB\\xBF0.2\""},          // a byte-order mark shows as nothing
        {"c1\xC2\x85", "\"c1\\xC2\\x85\""},  // a control character above 127
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quoted(c.text), c.quoted);
    }
}

TEST(JsonReading, TextBeyondTheLimitsIsRefusedWithTheLimitAndThePlace) {
    JsonLimits limits;
    limits.maxDepth = 8;
    limits.maxBytes = 1000;
    std::string error;

    // Eight levels meet the limit exactly and pass; the ninth bracket is the first too many, hence
    // column 9 below.
    EXPECT_TRUE(ParseJson("[[[[[[[[1]]]]]]]]", limits, error)) << error;
    EXPECT_FALSE(ParseJson("[[[[[[[[[1]]]]]]]]]", limits, error));
    EXPECT_EQ(error, "line 1, column 9: nested deeper than the limit of 8 levels");

    // Far deeper than any stack would take, on a later line: refused before parsing.
    EXPECT_FALSE(ParseJson("{\"a\":\n" + std::string(1000000, '[') + std::string(1000000, ']') + "}",
                           JsonLimits{}, error));
    EXPECT_THAT(error, HasSubstr("line 2, column 64: nested deeper than the limit of 64 levels"));

    // Brackets inside strings and comments do not count.
    limits.allowComments = true;
    // The escaped quote does not end the string, so the three brackets after it are still text.
    EXPECT_TRUE(
        ParseJson("// [[[[[[[[[[\n{\"a\": \"[[[[[[[[[[\\\"[[[\", /* {{{{{{{{{{ */ \"b\": 1}", limits, error))
        << error;

    EXPECT_FALSE(ParseJson(std::string(1001, ' '), limits, error));
    EXPECT_EQ(error, "larger than the limit of 1000 bytes");
}

TEST(JsonReading, ParseErrorsStayShortAndPrintable) {
    std::string error;
    EXPECT_FALSE(ParseJson("{\"Money\": 5} trailing", JsonLimits{}, error));
    // The parser reads the t at column 14 as the start of "true" and gives up at the a, two
    // columns on.
    EXPECT_THAT(error, HasSubstr("line 1, column 16"));
    EXPECT_THAT(error, HasSubstr("expected end of input"));

    // An unterminated string of a megabyte with a bad byte in it.
    EXPECT_FALSE(ParseJson("[\"" + std::string(1 << 20, 'x'), JsonLimits{}, error));
    EXPECT_LT(error.size(), 300u) << error;
    EXPECT_FALSE(ParseJson("[1e400]", JsonLimits{}, error));
    // The largest double is about 1.8e308.
    EXPECT_EQ(error, "number overflow parsing '1e400'");
    EXPECT_FALSE(ParseJson("[\"ab\xFF\"]", JsonLimits{}, error));
    EXPECT_THAT(error, HasSubstr("\\xFF"));
    EXPECT_THAT(error, Not(HasSubstr("\xFF")));
}

TEST(JsonReading, NumbersAreTakenOnlyWhenTheyFit) {
    float f = 7.0f;
    EXPECT_TRUE(JsonToFloat(nlohmann::json(2.5), f));
    EXPECT_EQ(f, 2.5f);
    // 1e39 is a fine double but above the float maximum of about 3.4e38. The text "2" is not
    // converted, and null is not taken as zero.
    for (const nlohmann::json& bad :
         {nlohmann::json(1e39), nlohmann::json(-1e300), nlohmann::json("2"), nlohmann::json()}) {
        // Set again for each value, to show that a refusal leaves the output alone.
        f = 7.0f;
        EXPECT_FALSE(JsonToFloat(bad, f)) << bad.dump();
        EXPECT_EQ(f, 7.0f);
    }
    int i = 7;
    EXPECT_TRUE(JsonToInt(nlohmann::json(31), 0, 31, i));
    EXPECT_EQ(i, 31);
    // Cutting 1 << 40 to 32 bits would give 0, which is in range, and 1 << 63 would turn negative
    // as a signed number, so the range must be checked before narrowing. 3.0 is refused because it
    // is stored as a float, whole or not.
    for (const nlohmann::json& bad : {nlohmann::json(32), nlohmann::json(-1), nlohmann::json(1ull << 63),
                                      nlohmann::json(1LL << 40), nlohmann::json(3.0)}) {
        EXPECT_FALSE(JsonToInt(bad, 0, 31, i)) << bad.dump();
    }
}

}  // namespace
}  // namespace ww
