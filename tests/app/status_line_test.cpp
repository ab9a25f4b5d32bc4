// The progress line as a terminal receives it: drawn over itself, cut short of the terminal's
// width, and without escape sequences for a terminal that takes none (TERM=dumb).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/status_line.h"

namespace codon {
namespace {

// What the line wrote, read back from a temporary file.
std::string written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
}

TEST(StatusLine, RedrawsClipsAndClearsForEachKindOfTerminal) {
    const struct {
        const char* what;
        TerminalKind terminal;
        const char* bytes;
    } cases[] = {
        {"escapes, width unknown", {true, 0}, "\rabcdef\x1b[K\rab\x1b[K\r\x1b[K"},
        {"escapes, 5 columns", {true, 5}, "\rabcd\x1b[K\rab\x1b[K\r\x1b[K"},
        {"dumb: blanks over the longer line", {false, 0}, "\rabcdef\rab    \r  \r"},
        {"dumb, 5 columns", {false, 5}, "\rabcd\rab  \r  \r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
        ASSERT_NE(file, nullptr);
        StatusLine line(file.get(), c.terminal);
        line.show("abcdef");
        line.show("ab");
        line.clear();
        line.clear();  // nothing left to clear
        EXPECT_EQ(written(file.get()), c.bytes);
    }
}

TEST(StatusLine, KeptLineEndsAndNothingDrawnWritesNothing) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    ASSERT_NE(file, nullptr);
    StatusLine line(file.get(), {false, 0});
    line.keep();
    line.clear();
    EXPECT_EQ(written(file.get()), "");
    line.show("done");
    line.keep();
    line.show("x");
    EXPECT_EQ(written(file.get()), "\rdone\n\rx");
}

TEST(StatusLine, OnlyAKnownTerminalTakesEscapes) {
    EXPECT_TRUE(terminalTakesEscapes("xterm-256color"));
    EXPECT_TRUE(terminalTakesEscapes("linux"));
    EXPECT_FALSE(terminalTakesEscapes("dumb"));
    EXPECT_FALSE(terminalTakesEscapes(""));
    EXPECT_FALSE(terminalTakesEscapes(nullptr));
}

}  // namespace
}  // namespace codon
