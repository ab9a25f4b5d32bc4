// The screen frame (banner, panel labels, names, viewport frame and page underlines) and the two
// status panels that show a generation and a life value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace codon {

class TextScreen;
class GraphicsPlane;

// Panel sides: the reference on the left, the mutant on the right.
inline constexpr int referenceSide = 0;
inline constexpr int mutantSide = 1;

// The reverse-video title bar of row 1: exactly 80 bytes of Shift-JIS.
const std::string& titleBanner();
// The closing line before the blinking END: exactly 52 bytes, so END falls on columns 53-55.
const std::string& quitBanner();

// The Shift-JIS panel labels, each placed at its row and column by the frame.
namespace label {
const std::string& referenceHeading();  // 【基準遺伝子個体】
const std::string& mutantHeading();  // 【変異遺伝子個体】
const std::string& geneName();  // ［遺伝子名］ and a blank
const std::string& parentName();  // ［親遺伝子］ and a blank
const std::string& mutation();  // ［突然変異］ and a blank
const std::string& birthGeneration();  // ［誕生世代］
const std::string& lifeValue();  // ［生 命 値］
}  // namespace label

// Draws the static layout once, before the evolution starts: world window, viewport frame on
// both pages, the underline of each page's panel, banner and labels with the two names. Leaves
// page 0 active and visible and text colour 7.
void drawScreenFrame(TextScreen& screen, GraphicsPlane& plane, std::string_view parentName,
                     std::string_view geneName);

// The printed form of a life value, numberPrintText's, made quickly for whole values.
std::string lifeValueText(float lifeValue);

// Prints a generation at row 11 and a life value at row 13 of one panel's value column, the
// value followed by blanks that wipe the tail of a longer one printed there before.
inline constexpr std::size_t blanksAfterLifeValue = 11;
void showStatus(TextScreen& screen, int side, std::int32_t generation, float lifeValue,
                std::size_t trailingBlanks = blanksAfterLifeValue);

// Blanks the generation printed in one panel when `generation` would print narrower over it:
// without branches a generation only grows, so showStatus prints each over the one before and
// leaves nothing of it. Nothing changes when the new number covers the old.
void blankGenerationIfNarrower(TextScreen& screen, int side, std::int32_t generation);

// Reprints the names of both panels after the reference has been renamed; what is left of the
// longer former names is blanked.
void showNames(TextScreen& screen, std::string_view geneName, std::string_view parentName,
               std::string_view formerGeneName, std::string_view formerParentName);

}  // namespace codon
