// Conversion between Shift-JIS and UTF-8: known byte forms both ways, refusal, and repair.
#include "machine/charset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace codon {
namespace {

struct KnownText {
    const char* utf8;
    std::string shiftJis;
};

const std::vector<KnownText> knownTexts = {
    {"", ""},
    {"NUKL.DNA", "NUKL.DNA"},
    {"再入力してください", "\x8D\xC4\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"},
    {"生命値", "\x90\xB6\x96\xBD\x92\x6C"},
    {"ｶﾀｶﾅ", "\xB6\xC0\xB6\xC5"},  // half-width katakana: one byte each
    {"①", "\x87\x40"},  // from code page 932's row 13 extensions
    {"A漢B",
     "A\x8A\xBF"
     "B"},
};

TEST(Charset, KnownTextsConvertBothWays) {
    for (const KnownText& t : knownTexts) {
        const std::optional<std::string> shiftJis = utf8ToShiftJis(t.utf8);
        ASSERT_TRUE(shiftJis.has_value()) << t.utf8;
        EXPECT_EQ(*shiftJis, t.shiftJis) << t.utf8;
        EXPECT_EQ(sjis(t.utf8), t.shiftJis) << t.utf8;
        EXPECT_EQ(shiftJisToUtf8(t.shiftJis), t.utf8) << t.utf8;
    }
}

TEST(Charset, LongTextsConvertWhole) {
    // Longer than any conversion buffer, so the text is converted in several pieces.
    std::string utf8;
    std::string shiftJis;
    for (int i = 0; i < 500; ++i) {
        utf8 += "生命x";
        shiftJis +=
            "\x90\xB6\x96\xBD"
            "x";
    }
    EXPECT_EQ(utf8ToShiftJis(utf8), shiftJis);
    EXPECT_EQ(shiftJisToUtf8(shiftJis), utf8);
}

TEST(Charset, CharactersOutsideCodePage932AreRefused) {
    const std::vector<std::string> refused = {
        "é",
        "€",
        "\xF0\x9F\x98\x80" /* an emoji */,
        "한",
        "AB\xC3\xA9"
        "CD",
        "\xFF" /* not UTF-8 */,
        "\xE6\xBC" /* a cut character */,
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(utf8ToShiftJis(text).has_value()) << text;
        EXPECT_THROW(sjis(text), std::logic_error) << text;
    }
    // A refusal leaves nothing behind for the next conversion.
    EXPECT_EQ(utf8ToShiftJis("漢"), "\x8A\xBF");
}

TEST(Charset, UnconvertibleShiftJisBytesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string shiftJis;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"\x8A", replacement},  // a lead byte with nothing after it
        {"A\x81 B", "A" + replacement + " B"},  // a lead byte before a byte that cannot trail
        {"\xA0"
         "\x8A\xBF",
         replacement + "漢"},  // an unassigned byte, then a character
        {"\x8A\xBF\x8A", "漢" + replacement},
    };
    for (const Case& c : cases) EXPECT_EQ(shiftJisToUtf8(c.shiftJis), c.utf8) << c.utf8;
}

}  // namespace
}  // namespace codon
