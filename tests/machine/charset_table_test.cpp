// The page's table-driven code page 932 conversion must agree with iconv's on every
// byte, pair and character, and on the malformed input a user or a file can give.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "machine/charset.h"
#include "machine/charset_table.h"
#include "machine/utf8_encoding.h"

namespace codon {
namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    char buffer[4];
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        out += buffer;
    }
    return out;
}


TEST(CharsetTable, EveryByteAndPairDecodesAsIconvDoes) {
    int mismatches = 0;
    for (int lead = 0; lead < 256; ++lead) {
        const std::string alone(1, static_cast<char>(lead));
        EXPECT_EQ(charsetTable::shiftJisToUtf8(alone), shiftJisToUtf8(alone)) << hex(alone);
        for (int trail = 0; trail < 256 && mismatches < 10; ++trail) {
            // A letter after the pair shows whether a bad trail byte swallowed what follows.
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail), 'A'};
            const std::string table = charsetTable::shiftJisToUtf8(bytes);
            const std::string iconv = shiftJisToUtf8(bytes);
            if (table != iconv) {
                ++mismatches;
                ADD_FAILURE() << hex(bytes) << " table " << hex(table) << " iconv " << hex(iconv);
            }
        }
    }
}

TEST(CharsetTable, EveryCharacterEncodesAsIconvDoes) {
    int mismatches = 0;
    for (char32_t c = 0; c < 0x110000 && mismatches < 10; c = (c == 0xD7FF ? 0xE000 : c + 1)) {
        const std::string utf8 = utf8Of(c);
        const auto table = charsetTable::utf8ToShiftJis(utf8);
        const auto iconv = utf8ToShiftJis(utf8);
        if (table != iconv) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c) << " table "
                          << (table ? hex(*table) : "none") << " iconv " << (iconv ? hex(*iconv) : "none");
        }
    }
}

TEST(CharsetTable, MalformedUtf8IsRefusedLikeIconv) {
    const std::vector<std::string> cases = {
        "\xC0\x80",  // overlong NUL
        "\xE0\x80\xAF",  // overlong slash
        "\xED\xA0\x80",  // a surrogate
        "\xE3\x81",  // cut short at the end
        "\xE3\x41\x82",  // a continuation byte missing in the middle
        "\x80",  // a lone continuation byte
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xFF",
        "A\xE3\x81\x82\xC3",  // good text then a cut-short character
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(charsetTable::utf8ToShiftJis(text), utf8ToShiftJis(text)) << hex(text);
        EXPECT_FALSE(charsetTable::utf8ToShiftJis(text).has_value()) << hex(text);
    }
}

TEST(CharsetTable, RandomByteStringsDecodeAsIconvDoes) {
    // Runs of lead bytes, stray trail bytes and cut-off pairs in every mixture.
    std::mt19937 generator(20261221);
    std::uniform_int_distribution<int> length(0, 12);
    const std::string alphabet =
        "\x81\x82\x9F\xE0\xEF\xFC\x40\x7F\x80\xA0\xA4\xFD\xFF"
        "A\\~";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int run = 0; run < 20000; ++run) {
        std::string bytes;
        const int n = length(generator);
        for (int i = 0; i < n; ++i) {
            bytes += run % 2 ? alphabet[pick(generator)] : static_cast<char>(anyByte(generator));
        }
        ASSERT_EQ(charsetTable::shiftJisToUtf8(bytes), shiftJisToUtf8(bytes)) << hex(bytes);
    }
}

TEST(CharsetTable, ProgramTextsRoundTrip) {
    const std::string prompt = "  名前を入力 FN =           ";
    const auto shiftJis = charsetTable::utf8ToShiftJis(prompt);
    ASSERT_TRUE(shiftJis.has_value());
    EXPECT_EQ(*shiftJis, sjis(prompt));
    EXPECT_EQ(charsetTable::shiftJisToUtf8(*shiftJis), prompt);
    // Code page 932's own choices: the circled one of its extension row 13 and the full-width
    // tilde.
    EXPECT_EQ(charsetTable::utf8ToShiftJis("\xE2\x91\xA0"), std::optional<std::string>("\x87\x40"));
    EXPECT_EQ(charsetTable::utf8ToShiftJis("\xEF\xBD\x9E"), std::optional<std::string>("\x81\x60"));
}

}  // namespace
}  // namespace codon
