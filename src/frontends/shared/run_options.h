// The options of an evolution run that every front-end takes alike (--keys, --trials, --brood,
// --no-recovery): declared on a command's CLI11 line, so that the program and the page read them
// with the same words and the same checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "evolution/brood.h"
#include "genefile/record_log.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace codon {

struct RunOptions {
    // The key script: keys, window keys, branches, saves and breeding by trial.
    std::optional<std::filesystem::path> keys;
    // The run ends after this trial (1 is the first after start-up).
    std::optional<std::int64_t> trials;
    // The tiles of a brood when breeding by eye: 4, 9 or 16.
    int brood = defaultBroodSize;
    // Whether the run keeps a recovery copy of its reference.
    bool recovery = true;
    // The history file the run keeps, from which any of its individuals is rebuilt.
    std::optional<std::filesystem::path> history;
    // Where K's recording stops by itself (--record-limit, --record-reserve).
    RecordLogBounds recordBounds = defaultRecordingBounds();
};

// Each option is declared by a call of its own, so that a command's help lists them among its
// other options where it wants them.
class RunOptionsLine {
public:
    void declareKeys(CLI::App& command);
    void declareTrials(CLI::App& command);
    void declareBrood(CLI::App& command);
    void declareNoRecovery(CLI::App& command);
    void declareHistory(CLI::App& command);
    // The first four, in that order.
    // --record-limit and --record-reserve.
    void declareRecordBounds(CLI::App& command);
    // Keys, trials, brood, no recovery and the record bounds, in that order.
    void declareAll(CLI::App& command);

    // Once the command line has been parsed: what it gave, the rest as by default. A count that
    // is not one, or a brood of another size, is a UsageError naming the option.
    RunOptions read() const;

private:
    std::string keys_, trials_, brood_, history_, recordLimit_, recordReserve_;
    CLI::Option* keysOption_ = nullptr;
    CLI::Option* trialsOption_ = nullptr;
    CLI::Option* broodOption_ = nullptr;
    CLI::Option* noRecoveryOption_ = nullptr;
    CLI::Option* historyOption_ = nullptr;
    CLI::Option* recordLimitOption_ = nullptr;
    CLI::Option* recordReserveOption_ = nullptr;
};

}  // namespace codon
