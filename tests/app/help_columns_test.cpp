// Help text fitted to a width: lines that fit are kept as written, prose paragraphs and the
// entries of a table are filled again, and nothing is lost or reordered.
#include <gtest/gtest.h>

#include <string>

#include "app/help_columns.h"

namespace codon {
namespace {

TEST(HelpColumns, FillsWhatIsTooWideAndKeepsWhatFits) {
    const struct {
        const char* text;
        std::size_t width;
        const char* fitted;
    } cases[] = {
        // Lines that fit stay as they are, short ones of a paragraph too.
        {"one two\nthree\n", 10, "one two\nthree\n"},
        {"  a    b\n\n", 10, "  a    b\n\n"},
        // A paragraph with a line too wide is filled again as one.
        {"one two three four\nfive\n", 10, "one two\nthree four\nfive\n"},
        // Paragraphs stay apart at a blank line and at an indented line.
        {"aaa bbb ccc\n\nddd\n  eee\n", 8, "aaa bbb\nccc\n\nddd\n  eee\n"},
        // A table entry is filled under its second column, its continuation lines with it.
        {"  F1    show the panel\n        of terms\n  F2    x\n", 16,
         "  F1    show the\n        panel of\n        terms\n  F2    x\n"},
        // An indented line without a second column keeps its own indent.
        {"  codon-garden x y z\n", 14, "  codon-garden\n  x y z\n"},
        // A double blank inside a line is kept; a word longer than the width stands alone.
        {"a  b cccccccccccc d\n", 6, "a  b\ncccccccccccc\nd\n"},
        // A text without a final line end gets none.
        {"one two three", 8, "one two\nthree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fitToColumns(c.text, c.width), c.fitted);
    }
}

}  // namespace
}  // namespace codon
