// The programs that read a gene the user may have typed say so, in one line on standard error
// naming the file and how to mend it, when its lines end in LF alone and it is therefore read as
// one line; none of them then ends with status 0.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "scratch_folder.h"

namespace codon {
namespace {

// Runs the built program through the shell on small gene files and reads what it wrote to standard
// error. Each test writes its files into a ScratchFolder, runs a table of commands there with the
// output sent to out.txt and err.txt, and then looks for the warning, or for its absence, in
// err.txt. This helper counts the warnings, so that one printed twice is noticed.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(LineFeedWarning, EveryCommandSaysItOnceNamingTheFileAndEndsWithStatus1) {
    testfiles::ScratchFolder folder;
    testfiles::writeBytes(folder / "TYPED.DNA", "AGE=5\nMOM=X\nDNA=ATGCCA\n");
    testfiles::writeBytes(folder / "SAVED.DNA", "AGE= 5 \r\nMOM=X\r\nDNA=ATGCCA\r\n");
    const struct {
        const char* command;
        const char* file;
    } cases[] = {
        {"score TYPED.DNA", "TYPED.DNA"},
        {"score - < TYPED.DNA", "-"},
        {"evolve TYPED.DNA --trials 3 --quiet", "TYPED.DNA"},
        {"render TYPED.DNA -o typed.png", "TYPED.DNA"},
        {"search TYPED.DNA -n 3 -q -o typed-search", "TYPED.DNA"},
        {"--headless --trials 3 typed", "TYPED.DNA"},
    };
    for (const auto& c : cases) {
        for (const bool typed : {true, false}) {
            std::string arguments = c.command;
            if (!typed) {
                for (const std::string from : {"TYPED", "typed"}) {
                    if (const auto at = arguments.find(from); at != std::string::npos) {
                        arguments.replace(at, from.size(), from == "TYPED" ? "SAVED" : "saved");
                    }
                }
            }
            SCOPED_TRACE(arguments);
            const bool fromInput = arguments.find(" < ") != std::string::npos;
            const std::string run = "cd '" + folder.path().string() +
                                    "' && HOME=. XDG_STATE_HOME=./state " CODON_BINARY " " + arguments +
                                    " > out.txt 2> err.txt" + (fromInput ? "" : " < /dev/null");
            const int raw = std::system(run.c_str());
            ASSERT_TRUE(WIFEXITED(raw));
            EXPECT_EQ(WEXITSTATUS(raw), typed ? 1 : 0);
            const std::string err = testfiles::readBytes(folder / "err.txt");
            if (typed) {
                EXPECT_EQ(count(err, "LF alone"), 1u) << err;
                EXPECT_NE(err.find(std::string(c.file) + ": its lines end in LF alone, so the whole "),
                          std::string::npos)
                    << err;
                // How to mend it, with the file's own name where it names one.
                const std::string mend = std::string(c.file) == "-"
                                             ? "through: sed 's/\\r*$/\\r/'\n"
                                             : "sed -i 's/\\r*$/\\r/' " + std::string(c.file) + "\n";
                EXPECT_NE(err.find(mend), std::string::npos) << err;
                // A command that cannot go on with the file says so as its own failure; the
                // program's run goes on, and warns.
                const std::string command = arguments.substr(0, arguments.find(' '));
                EXPECT_EQ(err.find(command == "--headless" ? "codon-garden: warning: "
                                                           : "codon-garden " + command + ": "),
                          0u)
                    << err;
            } else {
                EXPECT_EQ(count(err, "LF alone"), 0u) << err;
            }
        }
    }
}

TEST(NoDnaLineWarning, AGeneWithoutADnaLineIsReadAsEmptyAndSaysSo) {
    testfiles::ScratchFolder folder;
    testfiles::writeBytes(folder / "PLAIN.DNA", "ATGCCAGGT\r\n");
    testfiles::writeBytes(folder / "EMPTYDNA.DNA", "AGE= 5 \r\nDNA=\r\n");
    const struct {
        const char* command;
        const char* warnedFile;  // empty: no warning
    } cases[] = {
        {"score - < PLAIN.DNA", "-"},
        {"score PLAIN.DNA", "PLAIN.DNA"},
        {"--headless --no-recovery --trials 1 plain", "PLAIN.DNA"},
        // An empty DNA= line is a DNA line: the gene is empty as written.
        {"score EMPTYDNA.DNA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string run = "cd '" + folder.path().string() +
                                "' && HOME=. XDG_STATE_HOME=./state " CODON_BINARY " " + c.command +
                                " > out.txt 2> err.txt";
        const int raw = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        const std::string err = testfiles::readBytes(folder / "err.txt");
        if (*c.warnedFile == '\0') {
            EXPECT_EQ(err.find("no DNA= line"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find(std::string(c.warnedFile) + ": no DNA= line: read as an empty gene\n"),
                      std::string::npos)
                << err;
            // Said by the command that read it, or by the program.
            const std::string command(c.command, std::string_view(c.command).find(' '));
            EXPECT_EQ(err.rfind(command.rfind("--", 0) == 0 ? "codon-garden: warning: "
                                                            : "codon-garden " + command + ": warning: ",
                                0),
                      0u)
                << err;
        }
    }
}

}  // namespace
}  // namespace codon
