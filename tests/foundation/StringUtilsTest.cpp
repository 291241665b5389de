/*
 * Tests the string helpers: UTF-8 and wide conversion with replacement of invalid input, the
 * character sanitizers, path and extension splitting, number parsing that ignores the global
 * locale, and splitting text into fields. The wide cases rely on a wchar_t that holds a whole code
 * point, which the round trip checks directly.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

TEST(StringUtils, Utf8AndWideRoundTrip) {
    struct Case {
        std::string narrow;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {"caf\xC3\xA9", L"caf\u00E9"},
        {"\xE2\x82\xAC 5", L"\u20AC 5"},
        {"\xF0\x9F\x8F\xA0 house", L"\U0001F3E0 house"}, // outside the basic plane: one wchar_t
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToWide(c.narrow), c.wide) << c.narrow;
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.narrow;
    }
    // Four UTF-8 bytes of one character outside the basic plane become a single wchar_t, not a
    // surrogate pair.
    EXPECT_EQ(ToWide(std::string("\xF0\x9F\x8F\xA0")).size(), 1u);
}

// A lone bad byte, or a truncated lead at the end, gives one U+FFFD; overlong, surrogate and
// out-of-range sequences give one per byte; a broken continuation replaces only the lead byte and
// keeps the byte after it.
TEST(StringUtils, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string narrow;
        std::wstring wide;
    } cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"},                                     // a byte that never leads
        {"a\xC3", L"a\uFFFD"},                             // truncated at the end
        {"\xC3(", L"\uFFFD("},                             // broken continuation keeps the next byte
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                     // overlong slash
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(ToWide(c.narrow), c.wide);
    // Wide text that is no Unicode scalar value narrows to the replacement too.
    EXPECT_EQ(ToNarrow(std::wstring{static_cast<wchar_t>(0xD800), L'x'}), "\xEF\xBF\xBDx");
    // A null pointer yields an empty string.
    EXPECT_EQ(ToNarrow(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(StringUtils, TextEndsAtTheFirstNul) {
    // The array holds five characters and a terminator, but the pointer overload stops at the
    // first NUL.
    const wchar_t text[] = L"ab\0cd";
    EXPECT_EQ(ToNarrow(text), "ab");
}

TEST(StringUtils, SanitizersReplaceOnlyTheirSets) {
    // The XML set covers & " < > and the apostrophe; the file-name set covers : | * ? < > " but
    // leaves both slashes and tabs alone.
    EXPECT_EQ(SanitizeXmlText("Tom & \"Jerry\" <it's>"), "Tom _ _Jerry_ _it_s_");
    EXPECT_EQ(SanitizeXmlTextW(L"a&b\"c"), L"a_b_c");
    EXPECT_EQ(SanitizeFileName(L"C:/dir\\a|b*c?d<e>f\"g"), L"C_/dir\\a_b_c_d_e_f_g");
    EXPECT_EQ(SanitizeFileName(L"tab\there"), L"tab\there");
    // Each occurrence is replaced on its own, so a run of three gives three underscores.
    EXPECT_EQ(ReplaceAnyOf("aaa", "a", "_"), "___");
    // The replacement itself is never searched again.
    EXPECT_EQ(ReplaceAnyOfW(L"x:y", L":_", L"_"), L"x_y");
}

// The file name is the text after the last slash or backslash, and the directory is the text
// before it; with no separator the directory is the whole path, and a trailing separator gives an
// empty file name.
TEST(StringUtils, PathsSplitAtEitherSeparator) {
    struct Case {
        std::wstring path, file, dir;
    } cases[] = {
        {L"C:\\models\\house.skp", L"house.skp", L"C:\\models"},
        {L"/home/u/mixed\\name.png", L"name.png", L"/home/u/mixed"},
        {L"plain.txt", L"plain.txt", L"plain.txt"},
        {L"folder/", L"", L"folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.file) << c.path;
        EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
    }
    EXPECT_EQ(ToForwardSlashes(L"a\\b\\c/d"), L"a/b/c/d");
}

// The result is the index of the last full stop, or -1 if there is none; for "archive.tar.gz" that
// is 11, and a leading dot gives an empty stem.
TEST(StringUtils, SplitExtensionAtTheLastFullStop) {
    struct Case {
        std::wstring name, stem, extension;
        int position;
    } cases[] = {
        {L"archive.tar.gz", L"archive.tar", L"gz", 11},
        {L"name.", L"name", L"", 4},
        {L"noext", L"noext", L"", -1},
        {L".hidden", L"", L"hidden", 0},
    };
    for (const auto& c : cases) {
        std::wstring stem, extension;
        EXPECT_EQ(SplitExtension(c.name, stem, extension), c.position) << c.name;
        EXPECT_EQ(stem, c.stem);
        EXPECT_EQ(extension, c.extension);
    }
    // Start and length count characters; a start past the end or below zero gives an empty string.
    EXPECT_EQ(SubString(L"abcdef", 2, 3), L"cde");
    EXPECT_EQ(SubString(L"abc", 5, 1), L"");
    EXPECT_EQ(SubString(L"abc", -1, 1), L"");
}

// Numbers in data files are read in the classic locale whatever the user chose:
// the global locale here writes decimal commas.
struct DecimalComma : std::numpunct<char> {
    // A parser that followed this global locale would take ',' as the decimal point and '.' as the
    // thousands separator.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class DecimalCommaLocale : public ::testing::Test {
protected:
    // The previous global locale is saved here and restored in TearDown, so later tests see it
    // unchanged.
    void SetUp() override { previous_ = std::locale::global(std::locale(std::locale::classic(), new DecimalComma)); }
    void TearDown() override { std::locale::global(previous_); }
    std::locale previous_;
};

// Leading spaces are skipped and reading stops at the first character that cannot continue the
// number: "3,5" gives 3 and "7px" gives 7; empty or non-numeric text fails.
TEST_F(DecimalCommaLocale, ParseNumbersInTheClassicLocale) {
    struct Case {
        std::string text;
        bool ok;
        float value;
    } floats[] = {
        {"2.5", true, 2.5f}, {" 1e3", true, 1000.f}, {"3,5", true, 3.f},      {"7px", true, 7.f},
        {"", false, 0.f},    {"abc", false, 0.f},    {"-0.25", true, -0.25f},
    };
    for (const auto& c : floats) {
        float value = 0;
        EXPECT_EQ(ParseFloat(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
    // Trailing text after the digits is ignored, and a value beyond int's range fails instead of
    // wrapping.
    struct IntCase {
        std::string text;
        bool ok;
        int value;
    } ints[] = {{" 42", true, 42}, {"12abc", true, 12}, {"-7", true, -7},
                {"x1", false, 0},  {"", false, 0},      {"99999999999", false, 0}};
    for (const auto& c : ints) {
        int value = 0;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Any character of the delimiter set splits, so n delimiters give n+1 fields, and empty text gives
// no fields at all.
TEST(StringUtils, SplitStringFields) {
    using List = std::vector<std::string>;
    struct Case {
        std::string text, delimiters;
        List fields;
    } cases[] = {
        {"", "|", {}},
        {"a|b|c", "|", {"a", "b", "c"}},
        {"|rest", "|", {"", "rest"}},
        {"|", "|", {"", ""}},
        {"||", "|", {"", "", ""}},
        {"800x600", "Xx", {"800", "600"}},
        {"640X480", "Xx", {"640", "480"}},
        {"a||b", "|", {"a", "", "b"}},
        {"a|", "|", {"a", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, c.delimiters), c.fields) << c.text;
}

} // namespace
