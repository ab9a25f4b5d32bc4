// The DNA file writer: the three lines it writes, and that a failed write never harms the file
// it was meant to replace.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

#include "failure_printing.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::readBytes;
using testfiles::ScratchFolder;
using testfiles::writeBytes;

// The names in a folder, sorted because a directory iterator gives them in no fixed order. It
// leaves out only the dot and dot-dot entries, so a temporary file left behind shows up in the
// comparisons, hidden or not.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the code that a small write to the path fails with. If the write succeeds, the test is
// marked as failed and deviceError is returned, which no caller here expects.
FailureCode writeFailure(const std::filesystem::path& path) {
    try {
        writeGeneFile(path, 1, "P", "ACGT");
    } catch (const FileFailure& failure) {
        return failure.code();
    }
    ADD_FAILURE() << "wrote " << path << " without failure";
    return FailureCode::deviceError;
}

TEST(GeneFileBytes, ThreeLinesWithPrintedAge) {
    struct Case {
        std::int32_t birthGeneration;
        std::string parentName;
        std::string dna;
        std::string bytes;
    };
    // The number is printed with a place for the sign in front, a space or a minus, and one space
    // behind it. Empty values still get their line, and the name and DNA go out byte for byte: a
    // comma or a quotation mark is neither quoted nor escaped.
    const std::vector<Case> cases = {
        {57, "ABC", "ATGCCA", "AGE= 57 \r\nMOM=ABC\r\nDNA=ATGCCA\r\n"},
        {0, "GOD", "", "AGE= 0 \r\nMOM=GOD\r\nDNA=\r\n"},
        {-3, "", "A", "AGE=-3 \r\nMOM=\r\nDNA=A\r\n"},
        {std::numeric_limits<std::int32_t>::min(), "\x88\xe2", "AC ",
         "AGE=-2147483648 \r\nMOM=\x88\xe2\r\nDNA=AC \r\n"},
        {std::numeric_limits<std::int32_t>::max(), "A,\"B", "G",
         "AGE= 2147483647 \r\nMOM=A,\"B\r\nDNA=G\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthGeneration);
        EXPECT_EQ(geneFileBytes(c.birthGeneration, c.parentName, c.dna), c.bytes);
    }
}

class WriteGeneFile : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// Every case writes to the same path, so from the second one on each save replaces the file of the
// case before. The one listing at the end then shows that none of the saves left a temporary file.
TEST_F(WriteGeneFile, WritesTheBytesAndReadsBack) {
    struct Case {
        const char* label;
        std::int32_t birthGeneration;
        std::string parentName;
        std::string dna;
    };
    // The Shift-JIS name ends in a character whose second byte is 0x5C, a backslash when taken
    // alone, and must come back unchanged. The longest DNA is exactly what the reader still
    // accepts.
    const std::vector<Case> cases = {
        {"plain", 57, "ABC", "ATGCCA"},
        {"negative", -3, "GOD", "ACGTTTGA"},
        {"extremes", std::numeric_limits<std::int32_t>::min(), "", ""},
        {"Shift-JIS parent", 2147483647, "\x88\xe2\x93\x60\x83\x5c", "GGG"},
        {"longest DNA", 12, "LONG", std::string(32767, 'C')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::path path = folder / "OUT.DNA";
        writeGeneFile(path, c.birthGeneration, c.parentName, c.dna);
        EXPECT_EQ(readBytes(path), geneFileBytes(c.birthGeneration, c.parentName, c.dna));
        GeneRecord record;
        // The extremes case has an empty DNA. Starting from another text shows that the reader
        // really set the field, since a DNA line that was missing would leave UNSET.
        record.dna = "UNSET";
        readGeneFile(path, record);
        EXPECT_EQ(record.birthGeneration, c.birthGeneration);
        EXPECT_EQ(record.parentName, c.parentName);
        EXPECT_EQ(record.dna, c.dna);
    }
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"OUT.DNA"});
}

TEST_F(WriteGeneFile, ReplacesAnExistingFileAndKeepsItsMode) {
    std::filesystem::path path = folder / "ABC.DNA";
    // The old file is far longer than the new one, so writing over it without cutting it off would
    // leave a tail of T behind.
    writeBytes(path, "AGE= 1 \r\nMOM=OLD\r\nDNA=" + std::string(5000, 'T') + "\r\n");
    // Set with chmod because the mode of a newly created file also depends on the umask. A new
    // file renamed over the old one has a mode of its own, so the writer has to carry 0640 across.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    writeGeneFile(path, 2, "NEW", "ACG");
    EXPECT_EQ(readBytes(path), "AGE= 2 \r\nMOM=NEW\r\nDNA=ACG\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits, which st_mode holds together with the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"ABC.DNA"});
}

TEST_F(WriteGeneFile, FailuresOfTheFileSystem) {
    writeBytes(folder / "PLAIN.TXT", "x");
    std::filesystem::create_directory(folder / "SUB");
    struct Case {
        const char* label;
        std::filesystem::path path;
        FailureCode code;
    };
    // Unlike in reading, a missing last name is no failure here, since the save creates it; only
    // the folders before it must exist. Appending an empty name to the folder gives a path with a
    // trailing slash and so no file to write.
    const std::vector<Case> cases = {
        {"missing folder", folder / "NOWHERE" / "ABC.DNA", FailureCode::pathNotFound},
        {"a file used as a folder", folder / "PLAIN.TXT" / "ABC.DNA", FailureCode::pathNotFound},
        {"a folder as the target", folder / "SUB", FailureCode::badPath},
        {"no file name", folder.path() / "", FailureCode::badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(writeFailure(c.path), c.code);
    }
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"PLAIN.TXT", "SUB"}));
    // The refused target must not have been used as a place for the file or a temporary one.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "SUB"));
    EXPECT_EQ(readBytes(folder / "PLAIN.TXT"), "x");
}

TEST_F(WriteGeneFile, RefusedAccessLeavesTheOldFile) {
    if (!testfiles::permissionsAreEnforced()) GTEST_SKIP() << "root may write anywhere";
    const std::string old = "AGE= 1 \r\nMOM=OLD\r\nDNA=A\r\n";
    std::filesystem::path readOnlyFile = folder / "LOCKED.DNA";
    writeBytes(readOnlyFile, old);
    // Renaming over a file needs write permission on its folder only, so the host would let a
    // read-only file be replaced. The refusal therefore has to come from looking at the file
    // itself.
    ASSERT_EQ(::chmod(readOnlyFile.c_str(), 0444), 0);
    EXPECT_EQ(writeFailure(readOnlyFile), FailureCode::badPath);
    EXPECT_EQ(readBytes(readOnlyFile), old);

    std::filesystem::path closedFolder = folder / "CLOSED";
    std::filesystem::create_directory(closedFolder);
    writeBytes(closedFolder / "ABC.DNA", old);
    // The opposite case: the file may be written, but its folder takes no new names, so no
    // temporary file can be made beside it. The save must fail rather than write into the old file
    // directly. Mode 0555 still allows listing and reading for the checks below.
    ASSERT_EQ(::chmod(closedFolder.c_str(), 0555), 0);
    EXPECT_EQ(writeFailure(closedFolder / "ABC.DNA"), FailureCode::badPath);
    EXPECT_EQ(readBytes(closedFolder / "ABC.DNA"), old);
    EXPECT_EQ(folderEntries(closedFolder), std::vector<std::string>{"ABC.DNA"});
}

// Holds the process's file size limit low for one test, so that writes fail part way through.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with EFBIG instead and the writer can handle it.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, so that the destructor
        // may raise the soft one again without special rights.
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit is lifted before the signal handler is put back; the other way round, a write in
    // between could still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Whether the limit could be set. A constructor cannot use the framework's assertions that
    // return, so the test has to ask before it relies on the limit.
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(WriteGeneFile, WriteFailingPartWayLeavesTheOldFileAndNoTemporary) {
    std::filesystem::path path = folder / "ABC.DNA";
    const std::string old = "AGE= 1 \r\nMOM=OLD\r\nDNA=ACGT\r\n";
    writeBytes(path, old);
    // Starts as a code that a full disk does not give, so the comparison below also fails if
    // nothing is thrown.
    FailureCode code = FailureCode::overflow;
    {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        try {
            writeGeneFile(path, 7, "NEW", std::string(1000, 'G'));
            ADD_FAILURE() << "the write went through";
        } catch (const FileFailure& failure) {
            code = failure.code();
        }
    }
    // The host's error here is EFBIG, which is reported like a full disk.
    EXPECT_EQ(code, FailureCode::diskFull);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"ABC.DNA"});
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

class DurableSave : public ::testing::Test {
protected:
    ScratchFolder folder;
    // What a save of generation 1, parent P and DNA ACGT must leave in the file; the tests below
    // all save these values.
    const std::string saved = geneFileBytes(1, "P", "ACGT");
};

// The temporary name is short whatever the target's: a name of 245 bytes, ten short of the
// limit of a name, is saved.
TEST_F(DurableSave, LongestNamesAreSaved) {
    // Adding an ending such as .tmp to the target's name would still fit at 251 bytes but not at
    // 255, the longest name the usual file systems take.
    for (std::size_t length : {245u, 251u, 255u}) {
        SCOPED_TRACE(length);
        // The ending .DNA is four bytes of the length, so 245 means 241 letters N before it.
        const std::string name = std::string(length - 4, 'N') + ".DNA";
        writeGeneFile(folder / name, 1, "P", "ACGT");
        EXPECT_EQ(readBytes(folder / name), saved);
        std::filesystem::remove(folder / name);
    }
    EXPECT_TRUE(folderEntries(folder.path()).empty());
}

// A save onto a link writes through it: the link stays, its target gets the gene, and the
// temporary file is made beside the target (so the rename stays within one folder).
TEST_F(DurableSave, SavingOntoALinkWritesThroughIt) {
    std::filesystem::create_directories(folder / "pool");
    std::filesystem::create_directories(folder / "links");
    // A relative link target counts from the folder that holds the link, not from the current
    // folder of the process, so the writer must join it to the links folder. A dangling link is no
    // error: the save creates the file it points to.
    const struct {
        const char* label;
        std::filesystem::path linkTarget;  // as the link holds it
        std::filesystem::path file;  // where the gene must land
        bool existed;
    } cases[] = {
        {"relative link", "../pool/A.DNA", folder / "pool" / "A.DNA", true},
        {"absolute link", folder / "pool" / "B.DNA", folder / "pool" / "B.DNA", true},
        {"dangling link", "../pool/NEW.DNA", folder / "pool" / "NEW.DNA", false},
        {"link to a link", "C2.DNA", folder / "pool" / "C.DNA", true},
    };
    // The second step of the link to a link: LINK.DNA leads to C2.DNA, which leads to pool/C.DNA.
    // Following only one link would replace C2.DNA by a plain file.
    std::filesystem::create_symlink("../pool/C.DNA", folder / "links" / "C2.DNA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.existed) {
            writeBytes(c.file, "AGE= 0 \r\nMOM=OLD\r\nDNA=G\r\n");
            ASSERT_EQ(::chmod(c.file.c_str(), 0600), 0);
        }
        const auto link = folder / "links" / "LINK.DNA";
        // Removes the link of the round before and not the file it points to. Without this,
        // create_symlink would fail because the name is taken.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(c.linkTarget, link);
        writeGeneFile(link, 1, "P", "ACGT");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), c.linkTarget);
        EXPECT_EQ(readBytes(c.file), saved);
        if (c.existed) {
            struct stat status {};
            ASSERT_EQ(::stat(c.file.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u);
        }
    }
    EXPECT_EQ(folderEntries(folder / "links"), (std::vector<std::string>{"C2.DNA", "LINK.DNA"}));
    EXPECT_EQ(folderEntries(folder / "pool"),
              (std::vector<std::string>{"A.DNA", "B.DNA", "C.DNA", "NEW.DNA"}));
}

// A and B point to each other, so following them never reaches a file. The writer has to give up
// and report this instead of going round for ever.
TEST_F(DurableSave, LoopOfLinksIsRefused) {
    std::filesystem::create_symlink("B.DNA", folder / "A.DNA");
    std::filesystem::create_symlink("A.DNA", folder / "B.DNA");
    EXPECT_EQ(writeFailure(folder / "A.DNA"), FailureCode::badPath);
}

// A process number that was in use a moment ago and is no longer.
pid_t finishedProcess() {
    const pid_t child = ::fork();
    // Uses _exit so that the child runs none of the exit handlers and flushes none of the output
    // buffers that it copied from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Returned only after waitpid has collected the child. Until then the ended process would keep
    // its number and still look alive to a check by number.
    return child;
}

// Temporary files of ours left by a killed run go at the next save into their folder; those of
// a run still going, those locked by a writer, and files that only look alike stay.
TEST_F(DurableSave, LeftOverTemporariesOfOursAreRemovedByTheNextSave) {
    const std::string prefix(temporaryFilePrefix);
    const std::string gone = std::to_string(finishedProcess());
    const std::string running = std::to_string(::getppid());
    // A name counts as ours when it is the prefix, a process number, a dash, a number and .tmp. It
    // is removed only if that process is gone and nobody holds the file locked.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {prefix + gone + "-0.tmp", true},
        {prefix + gone + "-17.tmp", true},
        {prefix + running + "-0.tmp", false},  // its writer still runs
        {prefix + std::to_string(::getpid()) + "-999.tmp", false},  // ours, maybe being written
        {prefix + gone + "-0.txt", false},  // not a name of ours
        {prefix + "x-0.tmp", false},
        {"ABC.DNA.tmp" + gone + "-0", false},
        {"OTHER.DNA", false},
    };
    for (const auto& c : cases) writeBytes(folder / c.name, "left over");
    // A file of a gone writer's name that some process holds locked is still being written.
    const std::string locked = prefix + gone + "-5.tmp";
    writeBytes(folder / locked, "being written");
    // A flock lock belongs to this one opening of the file, so it also stands against a second
    // opening within the same process. That lets the test play the part of another writer.
    const int holder = ::open((folder / locked).c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    writeGeneFile(folder / "SAVED.DNA", 1, "P", "ACGT");
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    }
    // Its name has the same gone process number as the removed files, so the lock alone keeps it.
    // The descriptor must stay open until the save is done, because closing it releases the lock.
    EXPECT_TRUE(std::filesystem::exists(folder / locked));
    ::close(holder);
    EXPECT_EQ(readBytes(folder / "SAVED.DNA"), saved);
}

}  // namespace
}  // namespace codon
