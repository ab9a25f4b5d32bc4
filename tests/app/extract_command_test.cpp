// Tests of `codon-garden extract`, run as a program: individuals of a record log written as
// gene files that load and score as the log says, and the refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "lifevalue/life_value.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF line ends that the tests compare. A file that cannot be opened gives
// an empty string, just as an empty file does.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own temporary folder and runs the built program there through the shell, so
// relative file names in the arguments and in the checks mean the same files.
class ExtractCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "codon-extract-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the X's in pattern, so folder_
        // may be set only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    struct Result {
        // Stays outside the range of real exit statuses, so a run that never exited normally
        // cannot match an expected one.
        int status = -1;
        std::string out, err;
    };
    // The program in the scratch folder, which is also its home.
    Result run(const std::string& arguments) {
        const std::string folder = folder_.string();
        // The arguments reach the shell unquoted and are split at spaces, so a value with a space
        // or a shell character needs its own quotes. Each run overwrites out.txt and err.txt,
        // which is why their text is copied into the Result.
        const std::string command = "cd '" + folder + "' && HOME='" + folder + "' XDG_STATE_HOME='" +
                                    folder + "' '" CODON_BINARY "' " + arguments +
                                    " > out.txt 2> err.txt < /dev/null";
        // std::system returns a wait status, not the exit code, so it has to be unpacked with the
        // W macros.
        const int raw = std::system(command.c_str());
        return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(folder_ / "out.txt"),
                      readWhole(folder_ / "err.txt")};
    }

    fs::path folder_;
};

// Follows individuals the whole way round: evolve writes the log, extract turns a record into a
// gene file, and that file must agree with the log both when loaded here and when scored by the
// program.
TEST_F(ExtractCommandTest, ExtractedIndividualsLoadAndScoreAsTheLogSays) {
    fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples/TOTEM.DNA", folder_ / "TOTEM.DNA");
    ASSERT_EQ(run("evolve TOTEM.DNA --trials 3000 --record=RUN.LOG --quiet").status, 0);
    const RecordLogContents log = readRecordLog(folder_ / "RUN.LOG");
    // More than ten individuals keep the three picks below distinct: with 11 they are 0, 5 and 10.
    // It also keeps size() - 1 from wrapping round on an empty log.
    ASSERT_GT(log.individuals.size(), 10u);

    for (const std::size_t k : {std::size_t{0}, log.individuals.size() / 2, log.individuals.size() - 1}) {
        const LoggedIndividual& logged = log.individuals[k];
        SCOPED_TRACE(logged.birthGeneration);
        const std::string name = "G" + std::to_string(k);
        const auto result = run("extract RUN.LOG --generation " + std::to_string(logged.birthGeneration) +
                                " -o " + name);
        ASSERT_EQ(result.status, 0) << result.err;
        // A generation that occurs twice in the log brings a message, as the next test shows, so
        // silence here also means the generation was unique.
        EXPECT_EQ(result.err, "");
        GeneRecord extracted;
        // The name was passed without an extension, so this also checks that extract adds .DNA.
        readGeneFile(folder_ / (name + ".DNA"), extracted);
        EXPECT_EQ(extracted.birthGeneration, logged.birthGeneration);
        EXPECT_EQ(extracted.parentName, "TOTEM");
        EXPECT_EQ(extracted.dna, logged.dna);
        // Compared exactly, with no tolerance: the value computed afresh from the DNA must equal
        // the one read from the log.
        EXPECT_EQ(lifeValueWithoutPainting(extracted.dna), logged.lifeValue);
        // The score command reads the written file to the same value.
        const auto scored = run("score " + name + ".DNA");
        // The score line is the file name, the life value as a whole number and the DNA length,
        // separated by tabs. The cast drops any fraction.
        EXPECT_EQ(scored.out, name + ".DNA\t" + std::to_string(static_cast<long>(logged.lifeValue)) + "\t" +
                                  std::to_string(logged.dna.size()) + "\n");
    }
}

TEST_F(ExtractCommandTest, RefusalsAndARepeatedGeneration) {
    {
        RecordLog log;
        // A log made by hand has known contents, including a repeated generation. It is closed
        // before the program first reads it.
        log.openRecordLog(folder_ / "HAND.LOG", "HAND", "GOD");
        log.appendRecord("ACGTACGTAC", 5, 34.0f);
        log.appendRecord("ACGTTACGTAC", 8, 40.0f);
        // A branch back to generation 5 makes generation 8 again.
        log.appendRecord("ACGTACGGTAC", 8, 46.0f);
        log.closeRecordLog();
    }
    // Status 1 stands for a well-formed request that could not be met, such as an unknown
    // generation or a missing log, and 2 for a wrong command line.
    const struct {
        const char* arguments;
        int status;
        const char* errorPart;  // in standard error; empty: none at all
        const char* writes;  // the file that must exist afterwards, or empty
    } cases[] = {
        {"extract HAND.LOG --generation 5 -o FIVE", 0, "", "FIVE.DNA"},
        {"extract HAND.LOG --generation 8 -o EIGHT.DNA", 0, "writing the last", "EIGHT.DNA"},
        {"extract HAND.LOG --generation 6 -o SIX", 1, "no individual born at generation 6", ""},
        {"extract NONE.LOG --generation 5 -o X", 1, "NONE.LOG", ""},
        {"extract HAND.LOG -o X", 2, "--generation", ""},
        {"extract HAND.LOG --generation 5", 2, "-o", ""},
        {"extract HAND.LOG --generation five -o X", 2, "five", ""},
        {"extract --generation 5 -o X", 2, "record log", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // An empty errorPart needs its own branch, since find("") succeeds on any text and would
        // let an unexpected message pass.
        if (*c.errorPart == '\0') {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        }
        if (*c.writes != '\0') {
            EXPECT_TRUE(fs::exists(folder_ / c.writes));
        }
    }
    EXPECT_FALSE(fs::exists(folder_ / "SIX.DNA"));
    // Each refused row that names an output uses SIX or X, so these two checks show that none of
    // them left a file behind.
    EXPECT_FALSE(fs::exists(folder_ / "X.DNA"));
    GeneRecord eight;
    readGeneFile(folder_ / "EIGHT.DNA", eight);
    // Of the two records for generation 8 the later one is written: ACGTACGGTAC, not ACGTTACGTAC.
    EXPECT_EQ(eight.dna, "ACGTACGGTAC");
    EXPECT_EQ(eight.parentName, "HAND");
    // Pins the file byte for byte, including the spaces around the age and the CR LF after each
    // line.
    EXPECT_EQ(readWhole(folder_ / "FIVE.DNA"), "AGE= 5 \r\nMOM=HAND\r\nDNA=ACGTACGTAC\r\n");
}

}  // namespace
}  // namespace codon
