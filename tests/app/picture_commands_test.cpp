// Tests of `codon-garden render` and `codon-garden plot` as a user runs them: the files they
// write, their options, and bad inputs.
#include <gtest/gtest.h>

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

std::string smallLog(std::size_t records) {
    std::string bytes = recordLogHeader("LINE", "GOD");
    for (std::size_t i = 0; i < records; ++i) {
        bytes += recordLine(batchtest::mixedDna(60 + i, static_cast<std::uint32_t>(i)),
                            static_cast<std::int32_t>(5 * i + 1), static_cast<float>(100 * i));
    }
    return bytes;
}

TEST(RenderCommand, WritesTheCreatureScaled) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "GAG.DNA", 0, "GOD", "GAG");
    const struct {
        std::vector<std::string> scale;
        int side;
    } cases[] = {{{}, 402}, {{"--scale", "1"}, 201}, {{"--scale=5"}, 1005}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"render", "GAG.DNA", "-o", "gag.png"};
        arguments.insert(arguments.end(), c.scale.begin(), c.scale.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(pngSize(readBytes(folder / "gag.png")), std::make_pair(c.side, c.side));
    }
}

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
        EXPECT_EQ(png[25], 6) << "icon of " << side;
    }
}

TEST(RenderCommand, WritesASheetOfTheLog) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(9));
    const struct {
        std::vector<std::string> options;
        std::size_t pictures;
        SheetShape shape;
    } cases[] = {
        {{}, 9, {1, 0}},
        {{"--columns", "2", "--scale", "2"}, 9, {2, 2}},
        {{"--every", "4"}, 3, {1, 0}},  // 1, 5 and the last, 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"render", "--sheet", "KIROKU.DAT", "-o", "sheet.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto run = runProgram(folder.path(), arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const SheetSize size = sheetSize(c.pictures, c.shape);
        EXPECT_EQ(pngSize(readBytes(folder / "sheet.png")), std::make_pair(size.width, size.height));
    }
}

TEST(RenderCommand, ASheetWithoutEveryHoldsAtMost64PicturesAndSaysWhich) {
    ScratchFolder folder;
    const std::size_t records = 439;
    batchtest::writeBytes(folder / "LONG.DAT", smallLog(records));
    const auto run = runProgram(folder.path(), {"render", "--sheet", "LONG.DAT", "-o", "s.png"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::size_t step = stepForPictures(records, defaultSheetPictures);
    EXPECT_EQ(step, 7u);  // 0, 7, ..., 434 and the last: 64 pictures
    const SheetSize size = sheetSize(chooseSheetEntries(records, step).size(), {1, 0});
    EXPECT_EQ(pngSize(readBytes(folder / "s.png")), std::make_pair(size.width, size.height));
}

TEST(RenderCommand, ALogTooLongForOneSheetIsThinnedWithANote) {
    ScratchFolder folder;
    const std::size_t records = 3000;
    batchtest::writeBytes(folder / "LONG.DAT", smallLog(records));
    const auto run =
        runProgram(folder.path(), {"render", "--sheet", "LONG.DAT", "-o", "s.png", "--every", "1"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::size_t step = sheetStepFor(records, 1, {1, 0});
    EXPECT_NE(run.err.find("drawing one in every " + std::to_string(step) + " and the last"),
              std::string::npos)
        << run.err;
    const SheetSize size = sheetSize(chooseSheetEntries(records, step).size(), {1, 0});
    EXPECT_EQ(pngSize(readBytes(folder / "s.png")), std::make_pair(size.width, size.height));
}

TEST(PlotCommand, WritesSvgOrPngByTheExtension) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(20));
    auto run = runProgram(folder.path(), {"plot", "KIROKU.DAT", "-o", "lineage.svg"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string svg = readBytes(folder / "lineage.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("life value"), std::string::npos);
    EXPECT_NE(svg.find("DNA length"), std::string::npos);
    EXPECT_NE(svg.find("birth generation"), std::string::npos);

    run = runProgram(folder.path(), {"plot", "KIROKU.DAT", "--output", "lineage.PNG"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(pngSize(readBytes(folder / "lineage.PNG")), std::make_pair(960, 640));
}

TEST(PictureCommands, BadLogsEndWithAMessageNamingTheLine) {
    ScratchFolder folder;
    std::string broken = smallLog(3);
    broken += " 99 , 1 , 7 ,\"ACG\"\r\n";  // the length says 7 letters
    broken += " 100 , 1 , 3 ,\"ACG\"\r\n";
    batchtest::writeBytes(folder / "BROKEN.DAT", broken);
    batchtest::writeBytes(folder / "EMPTY.DAT", smallLog(0));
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
        {{"render", "MISSING.DNA", "-o", "c.png"}, "codon-garden render: MISSING.DNA: no such file (ERR=53)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto run = runProgram(folder.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "p.svg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "s.png"));
}

TEST(PictureCommands, UnwritableOutputEndsWithStatusOne) {
    ScratchFolder folder;
    batchtest::writeBytes(folder / "KIROKU.DAT", smallLog(2));
    batchtest::writeGene(folder / "G.DNA", 0, "GOD", "GAG");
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
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--scale", "9"},
         "Usage: codon-garden render"},
        {{"render", "--sheet", "KIROKU.DAT", "-o", "s.png", "--every", "0"},
         "Usage: codon-garden render"},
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
        EXPECT_NE(run.err.find(c.usage), std::string::npos) << run.err;
    }
    for (const char* command : {"render", "plot"}) {
        const auto help = runProgram(folder.path(), {command, "--help"});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_NE(help.out.find(std::string("Usage: codon-garden ") + command), std::string::npos);
    }
}

TEST(PictureOptions, ReadsTheFormsOfRenderAndPlot) {
    RenderOptions render = parseRenderOptions({"G.DNA", "-o", "g.png"});
    EXPECT_FALSE(render.sheet);
    EXPECT_EQ(render.input, "G.DNA");
    EXPECT_EQ(render.output, "g.png");
    EXPECT_EQ(render.scale, 2);
    render = parseRenderOptions({"--output=x.png", "--sheet=K.DAT", "--every", "3"});
    EXPECT_TRUE(render.sheet);
    EXPECT_EQ(render.input, "K.DAT");
    EXPECT_EQ(render.output, "x.png");
    EXPECT_EQ(render.scale, 1);
    EXPECT_EQ(render.every, 3);
    EXPECT_FALSE(render.columns.has_value());

    EXPECT_EQ(parsePlotOptions({"K.DAT", "-o", "a/b.c.SVG"}).format, PlotFormat::svg);
    EXPECT_EQ(parsePlotOptions({"-o", "p.png", "K.DAT"}).format, PlotFormat::png);
    EXPECT_THROW(parsePlotOptions({"K.DAT", "-o", "dir.svg/plot"}), UsageError);
}

}  // namespace
}  // namespace codon
