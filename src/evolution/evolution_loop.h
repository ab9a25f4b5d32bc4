// The interactive program's start-up (clear, load, frame) and the evolution loop that runs
// trials on the screen until Quit, the break key, or a trial limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "evolution/trial.h"
#include "genefile/dna_file.h"
#include "genefile/gene_record.h"
#include "genefile/record_log.h"
#include "evolution/host.h"
#include "evolution/platform_hooks.h"

namespace codon {

struct EvolutionOptions {
    // The run ends after this trial (1 is the first after start-up), as by the break key.
    std::optional<std::int64_t> trialLimit;
    // The DNA file named on the command line, KIROKU.DAT and saved genes are all found here.
    std::filesystem::path folder = ".";
    // The gene is read from this file instead of the one the command text names, and keeps the
    // name the command text gives it: a run taken up from a copy kept elsewhere.
    std::optional<std::filesystem::path> geneFile;
    // A gene file that a save replaces is kept here first (the state folder's replaced/); none
    // keeps nothing.
    std::optional<std::filesystem::path> replacedFolder;
    // Paints and echoes every mutant at once instead of only when someone looks, which gives
    // the same screens more slowly: for comparing the two.
    bool paintEveryMutant = false;
    // How the record log KIROKU.DAT reaches its file (the page's storage takes it at once).
    RecordLogWriting recordLog;
    // Scores the mutants while painting is put off; without one each is read from its start.
    MutantScorer* scorer = nullptr;
    // The tiles of a brood when breeding by eye: 4, 9 or 16.
    int broodSize = defaultBroodSize;
};

enum class EndReason { quit, trialLimit, ended, startupFailure };

struct ProgramOutcome {
    int exitStatus = 0;
    EndReason reason = EndReason::ended;
    // The gene record as the run left it.
    GeneRecord record;
    // For a start-up failure, the file and the failure in English, in UTF-8, for standard error
    // ("NOSUCH.DNA: no such file (ERR=53)"); the screen shows the Japanese message.
    std::string startupFailureReason{};
};

// Thrown after the last trial a limit allows, once that trial is finished.
struct TrialLimitReached : ProgramEnd {};

// The gene named by the command text, read from the folder. A name that the upper-casing of the
// rule does not find is looked for ignoring case. A gene born at the counter's largest value is
// refused (requireRoomForATrial). Throws FileFailure.
// With geneFile the gene is read from there under the same name.
// notes, when given, gets what the reading noticed.
GeneRecord loadStartupGene(std::string_view commandText, const std::filesystem::path& folder,
                           const std::optional<std::filesystem::path>& geneFile = std::nullopt,
                           GeneFileNotes* notes = nullptr);

// Start-up and the evolution. Whatever ends the run (Quit, the break key, a script out of keys,
// the trial limit, a gene that cannot be read) has closed every file by the time this returns.
// A start-up failure is shown on the text screen and reported to the host's failure hook.
ProgramOutcome runProgram(Host& host, std::string_view commandText, const EvolutionOptions& options);

// Evolves the loaded gene on the framed screen. Never returns: it ends by throwing ProgramEnd
// (QuitChosen, TrialLimitReached, or whatever the host's keys throw).
[[noreturn]] void runEvolution(Host& host, GeneRecord& record, const EvolutionOptions& options);

}  // namespace codon
