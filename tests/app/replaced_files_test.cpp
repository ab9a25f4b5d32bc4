// Tests of the gene file a save replaces: every way of saving keeps the old one in the state
// folder's replaced/ first and says where; a save of the same bytes keeps nothing; the folder
// keeps its 50 newest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "genefile/kept_files.h"
#include "genefile/file_failure.h"
#include "genefile/replaced_files.h"
#include "recovery/program_runs.h"

namespace codon::recoverytest {
namespace {

// A well-formed gene file whose contents differ from what the saves below write, so the kept copy
// and the new file can be told apart.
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
        {"the save dialog",
         "5 ESC\n5 ENTER\n5 \"OLD\"\n5 ENTER\n",
         {"--headless", "--no-recovery", "--keys", "keys.txt", "--trials", "10", "LIVE"}},
        {"SAVE-AS",
         "3 SAVE-AS 0 OLD\n",
         {"--headless", "--no-recovery", "--keys", "keys.txt", "--trials", "5", "LIVE"}},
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
            Program logged(folder.path(),
                           {"evolve", "LIVE.DNA", "--trials", "300", "--record=LOG.DAT", "--quiet"});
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
    // The result holds the path of the kept copy and is empty when nothing was replaced: here
    // first because no file was there, then because the bytes are the same.
    EXPECT_FALSE(writeGeneFileKeepingReplaced(folder / "NEW.DNA", 1, "GOD", "ACG", kept));
    EXPECT_FALSE(writeGeneFileKeepingReplaced(folder / "NEW.DNA", 1, "GOD", "ACG", kept));
    // The folder itself must not be created until there is something to put in it.
    EXPECT_FALSE(fs::exists(kept));
    const auto replaced = writeGeneFileKeepingReplaced(folder / "NEW.DNA", 2, "GOD", "ACGT", kept);
    ASSERT_TRUE(replaced);
    // The copy holds the bytes of the first write, generation 1 with ACG, and not those just
    // written.
    EXPECT_EQ(readBytes(*replaced), geneFileBytes(1, "GOD", "ACG"));
}

TEST(ReplacedFiles, TheFolderKeepsItsFiftyNewest) {
    ScratchFolder folder;
    const auto kept = folder / "replaced";
    fs::create_directories(kept);
    // 55 older ones, one a second, then a save keeps one more.
    for (int i = 0; i < 55; ++i) {
        batchtest::writeBytes(
            kept / stampedFileName(StampedName{
                       "G", "20200101-0000" + std::string(i < 10 ? "0" : "") + std::to_string(i), 0, 1}),
            "x");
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

// The files kept in a replaced/ folder, its hidden count left out.
std::vector<fs::path> keptIn(const fs::path& replaced) {
    std::vector<fs::path> kept;
    for (const KeptFile& file : listKeptFiles(replaced)) kept.push_back(file.path);
    return kept;
}

TEST(ReplacedFiles, ASaveOverALogARunIsRecordingIntoLinksNothing) {
    ScratchFolder folder;
    batchtest::writeGene(folder / "LIVE.DNA", 40, "EVE", batchtest::lively);
    // A recorder that goes on recording, then is frozen with its log open and locked.
    // A gene's name that leads to the log by a symbolic link: a save follows it.
    Program recorder(folder.path(),
                     {"evolve", "LIVE.DNA", "--trials", "2000000000", "--record", "--quiet"});
    ASSERT_TRUE(waitForGrowth(folder / "KIROKU.DAT", 4096)) << "the recorder never got going";
    recorder.signal(SIGSTOP);
    fs::create_symlink("KIROKU.DAT", folder / "LOG.DNA");
    Program save(folder.path(), {"evolve", "LIVE.DNA", "--trials", "5", "--save", "LOG", "--quiet"});
    EXPECT_EQ(save.wait(), 1) << save.err();
    struct stat status {};
    ASSERT_EQ(::stat((folder / "KIROKU.DAT").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u) << "the live log was linked";
    EXPECT_EQ(keptIn(folder / "state" / "codon-garden" / "replaced"), std::vector<fs::path>{});
    EXPECT_EQ(save.err().find("is replaced"), std::string::npos) << save.err();
    recorder.signal(SIGKILL);
    recorder.wait();
}

TEST(ReplacedFiles, ASaveThatFailsKeepsNothingAndLeavesTheOldFile) {
    ScratchFolder folder;
    const fs::path replaced = folder / "replaced";
    batchtest::writeBytes(folder / "G.DNA", oldBytes);
    // A file size limit below the new gene's size makes the write fail part way.
    const auto failedSave = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{40, 40};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::exit(3);
        try {
            writeGeneFileKeepingReplaced(folder / "G.DNA", 1, "GOD", std::string(500, 'A'), replaced);
        } catch (const FileFailure&) {
            std::exit(0);
        }
        std::exit(2);
    };
    EXPECT_EXIT(failedSave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readBytes(folder / "G.DNA"), oldBytes);
    EXPECT_EQ(keptIn(replaced), std::vector<fs::path>{});
    struct stat status {};
    ASSERT_EQ(::stat((folder / "G.DNA").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
}

// The bytes this process has read so far, by any means (/proc/self/io's rchar).
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST(ReplacedFiles, ALargeFileIsKeptWithoutBeingRead) {
    ScratchFolder folder;
    const fs::path large = folder / "HUGE.DNA";
    constexpr off_t size = off_t{256} << 20;
    {
        const int file = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::ftruncate(file, size), 0);  // sparse: no disk spent on it
        ::close(file);
    }
    struct stat before {};
    ASSERT_EQ(::stat(large.c_str(), &before), 0);
    const std::uint64_t readBefore = bytesReadSoFar();
    const auto kept = writeGeneFileKeepingReplaced(large, 1, "GOD", "ACGT", folder / "replaced");
    const std::uint64_t read = bytesReadSoFar() - readBefore;
    ASSERT_TRUE(kept);
    EXPECT_LT(read, std::uint64_t{1} << 20) << "the old file was read";
    struct stat keptStatus {};
    ASSERT_EQ(::stat(kept->c_str(), &keptStatus), 0);
    EXPECT_EQ(keptStatus.st_ino, before.st_ino) << "the old file was copied, not kept";
    EXPECT_EQ(keptStatus.st_size, size);
    EXPECT_EQ(readBytes(large), geneFileBytes(1, "GOD", "ACGT"));
}

TEST(ReplacedFiles, AGeneWhoseNameFillsAFileNameIsKeptUnderAShortenedOne) {
    ScratchFolder folder;
    // 251 bytes and ".DNA": the longest name a file may have; two-byte characters at the cut.
    std::string name = std::string(185, 'A');
    for (int i = 0; i < 16; ++i) name += "\xc3\xa9";  // é, two bytes, from byte 185 on
    name += "Z" + std::string(33, 'B');
    ASSERT_EQ(name.size(), 251u);
    batchtest::writeBytes(folder / (name + ".DNA"), oldBytes);
    const auto kept = writeGeneFileKeepingReplaced(folder / (name + ".DNA"), 1, "GOD", "ACG",
                                                   folder / "replaced");
    ASSERT_TRUE(kept);
    EXPECT_EQ(readBytes(*kept), oldBytes);
    const auto stamped = readStampedFileName(kept->filename().string());
    ASSERT_TRUE(stamped);
    // Cut before the character that would cross 192 bytes, never inside it.
    EXPECT_EQ(stamped->stem, name.substr(0, 191));
}

}  // namespace
}  // namespace codon::recoverytest
