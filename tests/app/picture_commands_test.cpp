// Tests of `codon-garden render` and `codon-garden plot` as a user runs them: the files they
// write, their options, and bad inputs.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "pictures/contact_sheet.h"
#include "app/picture_options.h"
#include "app/command_arguments.h"
#include "batch/batch_test_support.h"
#include "genefile/record_log.h"

namespace codon {
namespace {

using batchtest::pngSize;
using batchtest::readBytes;
using batchtest::runProgram;
using batchtest::ScratchFolder;

// Record i, counted from 0, takes 60 + i and seed i for its DNA, 5 x i + 1 for its second value
// and 100 x i for its life value, so record 2 carries 11 and 200. Nothing here is random between
// runs, and the picture counts and sizes expected below rest on it. With 0 records the result is
// the header alone, which the tests use as an empty log.
std::string smallLog(std::size_t records) {
    std::string bytes = recordLogHeader("LINE", "GOD");
    for (std::size_t i = 0; i < records; ++i) {
        bytes += recordLine(batchtest::mixedDna(60 + i, static_cast<std::uint32_t>(i)),
                            static_cast<std::int32_t>(5 * i + 1), static_cast<float>(100 * i));
    }
    return bytes;
}

// A creature is 201 pixels square before scaling, so the sides are 201 x 2 = 402 with no option,
// 201 x 1 and 201 x 5 = 1005. The last case also covers the `--scale=5` spelling.
TEST(RenderCommand, WritesTheCreatureScaled) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "GAG.DNA", 0, "GOD", "GAG");
    const struct {
        std::vector<std::string> scale;
        int side;
    } cases[] = {{{}, 402}, {{"--scale", "1"}, 201}, {{"--scale=5"}, 1005}};
    // Each case writes the same gag.png. As the three sides differ, a picture left over from the
    // case before cannot pass for the new one.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"render", "GAG.DNA", "-o", "gag.png"};
        arguments.insert(arguments.end(), c.scale.begin(), c.scale.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(pngSize(readBytes(folder / "gag.png")), std::make_pair(c.side, c.side));
    }
}

// Here the side is given outright in pixels, and the file must have exactly that side, whether
// smaller than the 201 pixel creature (16, 48) or larger (256).
TEST(RenderCommand, WritesAnIconWithTransparency) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "GAG.DNA", 0, "GOD", "GAG");
    for (const char* side : {"16", "48", "256"}) {
        const auto run = runProgram(folder.path(), {"render", "GAG.DNA", "--icon", side, "-o", "icon.png"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::string png = readBytes(folder / "icon.png");
        EXPECT_EQ(pngSize(png), std::make_pair(std::stoi(side), std::stoi(side)));
        // The header's colour type: 6 is RGB with an alpha channel.
        ASSERT_GT(png.size(), 25u);
        // PNG's fixed layout gives the index: 8 bytes of signature, 8 of the first chunk's length
        // and type, 4 each of width and height, and 1 of bit depth fill bytes 0 to 24. The size
        // check before it keeps the index inside the string.
        EXPECT_EQ(png[25], 6) << "icon of " << side;
    }
}

// The frames of a GIF and the sum of their delays, in hundredths of a second.
std::pair<int, int> gifFramesAndLength(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // A file that cannot be opened or decoded gives -1 for both numbers, which matches no expected
    // pair, so the caller's comparison fails without a separate error path.
    if (!gif) return {-1, -1};
    // The image count and the saved extension blocks read below are filled in by this call;
    // opening the file reads only its header.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return {-1, -1};
    }
    int length = 0;
    for (int n = 0; n < gif->ImageCount; ++n) {
        GraphicsControlBlock control{};
        // The delay is kept in a graphics control block ahead of each image. An image without one
        // adds nothing to the length but still counts as a frame.
        if (DGifSavedExtensionToGCB(gif, n, &control) == GIF_OK) length += control.DelayTime;
    }
    // Copied out before the close, which frees the structure.
    const int frames = gif->ImageCount;
    DGifCloseFile(gif, &error);
    return {frames, length};
}

// Runs the program in folder with a terminal for all three standard streams, and gives its exit
// status and what it wrote there; -1 when it did not end within 60 seconds (it is then killed).
std::pair<int, std::string> runOnATerminal(const std::filesystem::path& folder,
                                           const std::vector<std::string>& arguments) {
    // The parent keeps this one descriptor. The child gets the other end as its standard input,
    // output and error, so all it prints arrives here as a single stream in the order written.
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return {-1, "forkpty failed"};
    if (child == 0) {
        // The child leaves by _exit, not exit or return, so that this copy of the test process
        // neither runs the parent's exit handlers nor flushes its buffered output a second time.
        // 127 is the shell's customary status for a command that could not be run.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CODON_BINARY));
        // execv wants pointers to non-const characters but does not change them. They point into
        // `arguments`, which outlives the call.
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(CODON_BINARY, argv.data());
        ::_exit(127);
    }
    std::string written;
    // One deadline for the whole run, on a clock that changes of the system time do not move. The
    // time left is worked out anew on each pass, so a program that keeps printing does not extend
    // its limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{terminal, POLLIN, 0};
        // The time left is tested before the poll because poll takes a negative timeout to mean
        // waiting without end. On giving up, the child is killed and then reaped, so no process
        // outlives the test.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(terminal);
            return {-1, written + "\n(no end within 60 seconds)"};
        }
        char buffer[4096];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        // The terminal's last writer gone, Linux answers EIO.
        if (got <= 0) break;
        // The buffer has no terminating zero, so the count read sets how much is appended. A
        // message may arrive split over several reads, and the callers search only the joined
        // text.
        written.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and is given as -1 too, so a crash cannot look
    // like success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, written};
}

TEST(RenderCommand, AFilmSpreadsTenSecondsOfFramesOverTheLogUnlessTold) {
    ScratchFolder folder;
    // 300 records, the life value rising at each.
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(300));
    // At 12 frames a second a frame lasts 83 ms and the last 1 s. By default 120 frames, each
    // after the first a rise held 42 ms more (the 5 s of holds shared by 119 rises): 83 + 118 x
    // 125 + 1000 ms.
    const struct {
        std::vector<std::string> options;
        // The totals hold only if rounding to GIF's hundredths does not pile up from frame to
        // frame. With `--every 1`, 83 ms rounded alone is 8 hundredths, and 299 x 8 + 100 would
        // make 2492 where 2582 is expected.
        int frames, hundredths;
    } cases[] = {
        {{}, 120, 1583},
        {{"--every", "1"}, 300, 2582},  // 299 x 83 + 1000 ms
        {{"--frames", "7"}, 7, 150},  // 6 x 83 + 1000 ms
        {{"--fps", "2"}, 20, 1523},  // 500 ms a frame, 19 rises held 263 ms more: 500 + 18 x 763 + 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"render", "--animate", "KIROKU.DAT", "-o", "film.gif"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        // Frame count and length are compared as one pair, so a film with the right length but
        // frames missing or doubled fails as well.
        EXPECT_EQ(gifFramesAndLength(folder / "film.gif"), std::make_pair(c.frames, c.hundredths));
    }
}

// Counterpart of the film test above, where standard error is no terminal and must stay empty. The
// same 300 records give the same 120 frames, and here the progress line must appear.
TEST(RenderCommand, AFilmOnATerminalSaysFromItsFirstFrameHowManyItWillHave) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(300));
    const auto [status, shown] = runOnATerminal(folder.path(),
                                                {"render", "--animate", "KIROKU.DAT", "-o", "film.gif"});
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find("codon-garden render: frame 1 of 120 (0%)"), std::string::npos) << shown;
    // The carriage return directly before the text shows that the closing line is written over the
    // progress line. Had a line feed ended the progress line first, it would stand between the
    // two.
    EXPECT_NE(shown.find("\rcodon-garden render: 120 frames of 300 individuals"), std::string::npos)
        << shown;
}

TEST(RenderCommand, WritesASheetOfTheLog) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(9));
    // A sheet is 12 + 260 x columns pixels wide at scale 1 (tiles of 248, the widest caption,
    // 12 apart, a margin of 12 each side) and 58 + 249 x rows high (a title of 46, margins of
    // 12, tiles of 201 + 2 + two caption lines of 16 with 2 between, 12 apart); at scale 2 a tile
    // is 402 wide and 438 high.
    const struct {
        // Where no columns are asked for, the expected counts in this test and the next two agree
        // with the square root of the number of pictures, rounded to the nearest: 3 pictures in 2
        // columns, 9 in 3, 64 in 8, 430 in 21.
        std::vector<std::string> options;
        // A tile is as wide as the wider of picture and caption: at scale 1 the caption's 248
        // beats the picture's 201, at scale 2 the picture's 402 wins. That is why the width per
        // column goes from 260 to 414.
        int width, height;
    } cases[] = {
        {{}, 792, 805},  // 9 in 3 columns, 3 rows
        {{"--columns", "2", "--scale", "2"}, 840, 2308},  // 24 + 2 x 402 + 12; 58 + 5 x 450
        {{"--every", "4"}, 532, 556},  // 1, 5 and the last, 9: 2 columns, 2 rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"render", "--sheet", "KIROKU.DAT", "-o", "sheet.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(pngSize(readBytes(folder / "sheet.png")), std::make_pair(c.width, c.height));
    }
}

TEST(RenderCommand, ASheetWithoutEveryHoldsAtMost64PicturesAndSaysWhich) {
    ScratchFolder folder;
    // A step of 6 would give 74 pictures (0, 6, ..., 438), over the 64 allowed, so 7 is the
    // smallest step that fits.
    const std::size_t records = 439;
    batchtest::writeBytes(folder / "LONG.DAT", smallLog(records));
    const auto run = runProgram(folder.path(), {"render", "--sheet", "LONG.DAT", "-o", "s.png"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Thinning by default leaves standard error empty. The next test expects a note there, because
    // a step the user asked for was not kept.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(stepForPictures(records, defaultSheetPictures), 7u);
    // 0, 7, ..., 434 and the last, 438: 64 pictures in 8 columns and 8 rows.
    EXPECT_EQ(pngSize(readBytes(folder / "s.png")), std::make_pair(12 + 260 * 8, 58 + 249 * 8));
}

TEST(RenderCommand, ALogTooLongForOneSheetIsThinnedWithANote) {
    ScratchFolder folder;
    const std::size_t records = 3000;
    batchtest::writeBytes(folder / "LONG.DAT", smallLog(records));
    const auto run = runProgram(folder.path(),
                                {"render", "--sheet", "LONG.DAT", "-o", "s.png", "--every", "1"});
    // A step that makes the sheet too large is raised, not refused, so the run still succeeds.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Every 6th would be 501 pictures in 22 columns and 23 rows: 5,732 x 5,785, over 32 million
    // pixels. Every 7th is 430 (0, 7, ..., 2996 and the last) in 21 columns and 21 rows.
    EXPECT_NE(run.err.find("drawing one in every 7 and the last"), std::string::npos) << run.err;
    // 5,472 x 5,287 is about 28.9 million pixels, back under the limit of 32 million.
    EXPECT_EQ(pngSize(readBytes(folder / "s.png")), std::make_pair(12 + 260 * 21, 58 + 249 * 21));
}

TEST(PlotCommand, WritesSvgOrPngByTheExtension) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(20));
    auto run = runProgram(folder.path(), {"plot", "KIROKU.DAT", "-o", "lineage.svg"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string svg = readBytes(folder / "lineage.svg");
    // The labels are looked for as plain text, so they must stand in the SVG as whole strings, not
    // as drawn outlines or split between elements.
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("life value"), std::string::npos);
    EXPECT_NE(svg.find("DNA length"), std::string::npos);
    EXPECT_NE(svg.find("birth generation"), std::string::npos);

    // Covers two more things at once: the long name of the output option and an extension in
    // capitals.
    run = runProgram(folder.path(), {"plot", "KIROKU.DAT", "--output", "lineage.PNG"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(pngSize(readBytes(folder / "lineage.PNG")), std::make_pair(960, 640));
}

TEST(PictureCommands, BadLogsEndWithAMessageNamingTheLine) {
    ScratchFolder folder;
    std::string broken = smallLog(3);
    // Three good records come first and the message counts from 1, hence "record 4" in the cases
    // below.
    broken += " 99 , 1 , 7 ,\"ACG\"\r\n";  // the length says 7 letters
    // A well-formed record after the bad one puts the damage in the middle of the log, so reading
    // has to stop there and not merely at a spoilt end.
    broken += " 100 , 1 , 3 ,\"ACG\"\r\n";
    batchtest::writeBytes(folder / "BROKEN.DAT", broken);
    batchtest::writeBytes(folder / "EMPTY.DAT", smallLog(0));
    // BROKEN.DAT is plotted twice because each row checks one piece of the message; the byte
    // position between the two pieces is left open. The rows for missing files check the whole
    // line, from the command's name to the line end.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"plot", "BROKEN.DAT", "-o", "p.svg"}, "BROKEN.DAT: record 4 at byte"},
        {{"plot", "BROKEN.DAT", "-o", "p.svg"}, ": the length 7 does not match"},
        {{"render", "--sheet", "BROKEN.DAT", "-o", "s.png"}, "BROKEN.DAT: record 4 at byte"},
        {{"plot", "EMPTY.DAT", "-o", "p.svg"}, "EMPTY.DAT: the log holds no records"},
        {{"render", "--sheet", "EMPTY.DAT", "-o", "s.png"}, "EMPTY.DAT: the log holds no records"},
        {{"plot", "MISSING.DAT", "-o", "p.svg"}, "codon-garden plot: MISSING.DAT: no such file (ERR=53)\n"},
        {{"render", "MISSING.DNA", "-o", "c.png"},
         "codon-garden render: MISSING.DNA: no such file (ERR=53)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        // Status 1 stands for input or output that failed, against 2 for a malformed command line,
        // as tested further down.
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // All cases share one folder, so a single look at the end shows that no refused log left a
    // plot or sheet behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "p.svg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "s.png"));
}

TEST(PictureCommands, UnwritableOutputEndsWithStatusOne) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(2));
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", "GAG");
    // The folder "none" is never made, so opening the output fails whatever rights the tests run
    // with. The rows cover both plot formats, a creature and a sheet.
    const std::vector<std::vector<std::string>> cases = {
        {"plot", "KIROKU.DAT", "-o", "none/p.svg"},
        {"plot", "KIROKU.DAT", "-o", "none/p.png"},
        {"render", "G.DNA", "-o", "none/g.png"},
        {"render", "--sheet", "KIROKU.DAT", "-o", "none/s.png"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("none/"), std::string::npos) << run.err;
    }
}

TEST(PictureCommands, MalformedOptionsGiveUsageAndStatusTwo) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", "GAG");
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(2));
    // The rows fall into four kinds: a missing input, output or value; a number out of range or no
    // number; options that do not belong to the form used or exclude each other, such as `--icon`
    // with `--scale`; and a plot output whose extension names no format.
    const struct {
        std::vector<std::string> arguments;
        std::string usage;
    } cases[] = {
        {{"render"}, "Usage: codon-garden render"},
        {{"render", "G.DNA"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--scale", "0"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--scale", "17"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--columns", "3"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "H.DNA", "-o", "g.png"}, "Usage: codon-garden render"},
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--scale", "9"}, "Usage: codon-garden render"},
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--every", "0"}, "Usage: codon-garden render"},
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--columns", "x"},
         "Usage: codon-garden render"},
        {{"render", "G.DNA", "--sheet", "KIROKU.DAT", "-o", "s.png"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--icon", "15"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--icon", "1025"}, "Usage: codon-garden render"},
        {{"render", "G.DNA", "-o", "g.png", "--icon", "48", "--scale", "2"}, "Usage: codon-garden render"},
        {{"render", "--explain", "G.DNA", "-o", "g.png", "--icon", "48"}, "Usage: codon-garden render"},
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--icon=48"}, "Usage: codon-garden render"},
        {{"plot"}, "Usage: codon-garden plot"},
        {{"plot", "KIROKU.DAT"}, "Usage: codon-garden plot"},
        {{"plot", "KIROKU.DAT", "-o", "p.txt"}, "Usage: codon-garden plot"},
        {{"plot", "KIROKU.DAT", "-o", "p"}, "Usage: codon-garden plot"},
        {{"plot", "KIROKU.DAT", "-o", "p.svg", "--scale", "2"}, "Usage: codon-garden plot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        // Usage after a mistake goes to standard error. When asked for with `--help`, as below, it
        // goes to standard output with status 0.
        EXPECT_NE(run.err.find(c.usage), std::string::npos) << run.err;
    }
    for (const char* command : {"render", "plot"}) {
        const auto help = runProgram(folder.path(), {command, "--help"});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_NE(help.out.find(std::string("Usage: codon-garden ") + command), std::string::npos);
    }
}

// Calls the parsers directly, so it can check defaults and fields that the runs above show only
// through the finished pictures. No file is opened, and the names need not exist.
TEST(PictureOptions, ReadsTheFormsOfRenderAndPlot) {
    RenderOptions render = parseRenderOptions({"G.DNA", "-o", "g.png"});
    EXPECT_FALSE(render.sheet);
    EXPECT_EQ(render.input, "G.DNA");
    EXPECT_EQ(render.output, "g.png");
    EXPECT_EQ(render.scale, 2);
    // The result replaces the whole earlier object, so nothing carries over from the first parse.
    // `--sheet` brings the input with it, and the options work in either spelling and ahead of the
    // input.
    render = parseRenderOptions({"--output=x.png", "--sheet=K.DAT", "--every", "3"});
    EXPECT_TRUE(render.sheet);
    EXPECT_EQ(render.input, "K.DAT");
    EXPECT_EQ(render.output, "x.png");
    // The default scale depends on the form: 1 for a sheet, 2 for a single creature.
    EXPECT_EQ(render.scale, 1);
    EXPECT_EQ(render.every, 3);
    // Left unset rather than given a number, so that the layout can still be chosen from the
    // number of pictures.
    EXPECT_FALSE(render.columns.has_value());

    // What follows the last dot decides, in either case: "b.c.SVG" is an SVG.
    EXPECT_EQ(parsePlotOptions({"K.DAT", "-o", "a/b.c.SVG"}).format, PlotFormat::svg);
    EXPECT_EQ(parsePlotOptions({"-o", "p.png", "K.DAT"}).format, PlotFormat::png);
    // The only dot belongs to the folder's name, so the file "plot" has no extension and the
    // format is unknown.
    EXPECT_THROW(parsePlotOptions({"K.DAT", "-o", "dir.svg/plot"}), UsageError);
}

}  // namespace
}  // namespace codon
