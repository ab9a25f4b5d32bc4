// Tests of the evolve command's options, the saved file's name and the gene's name.
#include "app/evolve_options.h"

#include <gtest/gtest.h>

#include "batch/batch_gene.h"
#include "app/command_arguments.h"
#include "machine/charset.h"

namespace codon {
namespace {

// One command line and what parsing it must give. An empty optional means the option was absent,
// which keeps --trials=0 (a count of 0) apart from no --trials at all.
struct OptionsCase {
    std::vector<std::string> arguments;
    std::string geneFile;
    std::optional<std::int64_t> trials;
    // Has three outcomes: empty without --record, KIROKU.DAT for --record with no value of its
    // own, and otherwise the path given.
    std::optional<std::string> recordPath;
    std::optional<std::string> saveName;
    bool quiet;
};

TEST(EvolveOptions, ReadsEachFormOfTheOptions) {
    // Each row fills the fields by position, so a field added to or moved in OptionsCase must be
    // matched in every row.
    const std::vector<OptionsCase> cases = {
        {{"X.DNA"}, "X.DNA", std::nullopt, std::nullopt, std::nullopt, false},
        {{"X.DNA", "--trials", "500"}, "X.DNA", 500, std::nullopt, std::nullopt, false},
        {{"X.DNA", "--trials=0"}, "X.DNA", 0, std::nullopt, std::nullopt, false},
        {{"--trials", "7", "X.DNA"}, "X.DNA", 7, std::nullopt, std::nullopt, false},
        {{"X.DNA", "--record"}, "X.DNA", std::nullopt, "KIROKU.DAT", std::nullopt, false},
        {{"X.DNA", "--record", "RUN.DAT"}, "X.DNA", std::nullopt, "RUN.DAT", std::nullopt, false},
        {{"X.DNA", "--record", "--quiet"}, "X.DNA", std::nullopt, "KIROKU.DAT", std::nullopt, true},
        {{"X.DNA", "--record=a/b.dat"}, "X.DNA", std::nullopt, "a/b.dat", std::nullopt, false},
        // Before FILE, the next argument is the gene file, not the log.
        {{"--record", "X.DNA"}, "X.DNA", std::nullopt, "KIROKU.DAT", std::nullopt, false},
        {{"X.DNA", "--save", "BEST", "-q"}, "X.DNA", std::nullopt, std::nullopt, "BEST", true},
        {{"X.DNA", "--save=-odd"}, "X.DNA", std::nullopt, std::nullopt, "-odd", false},
        {{"--", "-X.DNA"}, "-X.DNA", std::nullopt, std::nullopt, std::nullopt, false},
        {{"X.DNA", "--trials", "9223372036854775807"}, "X.DNA", INT64_MAX, std::nullopt, std::nullopt, false},
        // A long option shortened to a prefix that only it begins with, value and all.
        {{"X.DNA", "--tri", "7", "--qui"}, "X.DNA", 7, std::nullopt, std::nullopt, true},
        {{"X.DNA", "--rec=a.dat", "--sa", "B"}, "X.DNA", std::nullopt, "a.dat", "B", false},
        {{"X.DNA", "--rec", "L.DAT"}, "X.DNA", std::nullopt, "L.DAT", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Without the trace, a failed expectation would not tell which row of the table it came
        // from.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const EvolveOptions options = parseEvolveOptions(c.arguments);
        EXPECT_EQ(options.geneFile, c.geneFile);
        EXPECT_EQ(options.trials, c.trials);
        EXPECT_EQ(options.recordPath, c.recordPath);
        EXPECT_EQ(options.saveName, c.saveName);
        EXPECT_EQ(options.quiet, c.quiet);
    }
}

// Every row must end in UsageError rather than in a guessed or partly read value.
TEST(EvolveOptions, RefusesMalformedOptionsAndCounts) {
    // Some rows sit just past an accepted form. 9223372036854775808 is one more than INT64_MAX,
    // which the table above accepts. After "--", "--tri" is a plain argument and so a second gene
    // file. In the last row LOG goes to --record, which leaves EXTRA as the second file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--quiet"},
        {"X.DNA", "--r"},  // --record or --random-state
        {"X.DNA", "--", "--tri"},
        {"X.DNA", "Y.DNA"},
        {"X.DNA", "--trials"},
        {"X.DNA", "--trials", "-1"},
        {"X.DNA", "--trials", "+5"},
        {"X.DNA", "--trials", "1.5"},
        {"X.DNA", "--trials", "12abc"},
        {"X.DNA", "--trials", " 12"},
        {"X.DNA", "--trials", ""},
        {"X.DNA", "--trials", "9223372036854775808"},
        {"X.DNA", "--record="},
        {"X.DNA", "--save"},
        {"X.DNA", "--save", ""},
        {"X.DNA", "--quiet=yes"},
        {"X.DNA", "--frobnicate"},
        {"X.DNA", "-x"},
        {"X.DNA", "--record", "LOG", "EXTRA"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        EXPECT_THROW(parseEvolveOptions(arguments), UsageError);
    }
}

// Checks the text of the error as well as its type, then both ends of the permitted range.
TEST(EvolveOptions, CountMessagesNameTheOption) {
    try {
        parseCount("abc", "--trials", 0, 10);
        // Reached only when parseCount returns normally. FAIL also leaves the test, so the range
        // checks below are then skipped.
        FAIL() << "no UsageError";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find("--trials"), std::string::npos) << error.what();
    }
    // The bounds are inclusive: with 0 to 10, 10 passes and 11 is refused, and with a lower bound
    // of 1, 0 is refused.
    EXPECT_EQ(parseCount("10", "--n", 0, 10), 10);
    // Leading zeros are allowed and do not change the value.
    EXPECT_EQ(parseCount("007", "--n", 0, 10), 7);
    EXPECT_THROW(parseCount("11", "--n", 0, 10), UsageError);
    EXPECT_THROW(parseCount("0", "--n", 1, 10), UsageError);
}

// A name that already has an extension is kept as it is, whatever the extension, and letter case
// is not changed.
TEST(EvolveOptions, SavedFileNameCompletesANameWithoutExtension) {
    // Only a dot in the last part of the path counts as an extension. The dots in "a.b/BEST" and
    // "../pool/BEST" belong to folders, so both names still get .DNA.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BEST", "BEST.DNA"},         {"best", "best.DNA"},           {"BEST.DNA", "BEST.DNA"},
        {"best.gene", "best.gene"},   {"pool/BEST", "pool/BEST.DNA"}, {"../pool/BEST", "../pool/BEST.DNA"},
        {"a.b/BEST", "a.b/BEST.DNA"},
    };
    for (const auto& [name, fileName] : cases) EXPECT_EQ(savedGeneFileName(name), fileName) << name;
}

TEST(BatchGeneName, IsTheUpperCasedFileNameBeforeItsFirstDot) {
    // Folders are dropped before the first dot is looked for: "../pool/a.b.c" leaves "a.b.c",
    // which is cut to "a" and becomes "A". In "名前ab.DNA" only the Latin letters change.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NUKL.DNA", "NUKL"},
        {"nukl.dna", "NUKL"},
        {"samples/ROBOT.DNA", "ROBOT"},
        {"../pool/a.b.c", "A"},
        {"./x.dna", "X"},
        {"noextension", "NOEXTENSION"},
        {"/tmp/my gene.DNA", "MY GENE"},
        {"名前ab.DNA", "名前AB"},
    };
    for (const auto& [path, name] : cases) {
        // The name comes back in Shift-JIS, so it is converted before it is compared with the
        // UTF-8 literals of the table.
        EXPECT_EQ(shiftJisToUtf8(batchGeneName(path)), name) << path;
    }
    // The gene name is kept in Shift-JIS, as the record log writes it.
    EXPECT_EQ(batchGeneName("名前.DNA"), sjis("名前"));
}

}  // namespace
}  // namespace codon
