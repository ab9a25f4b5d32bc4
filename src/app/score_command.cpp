// codon-garden score: the life value and length of genes read from DNA files or given as text,
// computed from the creature's rectangles without painting a page.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "app/commands.h"
#include "app/standard_output.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"
#include "lifevalue/life_value_terms.h"
#include "machine/charset.h"
#include "machine/interrupt.h"
#include "machine/interruptible_streams.h"

namespace codon {
namespace {

const char* const scoreUsageLines =
    "Usage: codon-garden score [--terms] FILE...\n"
    "       codon-garden score [--terms] --dna TEXT\n";

const char* const scoreDescription =
    "Prints one line per gene: the file name (or - for --dna), a tab, the life value, a tab,\n"
    "the length of the DNA in bytes. FILE is a DNA file (AGE=, MOM=, DNA= lines), opened with\n"
    "the path exactly as given, or - for standard input; TEXT is the DNA itself, taken byte\n"
    "for byte. Genes are scored in the order given.\n";

const char* const scoreFooter =
    "A file that cannot be read is reported on standard error and the others are still scored;\n"
    "the exit status is then 1. After -- every argument is a file name.\n";

// One gene to score, in the order the command line gives them.
struct ScoreInput {
    bool isText = false;  // --dna TEXT rather than a file
    std::string value;
};

struct ScoreCommandLine {
    CLI::App command{"", "codon-garden score"};
    std::vector<std::string> files, texts;
    CLI::Option* filesOption = nullptr;
    CLI::Option* textsOption = nullptr;
    CLI::Option* termsOption = nullptr;

    ScoreCommandLine() {
        describeCommand(command, scoreUsageLines, scoreDescription, scoreFooter);
        filesOption = command.add_option("FILE", files, "DNA files, - for standard input");
        textsOption = command
                          .add_option("--dna", texts,
                                      "score TEXT instead of a file (may be given more than once)")
                          ->type_name("TEXT")
                          ->allow_extra_args(false);
        termsOption = command.add_flag("--terms")->description(
            "three more columns after the length: blockTerm, symmetryTerm, and 1 when the "
            "creature reaches the border ring (its life value is then 0), else 0");
    }

    // The files and texts in the order given.
    std::vector<ScoreInput> inputs() const {
        std::vector<ScoreInput> inputs;
        std::size_t file = 0;
        std::size_t text = 0;
        for (const CLI::Option* option : command.parse_order()) {
            if (option == filesOption) inputs.push_back({false, files.at(file++)});
            if (option == textsOption) inputs.push_back({true, texts.at(text++)});
        }
        return inputs;
    }
};

// The whole of standard input, as a DNA file's bytes. A terminal or a pipe that sends nothing
// holds the command only until the break key (RunInterrupted).
std::string readStandardInput() {
    std::string bytes;
    char buffer[65536];
    try {
        while (const std::size_t got = readInterruptibly(STDIN_FILENO, buffer, sizeof buffer)) {
            bytes.append(buffer, got);
        }
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("cannot read standard input: ") + error.what());
    }
    return bytes;
}

// Set by --terms: the breakdown follows the length.
bool showTerms = false;

void printScore(std::string_view name, std::string_view dna) {
    const float lifeValue = lifeValueWithoutPainting(dna);
    std::printf("%.*s\t%.0f\t%zu", static_cast<int>(name.size()), name.data(),
                static_cast<double>(lifeValue), dna.size());
    if (showTerms) {
        const LifeValueTerms terms = lifeValueTerms(dna);
        std::printf("\t%d\t%d\t%d", terms.blockTerm, terms.symmetryTerm, terms.reachesBorder ? 1 : 0);
    }
    std::printf("\n");
}

void reportUnreadable(std::string_view name, std::string_view message) {
    std::fprintf(stderr, "codon-garden score: %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(message.size()), message.data());
}

// False when the file could not be read; its failure is then on standard error.
bool scoreFile(const std::string& path) {
    GeneRecord record;
    try {
        const GeneFileNotes notes = path == standardStream ? loadGeneFile(readStandardInput(), record)
                                                           : readGeneFile(path, record);
        // Read as one line, the gene would score as something its file does not show.
        if (notes.lineFeedInLine) {
            std::fprintf(stderr, "codon-garden score: %s\n", lineFeedRefusal(path).c_str());
            return false;
        }
        warnOfLineFeedLines(path, notes);
    } catch (const FileFailure& failure) {
        reportUnreadable(path, failure.what());
        return false;
    } catch (const std::exception& error) {
        reportUnreadable(path, error.what());
        return false;
    }
    printScore(path, record.dna);
    return true;
}

// False for a text longer than any text of the program may be.
bool scoreText(const std::string& dna) {
    if (dna.size() > maxTextLength) {
        reportUnreadable("-", englishFailure(FailureCode::textTooLong));
        return false;
    }
    printScore("-", dna);
    return true;
}

}  // namespace

int runScoreCommand(const Arguments& arguments) {
    // Check the whole command line first, so that a mistake prints nothing but the usage.
    ScoreCommandLine line;
    std::vector<ScoreInput> inputs;
    const std::optional<int> done = readCommandLine(line.command, arguments, [&] {
        inputs = line.inputs();
        showTerms = line.termsOption->count() > 0;
        if (inputs.empty() && showTerms) throw UsageError("--terms needs a gene to score");
        if (inputs.empty()) throw UsageError("score needs a DNA file or --dna TEXT");
        std::size_t fromStandardInput = 0;
        for (const ScoreInput& input : inputs) {
            if (!input.isText && input.value == standardStream) ++fromStandardInput;
        }
        if (fromStandardInput > 1) throw UsageError("standard input (-) can be read only once");
    });
    if (done) return *done;

    bool allRead = true;
    for (const ScoreInput& input : inputs) {
        allRead = (input.isText ? scoreText(input.value) : scoreFile(input.value)) && allRead;
        std::fflush(stdout);
        // A reader that has gone away takes no more lines; the break key ends the list here.
        if (standardOutputFailed()) return 1;
        if (interruptRequested()) return breakExitStatus();
    }
    return allRead ? 0 : 1;
}

}  // namespace codon
