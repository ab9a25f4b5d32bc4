// Changes of a running evolution asked for from beside it (a window's history panel, a key
// script) and made by the evolution loop between trials: go back to an earlier individual and
// evolve on from it, write one as a gene file, or breed by eye.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace codon {

// Makes this individual the reference, the counter back at its birth generation. A replay
// restores the generator state it had when it was accepted, so that the trials after it run
// again as they first did; a new future (anew) keeps the generator as it is, so that they differ.
struct BranchChange {
    std::string dna;
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::uint32_t randomState = 0;  // the individual's own, after its acceptance
    bool anew = false;
};

// Writes this individual as a gene file, its parent the gene's name at that moment. A relative
// path lies in the run's folder.
// With randomState the file gets a fourth line RND=, which readers of gene files pass over and
// `evolve --random-state FILE` reads, so that the run after this individual can be repeated.
struct SaveAsChange {
    std::filesystem::path path;
    std::string dna;
    std::int32_t birthGeneration = 0;
    std::optional<std::uint32_t> randomState;
};

// Breeding by eye. toggle starts breeding (the loop stops between trials and shows a brood, the
// mutants of the next trials) or ends it (the brood on show is dropped as if never made); pick
// makes tile `tile` (0 the first) of the brood on show the reference as an acceptance at its
// trial; another passes the whole brood over and shows the next. pick and another without a
// brood on show, and a pick past the brood's end, change nothing. keep writes tile `tile` as a
// gene file in the run's folder under a fresh name and leaves the brood on show. undo takes back
// the last `tile` picks made since breeding started (1 the last one alone), back to the
// reference, counter and generator before them, and shows their brood again; more than were
// made takes back all of them.
struct BreedChange {
    enum class Kind { toggle, pick, another, keep, undo };
    Kind kind = Kind::toggle;
    std::size_t tile = 0;
};

using RunChange = std::variant<BranchChange, SaveAsChange, BreedChange>;

class RunChangeSource {
public:
    virtual ~RunChangeSource() = default;
    // The next change waiting, if any, taken from the source. Called from the program's thread
    // once per trial before the key step, so it must be cheap when nothing waits.
    virtual std::optional<RunChange> takeRunChange() = 0;
};

// What the loop waits on while a brood is on show and no change is waiting.
class ChoiceWait {
public:
    virtual ~ChoiceWait() = default;
    // Gives the host a moment before the loop looks for a change again: a window shows its
    // frames and takes clicks, a script hands out its next line whatever its trial. A host from
    // which no choice can ever come ends the program by throwing ProgramEnd, as a script out of
    // keys does.
    virtual void awaitChoice() = 0;
};

}  // namespace codon
