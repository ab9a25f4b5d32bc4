// Files that are not regular files given where a gene, a key script, a record log or a save
// target is expected: each refused at once with its reason, nothing opened waits, nothing is
// read without end, and nothing that was there is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "failure_printing.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "evolution/key_script.h"
#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::ScratchFolder;

// How a use of a file ended, from a child process that a watchdog ends should it hang: a hang
// fails the test instead of stopping it, and no test waits on a clock.
enum class Ending { refused = 10, taken = 11, otherFailure = 12 };

int watched(const std::function<Ending()>& use) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        ::_exit(static_cast<int>(use()));
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
}

std::string ending(int status) {
    switch (status) {
    case static_cast<int>(Ending::refused):
        return "refused";
    case static_cast<int>(Ending::taken):
        return "taken";
    case static_cast<int>(Ending::otherFailure):
        return "another failure";
    case 1000 + SIGALRM:
        return "hung until the watchdog ended it";
    default:
        return "ended with " + std::to_string(status);
    }
}

// A refusal says what the file is, with the message of ERR=75.
Ending refusal(const FileFailure& failure) {
    const bool said = std::string(failure.what()).find("not a regular file (") == 0;
    return failure.code() == FailureCode::badPath && said ? Ending::refused : Ending::otherFailure;
}

const struct Use {
    const char* name;
    std::function<Ending(const std::filesystem::path&)> use;
} uses[] = {
    {"gene",
     [](const std::filesystem::path& path) {
         try {
             GeneRecord record;
             readGeneFile(path, record);
             return Ending::taken;
         } catch (const FileFailure& failure) {
             return refusal(failure);
         }
     }},
    {"key script",
     [](const std::filesystem::path& path) {
         try {
             KeyScript::load(path);
             return Ending::taken;
         } catch (const std::runtime_error& error) {
             return std::string(error.what()).find(": not a regular file (") != std::string::npos
                        ? Ending::refused
                        : Ending::otherFailure;
         }
     }},
    {"record log read",
     [](const std::filesystem::path& path) {
         try {
             readRecordLog(path);
             return Ending::taken;
         } catch (const FileFailure& failure) {
             return refusal(failure);
         } catch (const std::exception&) {
             return Ending::otherFailure;
         }
     }},
    {"record log written",
     [](const std::filesystem::path& path) {
         try {
             RecordLog log;
             log.openRecordLog(path, "G", "P");
             log.closeRecordLog();
             return Ending::taken;
         } catch (const FileFailure& failure) {
             return refusal(failure);
         }
     }},
    {"save target",
     [](const std::filesystem::path& path) {
         try {
             writeGeneFile(path, 1, "P", "ACGT");
             return Ending::taken;
         } catch (const FileFailure& failure) {
             return refusal(failure);
         }
     }},
};

class NotRegularFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo((folder / "FIFO").c_str(), 0600), 0);
        std::filesystem::create_directory(folder / "FOLDER");
        std::filesystem::create_symlink(folder / "FIFO", folder / "LINK");
    }
    ScratchFolder folder;
};

TEST_F(NotRegularFiles, AreRefusedAtOnceForEveryUse) {
    const struct {
        const char* name;
        std::filesystem::path path;
        std::filesystem::file_type type;
    } files[] = {
        {"a FIFO", folder / "FIFO", std::filesystem::file_type::fifo},
        {"a link to a FIFO", folder / "LINK", std::filesystem::file_type::fifo},
        {"a folder", folder / "FOLDER", std::filesystem::file_type::directory},
        {"/dev/zero", "/dev/zero", std::filesystem::file_type::character},
    };
    for (const auto& file : files) {
        for (const auto& use : uses) {
            SCOPED_TRACE(std::string(file.name) + " as the " + use.name);
            const int status = watched([&] { return use.use(file.path); });
            EXPECT_EQ(ending(status), "refused");
            EXPECT_EQ(std::filesystem::status(file.path).type(), file.type) << "left as it was";
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "FOLDER"));
}

// The reader stops at the first line past a text's length, however long the file: here a
// sparse file of a terabyte that a reader going to its end would not finish.
TEST_F(NotRegularFiles, GeneReaderStopsAtTheFirstLineTooLong) {
    const auto path = folder / "HUGE.DNA";
    testfiles::writeBytes(path, "DNA=" + std::string(40000, 'A'));
    // Under a file-size limit (ulimit -f) the growth is refused with EFBIG rather than ending
    // the test by SIGXFSZ, and the test is skipped as where sparse files are not to be had.
    const auto fileSizeSignal = std::signal(SIGXFSZ, SIG_IGN);
    const int grown = ::truncate(path.c_str(), off_t{1} << 40);
    std::signal(SIGXFSZ, fileSizeSignal);
    if (grown != 0) GTEST_SKIP() << "no sparse files of 1 TiB here (" << std::strerror(errno) << ")";
    const int status = watched([&] {
        try {
            GeneRecord record;
            readGeneFile(path, record);
            return Ending::taken;
        } catch (const FileFailure& failure) {
            return failure.code() == FailureCode::textTooLong ? Ending::refused : Ending::otherFailure;
        }
    });
    EXPECT_EQ(ending(status), "refused");
}

// The program itself, for each file given where it is expected: a status, a message naming the
// file and its kind, and no wait (the watchdog here is timeout(1), which would end it by
// SIGKILL).
TEST_F(NotRegularFiles, ProgramRefusesThemWithAMessageAndAStatus) {
    testfiles::writeBytes(folder / "G.DNA", "AGE= 0 \r\nMOM=GOD\r\nDNA=ATGCCA\r\n");
    testfiles::writeBytes(folder / "NUKL.DNA", "AGE= 0 \r\nMOM=GOD\r\nDNA=ATGCCA\r\n");
    ASSERT_EQ(::mkfifo((folder / "OUT.DNA").c_str(), 0600), 0);
    const struct {
        const char* arguments;
        int status;
        const char* said;
    } cases[] = {
        {"evolve FIFO --trials 5", 1, "FIFO: not a regular file (a FIFO)"},
        {"evolve /dev/zero --trials 5", 1, "/dev/zero: not a regular file (a character device)"},
        {"evolve FOLDER --trials 5", 1, "FOLDER: not a regular file (a folder)"},
        {"evolve G.DNA --trials 5 --record FIFO", 1, "FIFO: not a regular file (a FIFO)"},
        {"evolve G.DNA --trials 5 --record /dev/zero", 1, "/dev/zero: not a regular file"},
        {"evolve G.DNA --trials 5 --save OUT", 1, "OUT.DNA: not a regular file (a FIFO)"},
        {"evolve G.DNA --trials 5 --save FOLDER.DNA", 1, "FOLDER.DNA: not a regular file"},
        {"--headless --trials 5 --keys FIFO", 2, "FIFO: not a regular file (a FIFO)"},
        {"--headless --trials 5 --keys FOLDER", 2, "FOLDER: not a regular file (a folder)"},
        {"score FIFO /dev/zero G.DNA", 1, "/dev/zero: not a regular file"},
        {"plot FIFO -o p.svg", 1, "FIFO: not a regular file (a FIFO)"},
        {"render --sheet FIFO -o s.png", 1, "FIFO: not a regular file (a FIFO)"},
    };
    std::filesystem::create_directory(folder / "FOLDER.DNA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command = "cd '" + folder.path().string() +
                                    "' && HOME=. XDG_STATE_HOME=./state timeout -s KILL 60 " +
                                    CODON_BINARY + std::string(" ") + c.arguments +
                                    " > out.txt 2> err.txt < /dev/null";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        const std::string err = testfiles::readBytes(folder / "err.txt");
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    EXPECT_EQ(std::filesystem::status(folder / "OUT.DNA").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "FOLDER.DNA"));
}

}  // namespace
}  // namespace codon
