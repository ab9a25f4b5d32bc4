// The options of `codon-garden evolve` and the rules that read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codon {

struct EvolveOptions {
    std::string geneFile;  // read with the path exactly as given
    std::optional<std::int64_t> trials;  // none: until interrupted
    std::optional<std::string> recordPath;  // set by --record
    std::optional<std::string> saveName;  // set by --save
    std::optional<std::string> historyPath;  // set by --history
    std::optional<std::uint32_t> randomState;  // set by --random-state: the generator's start
    // set by --random-state FILE: a gene file whose RND= line holds the generator's start
    std::optional<std::string> randomStateFile;
    bool quiet = false;
};

// FILE is the one operand. --record takes the next argument as LOG only when FILE has already
// been given and that argument does not begin with "-"; --record=LOG always names the log.
// Throws UsageError; -h and -V are left to readEvolveCommandLine.
EvolveOptions parseEvolveOptions(const std::vector<std::string>& arguments);

// The command line of evolve as readCommandLine reads it: none when evolve is to run with
// options, else the status it ends with (help or version printed, or the mistake said).
std::optional<int> readEvolveCommandLine(const std::vector<std::string>& arguments, EvolveOptions& options);

// The DNA file that --save NAME writes: NAME itself when its last path component holds a ".",
// otherwise NAME followed by ".DNA", the same completion as for a gene file on the command line.
std::string savedGeneFileName(const std::string& saveName);

}  // namespace codon
