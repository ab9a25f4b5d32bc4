// The captions found on a screen: each label's meaning where it stands, the kind of mutation
// shown, a failure message's meaning, nothing for what the screen does not show; and the panel
// figures read back from where the status panels print them.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontends/shared/screen_captions.h"
#include "frontends/shared/screen_figures.h"
#include "machine/charset.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

void put(TextScreen& screen, int row, int column, std::string_view utf8) {
    screen.locateText(row, column);
    screen.printText(sjis(utf8), false);
}

std::string captionAt(const std::vector<PlacedCaption>& captions, int row, int column) {
    const auto found = std::find_if(captions.begin(), captions.end(), [&](const PlacedCaption& c) {
        return c.row == row && c.column == column;
    });
    return found == captions.end() ? "" : found->english;
}

TEST(ScreenCaptions, LabelsKindsAndFailuresShownGetTheirMeaning) {
    TextScreen screen;
    EXPECT_TRUE(captionsFor(screen).empty());
    put(screen, 4, 6, "【基準遺伝子個体】");
    put(screen, 13, 58, "［生 命 値］");
    put(screen, 7, 58, "［突然変異］ ");
    put(screen, 25, 27, "ファイルが見つかりません(ERR=53)");
    auto captions = captionsFor(screen);
    EXPECT_EQ(captionAt(captions, 5, 6), "reference individual");
    EXPECT_EQ(captionAt(captions, 14, 58), "life value");
    EXPECT_EQ(captionAt(captions, 8, 58), "mutation");
    EXPECT_EQ(captionAt(captions, 23, 27), "failure: file not found");
    EXPECT_EQ(captionAt(captions, 2, 72), "") << "not recording";
    // The kind printed after the label replaces the label's caption.
    put(screen, 7, 71, "重複");
    EXPECT_EQ(captionAt(captionsFor(screen), 8, 58), "mutation: duplication");
    // A label elsewhere than the layout puts it is no label.
    TextScreen moved;
    put(moved, 5, 6, "【基準遺伝子個体】");
    EXPECT_TRUE(captionsFor(moved).empty());
}

TEST(ScreenCaptions, NoneCoversTheCreaturesViewportOrLeavesTheScreen) {
    for (const ScreenCaption& caption : screenCaptions()) {
        SCOPED_TRACE(std::string(caption.english));
        const int last = caption.captionColumn + static_cast<int>(caption.english.size()) - 1;
        EXPECT_LE(last, TextScreen::columnCount);
        const bool besideViewport = last < 28 || caption.captionColumn > 53;
        EXPECT_TRUE(besideViewport || caption.captionRow > 15 || caption.captionRow < 2);
    }
}

TEST(ScreenFigures, ReadBackWhereTheStatusPanelsPrint) {
    TextScreen screen;
    EXPECT_FALSE(readScreenFigures(screen).reference.generation);
    put(screen, 11, 18, " 79 ");
    put(screen, 13, 18, " 4096 ");
    put(screen, 11, 70, "-5 ");
    put(screen, 13, 70, " 0 ");
    const ScreenFigures figures = readScreenFigures(screen);
    EXPECT_EQ(figures.reference.generation, 79);
    EXPECT_EQ(figures.reference.lifeValue, 4096.0f);
    EXPECT_EQ(figures.mutant.generation, -5);
    EXPECT_EQ(figures.mutant.lifeValue, 0.0f);
}

}  // namespace
}  // namespace codon
