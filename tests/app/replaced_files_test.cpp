// Tests of the gene file a save replaces: every way of saving keeps the old one in the state
// folder's replaced/ first and says where; a save of the same bytes keeps nothing; the folder
// keeps its 50 newest.
#include <gtest/gtest.h>

#include "genefile/kept_files.h"
#include "genefile/replaced_files.h"
#include "recovery/program_runs.h"

namespace codon::recoverytest {
namespace {

const std::string oldBytes = geneFileBytes(3, "ANCIENT", "ACGTACGTACGT");

std::vector<fs::path> keptFiles(const fs::path& folder) {
    std::vector<fs::path> kept;
    std::error_code error;
    for (fs::directory_iterator entry(folder / "state" / "codon-garden" / "replaced", error), end;
         !error && entry != end; entry.increment(error)) {
        // The folder's hidden count of its numbers is no kept file.
        if (entry->path().filename().string().front() != '.') kept.push_back(entry->path());
    }
    return kept;
}

TEST(ReplacedFiles, EverySaveOverAGeneFileKeepsTheOldOne) {
    const struct {
        const char* what;
        std::string keys;  // a key script, when the save comes from the interactive program
        std::vector<std::string> arguments;
    } cases[] = {
        {"the save dialog", "5 ESC\n5 ENTER\n5 \"OLD\"\n5 ENTER\n", {"--headless", "--no-recovery", "--keys", "keys.txt", "--trials", "10", "LIVE"}},
        {"SAVE-AS", "3 SAVE-AS 0 OLD\n", {"--headless", "--no-recovery", "--keys", "keys.txt", "--trials", "5", "LIVE"}},
        {"evolve --save", "", {"evolve", "LIVE.DNA", "--trials", "50", "--save", "OLD", "--quiet"}},
        {"extract -o", "", {"extract", "LOG.DAT", "--generation", "GENERATION", "-o", "OLD.DNA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        batchtest::writeGene(folder / "LIVE.DNA", 40, "EVE", batchtest::lively);
        batchtest::writeBytes(folder / "OLD.DNA", oldBytes);
        batchtest::writeBytes(folder / "keys.txt", c.keys);
        std::vector<std::string> arguments = c.arguments;
        if (arguments.front() == "extract") {
            Program logged(folder.path(), {"evolve", "LIVE.DNA", "--trials", "300", "--record=LOG.DAT", "--quiet"});
            ASSERT_EQ(logged.wait(), 0) << logged.err();
            const RecordLogContents log = completeLog(folder / "LOG.DAT");
            ASSERT_FALSE(log.individuals.empty());
            arguments[3] = std::to_string(log.individuals.back().birthGeneration);
        }
        Program save(folder.path(), arguments);
        ASSERT_EQ(save.wait(), 0) << save.err();

        const std::vector<fs::path> kept = keptFiles(folder.path());
        ASSERT_EQ(kept.size(), 1u) << save.err();
        const auto stamped = readStampedFileName(kept[0].filename().string());
        ASSERT_TRUE(stamped) << kept[0];
        EXPECT_EQ(stamped->stem, "OLD");
        EXPECT_EQ(readBytes(kept[0]), oldBytes);
        EXPECT_NE(readBytes(folder / "OLD.DNA"), oldBytes) << "the save wrote nothing";
        EXPECT_NE(save.err().find("OLD.DNA is replaced; the old one is kept in " + kept[0].string() + "\n"),
                  std::string::npos)
            << save.err();
    }
}

TEST(ReplacedFiles, ANewFileOrTheSameBytesKeepNothing) {
    ScratchFolder folder;
    const auto kept = folder / "replaced";
    EXPECT_FALSE(writeGeneFileKeepingReplaced(folder / "NEW.DNA", 1, "GOD", "ACG", kept));
    EXPECT_FALSE(writeGeneFileKeepingReplaced(folder / "NEW.DNA", 1, "GOD", "ACG", kept));
    EXPECT_FALSE(fs::exists(kept));
    const auto replaced = writeGeneFileKeepingReplaced(folder / "NEW.DNA", 2, "GOD", "ACGT", kept);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(readBytes(*replaced), geneFileBytes(1, "GOD", "ACG"));
}

TEST(ReplacedFiles, TheFolderKeepsItsFiftyNewest) {
    ScratchFolder folder;
    const auto kept = folder / "replaced";
    fs::create_directories(kept);
    // 55 older ones, one a second, then a save keeps one more.
    for (int i = 0; i < 55; ++i) {
        batchtest::writeBytes(kept / stampedFileName(StampedName{"G", "20200101-0000" + std::string(i < 10 ? "0" : "") + std::to_string(i), 0, 1}), "x");
    }
    batchtest::writeBytes(folder / "G.DNA", oldBytes);
    const auto replaced = writeGeneFileKeepingReplaced(folder / "G.DNA", 1, "GOD", "ACG", kept);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(keptFiles(folder.path()).size(), 0u);  // not under the state folder
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
        if (entry.path().filename() == ".sequence") continue;
        ++count;
        EXPECT_NE(entry.path().filename().string(), "G-20200101-000005.DNA") << "an old one stayed";
    }
    EXPECT_EQ(count, replacedFilesKept);
    EXPECT_TRUE(fs::exists(*replaced));
    EXPECT_TRUE(fs::exists(kept / "G-20200101-000006.DNA"));
}

}  // namespace
}  // namespace codon::recoverytest
