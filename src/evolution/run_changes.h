// Changes of a running evolution asked for from beside it (a window's history panel, a key
// script) and made by the evolution loop between trials: go back to an earlier individual and
// evolve on from it, or write one as a gene file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace codon {

// Makes this individual the reference with the generator state and counter it had when it was
// accepted, so that the trials after it run again as they first did.
struct BranchChange {
    std::string dna;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::uint32_t randomState = 0;
};

// Writes this individual as a gene file, its parent the gene's name at that moment. A relative
// path lies in the run's folder.
struct SaveAsChange {
    std::filesystem::path path;
    std::string dna;
    std::int32_t birthGeneration = 0;
};

using RunChange = std::variant<BranchChange, SaveAsChange>;

class RunChangeSource {
public:
    virtual ~RunChangeSource() = default;
    // The next change waiting, if any, taken from the source. Called from the program's thread
    // once per trial before the key step, so it must be cheap when nothing waits.
    virtual std::optional<RunChange> takeRunChange() = 0;
};

}  // namespace codon
