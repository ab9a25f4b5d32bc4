// Build-time font maker: turns GNU Unifont's Japanese .hex glyphs into the C++ tables of the
// built-in Shift-JIS screen font (usage: make_font UNIFONT_JP.hex OUT.cpp).
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns a text font keyed by Unicode into tables keyed by code page 932 bytes. run reads the
// glyphs into a map, walks the possible one- and two-byte codes, decodes each to a code point and
// looks up its glyph; codes without a usable glyph are left out or marked absent. The double-byte
// codes and glyphs are collected in step, so one index serves both tables. The source text is
// built in memory and written last. Failures are thrown up to main, which reports them, removes
// the output file and returns 1.
struct HexGlyph {
    int width = 0;  // 8 or 16
    std::vector<std::uint8_t> bits;  // 16 rows of width / 8 bytes
};

// Gives -1 for anything that is not a hex digit, so callers test the result before computing with
// it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lines "XXXX:hex"; a malformed line stops the build rather than leaving a hole in the font.
std::map<char32_t, HexGlyph> readHexFile(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot open ") + path);
    std::map<char32_t, HexGlyph> glyphs;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Files with CR LF line ends are read as well.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto colon = line.find(':');
        // Only builds the exception, with path and line number; each caller throws it.
        const auto fail = [&] {
            return std::runtime_error(std::string(path) + ":" + std::to_string(lineNumber) +
                                      ": not a glyph line");
        };
        // One to six digits, enough for the highest code point, 10FFFF, and never too much for a
        // char32_t.
        if (colon == std::string::npos || colon == 0 || colon > 6) throw fail();
        char32_t codePoint = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            const int d = hexDigit(line[i]);
            if (d < 0) throw fail();
            codePoint = codePoint * 16 + static_cast<char32_t>(d);
        }
        const std::string digits = line.substr(colon + 1);
        // Sixteen rows of one byte make 32 digits, of two bytes 64. Both lengths are even, so the
        // pairwise read below stays within the string.
        if (digits.size() != 32 && digits.size() != 64) throw fail();
        HexGlyph glyph;
        glyph.width = digits.size() == 32 ? 8 : 16;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int hi = hexDigit(digits[i]);
            const int lo = hexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0) throw fail();
            glyph.bits.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        // A code point listed twice keeps the later glyph.
        glyphs[codePoint] = std::move(glyph);
    }
    return glyphs;
}

// Code page 932 to Unicode through the C library's converter.
class Cp932Decoder {
public:
    // Naming the byte order keeps a byte order mark out of the output, which decode counts on when
    // it checks the length. If the constructor throws, the destructor does not run, so iconv_close
    // never gets the failed handle.
    Cp932Decoder() : cd_(iconv_open("UTF-32LE", "CP932")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert from CP932");
    }
    ~Cp932Decoder() { iconv_close(cd_); }
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // The one code point the bytes stand for, or nothing when they are not a whole character.
    std::optional<char32_t> decode(const std::string& bytes) {
        // Puts the converter back in its initial state, so an earlier failed decode cannot affect
        // this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string input = bytes;
        // Room for four code points, so a longer result is caught by the length check below.
        char out[16];
        char* inPtr = input.data();
        std::size_t inLeft = input.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // A lead byte on its own is an incomplete sequence and fails here, which is how the
        // single-byte pass passes over it.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        if (inLeft != 0 || sizeof out - outLeft != 4) return std::nullopt;
        const auto* u = reinterpret_cast<const unsigned char*>(out);
        // Assembled byte by byte, so the result does not depend on the machine's byte order: 41 00
        // 00 00 gives 0x41.
        return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
    }

private:
    iconv_t cd_;
};

bool isPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// Lines meant to join their neighbours: box drawing and the horizontal dashes.
bool joinsNeighbours(char32_t c) { return (c >= 0x2500 && c <= 0x257F) || (c >= 0x2010 && c <= 0x2015); }

// A glyph in a 16-wide cell: a narrow glyph is centred, and the strokes of a joining glyph that
// reach its side edges are carried on to the wide cell's edges, so that rules stay unbroken.
std::vector<std::uint8_t> toWideCell(const HexGlyph& glyph, char32_t codePoint) {
    // Already two bytes a row, the layout the loop below produces.
    if (glyph.width == 16) return glyph.bits;
    std::vector<std::uint8_t> wide;
    for (std::uint8_t row : glyph.bits) {
        // Four blank columns on each side: row 0x18 becomes 0x0180.
        unsigned shifted = static_cast<unsigned>(row) << 4;
        if (joinsNeighbours(codePoint)) {
            // Bit 7 is the leftmost pixel and bit 0 the rightmost. A full rule, 0xFF, shifts to
            // 0x0FF0 and is filled out to 0xFFFF, while a stroke touching one edge grows on that
            // side only.
            if (row & 0x80) shifted |= 0xF000;
            if (row & 0x01) shifted |= 0x000F;
        }
        // The left half of the row goes first, so 16 rows give the 32 bytes of a doubleByteGlyphs
        // entry.
        wide.push_back(static_cast<std::uint8_t>(shifted >> 8));
        wide.push_back(static_cast<std::uint8_t>(shifted & 0xFF));
    }
    return wide;
}

void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
    static const char* const hex = "0123456789ABCDEF";
    out << '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Commas go between the bytes only: two bytes come out as {0x01,0x80}.
        if (i) out << ',';
        out << "0x" << hex[bytes[i] >> 4] << hex[bytes[i] & 15];
    }
    out << '}';
}

int run(const char* hexPath, const char* outPath) {
    const auto glyphs = readHexFile(hexPath);
    Cp932Decoder decoder;

    // Presence is kept apart from the bitmap, because a space is all zeros just like an entry that
    // was never filled.
    std::vector<bool> singlePresent(256, false);
    std::vector<std::vector<std::uint8_t>> singleGlyphs(256, std::vector<std::uint8_t>(16, 0));
    const auto addSingle = [&](int byte) {
        const auto codePoint = decoder.decode(std::string(1, static_cast<char>(byte)));
        if (!codePoint) return;
        const auto found = glyphs.find(*codePoint);
        // A wide glyph cannot stand in a half-width cell; the box is shown instead.
        if (found == glyphs.end() || found->second.width != 8) return;
        singlePresent[byte] = true;
        singleGlyphs[byte] = found->second.bits;
    };
    // Printable ASCII, then the half-width katakana block; the other bytes stay marked absent.
    for (int b = 0x20; b <= 0x7E; ++b) addSingle(b);
    for (int b = 0xA1; b <= 0xDF; ++b) addSingle(b);

    std::vector<std::uint16_t> doubleCodes;
    std::vector<std::vector<std::uint8_t>> doubleGlyphs;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // 0xA0 to 0xDF are not lead bytes; most of them are the single-byte characters handled
        // above.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is never a trail byte in Shift-JIS.
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const auto codePoint = decoder.decode(bytes);
            // The user-defined area has no agreed shapes: better a box than a guess.
            if (!codePoint || isPrivateUse(*codePoint)) continue;
            const auto found = glyphs.find(*codePoint);
            if (found == glyphs.end()) continue;
            // Lead 0x88 and trail 0x9F give 0x889F. Both loops count upwards, so the codes come
            // out in ascending order without a sort.
            doubleCodes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
            doubleGlyphs.push_back(toWideCell(found->second, *codePoint));
        }
    }
    // Also keeps the generated arrays from being empty, which C++ does not allow for an array of
    // unknown bound.
    if (doubleCodes.empty()) throw std::runtime_error("no double-byte glyph found in the font file");

    std::ostringstream out;
    out << "// The built-in screen font, generated by make_font from GNU Unifont; not to be edited.\n"
           "#include \"display/font_data.h\"\n\n"
           "namespace codon::fontdata {\n\n"
           "const std::uint8_t singleBytePresent[256] = {";
    for (int b = 0; b < 256; ++b) out << (b ? "," : "") << (singlePresent[b] ? 1 : 0);
    out << "};\n\nconst std::uint8_t singleByteGlyphs[256][16] = {\n";
    for (int b = 0; b < 256; ++b) {
        writeBytes(out, singleGlyphs[b]);
        out << ",\n";
    }
    out << "};\n\nconst std::size_t doubleByteCount = " << doubleCodes.size() << ";\n\n"
        << "const std::uint16_t doubleByteCodes[] = {\n";
    for (std::size_t i = 0; i < doubleCodes.size(); ++i) {
        // Codes are written in decimal, sixteen to a line; the comma after the last one is valid
        // in an initialiser.
        out << doubleCodes[i] << (i % 16 == 15 ? ",\n" : ",");
    }
    out << "};\n\nconst std::uint8_t doubleByteGlyphs[][32] = {\n";
    for (const auto& glyph : doubleGlyphs) {
        writeBytes(out, glyph);
        out << ",\n";
    }
    out << "};\n\n}  // namespace codon::fontdata\n";

    std::ofstream file(outPath, std::ios::binary);
    file << out.str();
    // Closed before the test, because buffered output may only fail when it is flushed, and close
    // records that in the stream's state.
    file.close();
    if (!file) throw std::runtime_error(std::string("cannot write ") + outPath);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font UNIFONT_JP.hex OUT.cpp\n");
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_font: %s\n", error.what());
        // Removed after any failure, even one before writing began, so that neither a partial file
        // nor an earlier run's output is taken for this run's result.
        std::remove(argv[2]);
        return 1;
    }
}
