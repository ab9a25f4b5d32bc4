// The interactive program's mutants scored as evolve scores them: the letters before a
// mutant's first change are read as the reference was, so that reading is taken over. Every
// front-end of the program (window, headless, page) gives its run this scorer.
#pragma once

#include <string_view>

#include "lifevalue/resuming_scorer.h"
#include "evolution/trial.h"

namespace codon {

class ResumingMutantScorer final : public MutantScorer {
public:
    float setReference(std::string_view dna) override { return scorer_.setReference(dna); }
    float score(std::string_view mutant) override { return scorer_.score(mutant); }
    void acceptLastScored(std::string_view dna) override { scorer_.acceptLastScored(dna); }

private:
    ResumingScorer scorer_;
};

}  // namespace codon
