// codon-garden score: the life value and length of genes read from DNA files or given as text,
// computed from the creature's rectangles without painting a page.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/standard_output.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"
#include "lifevalue/life_value_terms.h"
#include "platform/charset.h"
#include "platform/interrupt.h"

namespace codon {
namespace {

const char* const scoreUsage =
    "Usage: codon-garden score [--terms] FILE...\n"
    "       codon-garden score [--terms] --dna TEXT\n"
    "\n"
    "Prints one line per gene: the file name (or - for --dna), a tab, the life value, a tab,\n"
    "the length of the DNA in bytes. FILE is a DNA file (AGE=, MOM=, DNA= lines), opened with\n"
    "the path exactly as given; TEXT is the DNA itself, taken byte for byte.\n"
    "A file that cannot be read is reported on standard error and the others are still scored;\n"
    "the exit status is then 1.\n"
    "\n"
    "  --terms      three more columns after the length: blockTerm, symmetryTerm, and 1 when\n"
    "               the creature reaches the border ring (its life value is then 0), else 0\n"
    "  --dna TEXT   score TEXT instead of a file (may be given more than once)\n"
    "  --           every later argument is a file name\n"
    "  --help       show this help\n";

int usageError(const char* problem) {
    if (problem != nullptr) std::fprintf(stderr, "codon-garden score: %s\n", problem);
    std::fputs(scoreUsage, stderr);
    return 2;
}

// Set by --terms: the breakdown follows the length.
bool showTerms = false;

void printScore(std::string_view name, std::string_view dna) {
    const float lifeValue = lifeValueWithoutPainting(dna);
    std::printf("%.*s\t%.0f\t%zu", static_cast<int>(name.size()), name.data(),
                static_cast<double>(lifeValue), dna.size());
    if (showTerms) {
        const LifeValueTerms terms = lifeValueTerms(dna);
        std::printf("\t%d\t%d\t%d", terms.blockTerm, terms.symmetryTerm,
                    terms.reachesBorder ? 1 : 0);
    }
    std::printf("\n");
}

void reportUnreadable(std::string_view name, std::string_view message) {
    std::fprintf(stderr, "codon-garden: %.*s: %.*s\n", static_cast<int>(name.size()),
                 name.data(), static_cast<int>(message.size()), message.data());
}

// False when the file could not be read; its failure is then on standard error.
bool scoreFile(const std::string& path) {
    GeneRecord record;
    try {
        warnOfLineFeedLines(path, readGeneFile(path, record));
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
        reportUnreadable("-", shiftJisToUtf8(failureMessage(FailureCode::textTooLong)));
        return false;
    }
    printScore("-", dna);
    return true;
}

}  // namespace

int runScoreCommand(const Arguments& arguments) {
    if (arguments.empty()) return usageError(nullptr);

    // Check the whole command line first, so that a mistake prints nothing but the usage.
    bool optionsEnded = false;
    showTerms = false;
    std::size_t genes = 0;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        if (optionsEnded) {
            ++genes;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--terms") {
            showTerms = true;
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(scoreUsage, stdout);
            return 0;
        } else if (argument == "--dna") {
            if (k + 1 >= arguments.size()) return usageError("--dna needs the DNA text");
            ++k;
            ++genes;
        } else if (argument.size() > 1 && argument[0] == '-') {
            const std::string problem = "unknown option " + argument;
            return usageError(problem.c_str());
        } else {
            ++genes;
        }
    }
    if (showTerms && genes == 0) return usageError("--terms needs a gene to score");

    bool allRead = true;
    optionsEnded = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--terms") {
            continue;
        } else if (!optionsEnded && argument == "--dna") {
            allRead = scoreText(arguments[++k]) && allRead;
        } else {
            allRead = scoreFile(argument) && allRead;
        }
        std::fflush(stdout);
        // A reader that has gone away takes no more lines; the break key ends the list here.
        if (standardOutputFailed()) return 1;
        if (interruptRequested()) return breakExitStatus();
    }
    return allRead ? 0 : 1;
}

}  // namespace codon
