// The built-in font: which codes have glyphs, that each glyph is Unifont's shape for the code's
// character, and the box that stands in for a code with no glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "machine/charset.h"
#include "display/font.h"
#include "machine/text_screen.h"

#ifndef CODON_UNIFONT_JP_HEX
// Compares the built-in glyphs with the shapes in Unifont's hex file, read at run time from this
// path unless the build defines another. Both sides are turned into rows of '#' and '.', so they
// can be compared directly and a failure prints as a picture. The characters are written in UTF-8
// and changed to Shift-JIS bytes by sjis(), because the font is looked up by those bytes. The
// coverage tests ask only whether a code has a glyph and how wide it is, and the last tests check
// the box used where there is none.
#define CODON_UNIFONT_JP_HEX "/usr/share/unifont/unifont_jp.hex"
#endif

namespace codon {
namespace {

// The length chooses the table: one byte goes to the narrow glyphs, even when it is a lead byte,
// and two bytes to the wide ones. The string must not be empty.
std::optional<Glyph> glyphOfCharacter(const std::string& shiftJis) {
    const auto lead = static_cast<std::uint8_t>(shiftJis[0]);
    if (shiftJis.size() == 1) return findSingleByteGlyph(lead);
    return findDoubleByteGlyph(lead, static_cast<std::uint8_t>(shiftJis[1]));
}

// The glyph as Unifont draws it, one row of bits per pixel row, leftmost pixel first.
std::vector<std::string> unifontRows(char32_t codePoint) {
    // Scans the file from the start for each character. An absent character gives an empty result,
    // and so does a file that cannot be opened.
    std::ifstream in(CODON_UNIFONT_JP_HEX);
    std::string line;
    char key[16];
    // A line begins with the code point in at least four capital hex digits and a colon, as in
    // "0041:" for A; the colon keeps a longer code from matching.
    std::snprintf(key, sizeof key, "%04X:", static_cast<unsigned>(codePoint));
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const std::string hex = line.substr(std::string(key).size());
        // 32 digits are 16 rows of 2 digits, 8 pixels wide; the wide shapes have 4 digits a row.
        const int width = hex.size() == 32 ? 8 : 16;
        const std::size_t digitsPerRow = width / 4;
        std::vector<std::string> rows;
        for (int y = 0; y < 16; ++y) {
            const unsigned long bits = std::stoul(hex.substr(y * digitsPerRow, digitsPerRow), nullptr, 16);
            std::string row;
            // The highest bit is the leftmost pixel, so the digits 18 become "...##...".
            for (int x = width - 1; x >= 0; --x) row += (bits >> x) & 1 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    return {};
}

std::vector<std::string> glyphRows(const Glyph& glyph) {
    std::vector<std::string> rows;
    for (int y = 0; y < Glyph::height; ++y) {
        std::string row;
        for (int x = 0; x < glyph.width; ++x) row += glyph.isSet(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The same character twice: as text to be looked up in the font by its Shift-JIS bytes, and as the
// code point that finds its line in Unifont.
struct ShapeCase {
    const char* utf8;
    char32_t codePoint;
};

TEST(FontShapes, GlyphsAreUnifontsShapesForTheCharacter) {
    const std::vector<ShapeCase> cases = {
        {"A", U'A'},   {"z", U'z'},   {"0", U'0'},   {"~", U'~'},   {"ｶ", U'\uFF76'}, {"ﾟ", U'\uFF9F'},
        {"遺", U'遺'}, {"伝", U'伝'}, {"子", U'子'}, {"【", U'【'}, {"］", U'］'},    {"記", U'記'},
        {"録", U'録'}, {"中", U'中'}, {"終", U'終'}, {"①", U'①'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto expected = unifontRows(c.codePoint);
        // Stops here when the file or the character is absent, so that this is not mistaken for a
        // wrong glyph.
        ASSERT_FALSE(expected.empty()) << "the font file lacks the character";
        const auto glyph = glyphOfCharacter(sjis(c.utf8));
        ASSERT_TRUE(glyph.has_value());
        EXPECT_EQ(glyphRows(*glyph), expected);
    }
}

TEST(FontShapes, NarrowShapeOfADoubleByteCharacterIsCentred) {
    // Unifont draws this character 8 pixels wide, but its Shift-JIS code has two bytes and so
    // fills a 16-pixel cell: 4 empty pixels, the shape, 4 empty pixels. The two checks that follow
    // confirm the narrow width the test depends on.
    const auto narrow = unifontRows(U'±');
    ASSERT_EQ(narrow.size(), 16u);
    ASSERT_EQ(narrow[0].size(), 8u);
    const auto glyph = glyphOfCharacter(sjis("±"));
    ASSERT_TRUE(glyph.has_value());
    ASSERT_EQ(glyph->width, 16);
    std::vector<std::string> centred;
    for (const auto& row : narrow) centred.push_back("...." + row + "....");
    EXPECT_EQ(glyphRows(*glyph), centred);
}

TEST(FontShapes, BoxDrawingRuleReachesBothEdgesOfItsWideCell) {
    // Two rules side by side must join into one unbroken line.
    for (const char* rule : {"─", "━", "―"}) {
        SCOPED_TRACE(rule);
        const auto glyph = glyphOfCharacter(sjis(rule));
        ASSERT_TRUE(glyph.has_value());
        bool unbroken = false;
        // One row with all 16 pixels set is enough, at whatever height the rule lies.
        for (const auto& row : glyphRows(*glyph)) unbroken |= row == std::string(16, '#');
        EXPECT_TRUE(unbroken);
    }
}

TEST(FontCoverage, EveryPrintableSingleByteHasANarrowGlyph) {
    std::vector<int> printable;
    for (int b = 0x20; b <= 0x7E; ++b) printable.push_back(b);
    // The half-width katakana, which are single bytes in Shift-JIS.
    for (int b = 0xA1; b <= 0xDF; ++b) printable.push_back(b);
    for (int b : printable) {
        const auto glyph = findSingleByteGlyph(static_cast<std::uint8_t>(b));
        ASSERT_TRUE(glyph.has_value()) << std::hex << b;
        EXPECT_EQ(glyph->width, 8) << std::hex << b;
    }
}

TEST(FontCoverage, TextsTheProgramShowsHaveEveryGlyph) {
    const std::vector<const char*> texts = {
        "【基準遺伝子個体】",
        "【変異遺伝子個体】",
        "［遺伝子名］ ",
        "［親遺伝子］ ",
        "［誕生世代］",
        "［生 命 値］",
        "［突然変異］ ",
        "挿入置換欠失重複欠落",
        "記録中",
        "保存",
        "終了",
        "再入力してください",
        "ファイルが見つかりません(ERR=53)",
        "ｺｰﾄﾞﾝ ｶﾞｰﾃﾞﾝ",
        "漢字ＡＢＣ１２３あいうアイウ",
    };
    for (const char* text : texts) {
        const std::string bytes = sjis(text);
        // Walks the bytes a character at a time: a lead byte takes the next byte with it, and any
        // other stands alone. Stepping by one byte throughout would take trail bytes for
        // characters.
        for (std::size_t i = 0; i < bytes.size();) {
            const bool pair = isShiftJisLeadByte(static_cast<std::uint8_t>(bytes[i]));
            const std::string character = bytes.substr(i, pair ? 2 : 1);
            const auto glyph = glyphOfCharacter(character);
            EXPECT_TRUE(glyph.has_value()) << text << " at byte " << i;
            // A missing glyph is only recorded above, so that the rest of the text is still
            // checked; its width must then not be read.
            if (glyph) {
                EXPECT_EQ(glyph->width, pair ? 16 : 8) << text << " at byte " << i;
            }
            i += character.size();
        }
    }
}

TEST(FontCoverage, CodesWithoutACharacterHaveNoGlyph) {
    struct Missing {
        const char* what;
        std::string bytes;
    };
    // NUL is built with an explicit length because the literal "\0" would give an empty string.
    const std::vector<Missing> cases = {
        {"NUL", std::string(1, '\0')},
        {"ESC", "\x1B"},
        {"DEL", "\x7F"},
        {"0x80", "\x80"},
        {"0xA0", "\xA0"},
        {"0xFD", "\xFD"},
        {"a lead byte alone", "\x88"},
        {"unassigned row", "\x85\x40"},
        {"unassigned in row 2", "\x81\xAD"},
        {"user-defined area", "\xF0\x40"},
        {"past the last IBM kanji", "\xFC\x4C"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(glyphOfCharacter(c.bytes).has_value()) << c.what;
    }
}

TEST(FontMissingGlyph, BoxIsAnOutlineWithAnEmptyInside) {
    for (int width : {8, 16}) {
        SCOPED_TRACE(width);
        const Glyph box = missingGlyph(width);
        ASSERT_EQ(box.width, width);
        // The wide box spans x 1 to 14 and the narrow one x 0 to 6, both from y 1 to 14. The last
        // column stays empty in either, so boxes side by side do not touch.
        const int left = width == 16 ? 1 : 0;
        const int right = width - 2;
        for (int y = 0; y < Glyph::height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool onOutline = (y == 1 || y == 14) ? (x >= left && x <= right)
                                       : (y > 1 && y < 14) ? (x == left || x == right)
                                                           : false;
                EXPECT_EQ(box.isSet(x, y), onOutline) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(FontMissingGlyph, FallbackLookupsGiveTheBoxOnlyForMissingCodes) {
    EXPECT_EQ(singleByteGlyphOrBox(0x1B).bits, missingGlyph(8).bits);
    EXPECT_EQ(doubleByteGlyphOrBox(0x85, 0x40).bits, missingGlyph(16).bits);
    EXPECT_EQ(singleByteGlyphOrBox('A').bits, findSingleByteGlyph('A')->bits);
    const std::string den = sjis("伝");
    EXPECT_EQ(doubleByteGlyphOrBox(den[0], den[1]).bits, findDoubleByteGlyph(den[0], den[1])->bits);
}

}  // namespace
}  // namespace codon
