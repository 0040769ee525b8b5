// Tokenizers, trimming, lower-casing, number text, replacement and reading UTF-8.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "util/Kxutils_mini.h"
#include "util/Kxutils_utf8.h"

namespace {

struct PopCase {
    const char* text;
    char delimiter;
    bool result;
    const char* token;
    const char* rest;
};

class PopFirstTokenTable : public ::testing::TestWithParam<PopCase> {};

TEST_P(PopFirstTokenTable, CutsTheFirstFieldOutsideQuotes) {
    const PopCase& c = GetParam();
    std::string text = c.text;
    std::string token = "stale";
    EXPECT_EQ(KX_PopFirstToken(text, token, c.delimiter), c.result);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(text, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopFirstTokenTable,
                         ::testing::Values(PopCase{"  key = value  ", '=', true, "key", "value"},
                                           PopCase{"\"a,b\",c", ',', true, "\"a,b\"", "c"},
                                           PopCase{"\"a,b,c", ',', true, "\"a,b,c", ""},
                                           PopCase{"a,", ',', true, "a", ""}, PopCase{",", ',', true, "", ""},
                                           PopCase{"", ',', false, "", ""}, PopCase{"\t\r\n", ',', true, "", ""},
                                           PopCase{"a\"b\"c", '"', true, "a\"b\"c", ""}));

class PopLastTokenTable : public ::testing::TestWithParam<PopCase> {};

TEST_P(PopLastTokenTable, CutsTheLastFieldOutsideQuotes) {
    const PopCase& c = GetParam();
    std::string text = c.text;
    std::string token = "stale";
    EXPECT_EQ(KX_PopLastToken(text, token, c.delimiter), c.result);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(text, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopLastTokenTable,
                         ::testing::Values(PopCase{"C:\\dir\\file.txt", '\\', true, "file.txt", "C:\\dir"},
                                           PopCase{"/dir/file.txt", '/', true, "file.txt", "/dir"},
                                           PopCase{"/file", '/', true, "file", ""},
                                           PopCase{"dir/", '/', true, "", "dir"},
                                           PopCase{"a/\"b/c\"", '/', true, "\"b/c\"", "a"},
                                           PopCase{"name", '.', true, "name", ""}, PopCase{"", '/', false, "", ""}));

TEST(PopFirstToken, LoopYieldsEveryFieldIncludingEmptyOnes) {
    std::string list = "a,,b";
    std::string token;
    std::vector<std::string> fields;
    while (KX_PopFirstToken(list, token, ',')) fields.push_back(token);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", "b"}));
}

TEST(Trim, RemovesTheFourBlanksAtBothEndsOnly) {
    std::string text = " \t\r\na b\n \t";
    KX_Trim(text);
    EXPECT_EQ(text, "a b");
    std::string blanks = " \r\n\t ";
    KX_Trim(blanks);
    EXPECT_EQ(blanks, "");
    std::string other = "\va\f";  // not among the four
    KX_Trim(other);
    EXPECT_EQ(other, "\va\f");
}

TEST(LowerCase, ChangesOnlyAsciiCapitals) {
    EXPECT_EQ(KX_LowerCase("AbC-Z@[\xC4\xD6"), "abc-z@[\xC4\xD6");
    EXPECT_EQ(KX_LowerCase(""), "");
}

struct IntCase {
    const char* text;
    int value;
};

class StringToIntTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(StringToIntTable, ReadsLikeAtolWithin32Bits) {
    EXPECT_EQ(KX_StringToIntSafe(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringToIntTable,
                         ::testing::Values(IntCase{"12abc", 12}, IntCase{"abc", 0}, IntCase{"  -7", -7},
                                           IntCase{"+15", 15}, IntCase{"", 0}, IntCase{"-", 0}, IntCase{"\n\t 42", 42},
                                           IntCase{"2147483647", INT_MAX}, IntCase{"-2147483648", INT_MIN},
                                           IntCase{"2147483648", INT_MAX}, IntCase{"-2147483649", INT_MIN},
                                           IntCase{"99999999999999999999999999", INT_MAX},
                                           IntCase{"-99999999999999999999999999", INT_MIN}, IntCase{"0007", 7},
                                           IntCase{"1 2", 1}));

TEST(NumberText, FormatsAsPrintfDoes) {
    EXPECT_EQ(KX_IntToString(-12), "-12");
    EXPECT_EQ(KX_IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(KX_LongToString(2147483647L), "2147483647");
    EXPECT_EQ(KX_IntToPaddedString(7, 3), "007");
    EXPECT_EQ(KX_IntToPaddedString(-42, 5), "-0042");
    EXPECT_EQ(KX_IntToPaddedString(1234, 2), "1234");
    EXPECT_EQ(KX_IntToPaddedString(5, 0), "5");
}

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool skipEscaped;
    const char* result;
    int count;
};

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTable, ReplacesWithoutRescanningInsertedText) {
    const ReplaceCase& c = GetParam();
    std::string text = c.text;
    EXPECT_EQ(KX_ReplaceAll(text, c.pattern, c.replacement, c.skipEscaped), c.count);
    EXPECT_EQ(text, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTable,
                         ::testing::Values(ReplaceCase{"ab-ab", "ab", "xab", false, "xab-xab", 2},
                                           ReplaceCase{"aaa", "a", "aa", false, "aaaaaa", 3},
                                           ReplaceCase{"a\\\\nb", "\\n", "N", true, "a\\\\nb", 0},
                                           ReplaceCase{"a\\\\nb", "\\n", "N", false, "a\\Nb", 1},
                                           ReplaceCase{"\\nx", "\\n", "N", true, "Nx", 1},
                                           ReplaceCase{"abc", "", "x", false, "abc", 0},
                                           ReplaceCase{"", "a", "b", false, "", 0},
                                           ReplaceCase{"a.b.c", ".", "", false, "abc", 2}));

// Each length at its edges, and every way a sequence is not one: what is decoded is the code point, and a
// sequence cut by the end of what may be read, or by a zero byte, is none.
TEST(DecodeUtf8, ReadsOnlyWellFormedSequencesWithinWhatMayBeRead) {
    struct Case {
        const char* bytes;
        std::size_t available;
        std::size_t length;
        char32_t code;
    };
    const Case cases[] = {
        {"A", 1, 1, U'A'},
        {"\x7F", 1, 1, 0x7F},
        {"\xC2\x80", 2, 2, 0x80},
        {"\xDF\xBF", 2, 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 3, 0x800},
        {"\xEF\xBF\xBD", 3, 3, 0xFFFD},
        {"\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"\xE2\x84\xA2 and more", 12, 3, 0x2122},
        {"\x80", 1, 0, 0},              // a continuation byte alone
        {"\xC0\x80", 2, 0, 0},          // overlong, two bytes
        {"\xC1\xBF", 2, 0, 0},          // overlong, two bytes
        {"\xE0\x9F\xBF", 3, 0, 0},      // overlong, three bytes
        {"\xF0\x8F\xBF\xBF", 4, 0, 0},  // overlong, four bytes
        {"\xED\xA0\x80", 3, 0, 0},      // an encoded surrogate
        {"\xF4\x90\x80\x80", 4, 0, 0},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 4, 0, 0},  // a lead byte no sequence has
        {"\xE2\x84\xA2", 2, 0, 0},      // cut by the end of what may be read
        {"\xE2\x84", SIZE_MAX, 0, 0},   // cut by the zero byte after it
        {"\xC3(", 2, 0, 0},             // a lead byte before plain ASCII
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        char32_t code = 0x2603;
        const std::size_t length = KxDecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes), c.available, code);
        EXPECT_EQ(length, c.length);
        if (c.length > 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(c.code));
        }
    }
}

}  // namespace
