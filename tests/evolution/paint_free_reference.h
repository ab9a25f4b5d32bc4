// The acceptances of an evolution computed without a screen, through the shared trial with a
// stage that scores the clipped rectangles: what the interactive program must agree with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "evolution/trial.h"
#include "expression/expression.h"
#include "genefile/gene_record.h"
#include "genefile/record_log.h"
#include "lifevalue/life_value.h"
#include "mutation/mutation.h"
#include "machine/charset.h"

namespace codon::testing {

struct Acceptance {
    std::int64_t trial = 0;  // 1 is the first trial after start-up
    std::int32_t birthGeneration = 0;
    float lifeValue = 0;
    std::string dna;
};

class PaintFreeStage : public TrialStage {
public:
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return applyMutation(mutantDna, generationCounter, random);
    }
    float scoreMutant(const std::string& mutantDna) override {
        return lifeValueOfRects(clippedCreatureRects(mutantDna));
    }
};

struct PaintFreeRun {
    std::vector<Acceptance> acceptances;
    std::vector<std::int32_t> trialNumbers;  // the counter after each trial
    std::vector<float> mutantLifeValues;
    std::vector<std::string> mutantDnas;
    float loadedLifeValue = 0;

    // The acceptances of trials first..last.
    std::vector<Acceptance> between(std::int64_t first, std::int64_t last) const {
        std::vector<Acceptance> chosen;
        for (const Acceptance& a : acceptances) {
            if (a.trial >= first && a.trial <= last) chosen.push_back(a);
        }
        return chosen;
    }
};

inline PaintFreeRun paintFreeRun(std::string_view dna, std::int32_t birthGeneration, std::int64_t trials) {
    GeneRecord record;
    record.dna = std::string(dna);
    record.birthGeneration = birthGeneration;
    PaintFreeRun run;
    run.loadedLifeValue = lifeValueOfRects(clippedCreatureRects(record.dna));
    EvolutionState state = startEvolution(record, run.loadedLifeValue);
    PaintFreeStage stage;
    std::string scratch;
    for (std::int64_t trial = 1; trial <= trials; ++trial) {
        const TrialResult result = runTrial(record, state, stage, scratch);
        run.trialNumbers.push_back(result.trialNumber);
        run.mutantLifeValues.push_back(result.mutantLifeValue);
        run.mutantDnas.push_back(result.accepted ? record.dna : scratch);
        if (result.accepted) {
            run.acceptances.push_back(
                {trial, record.birthGeneration, state.referenceLifeValue, record.dna});
        }
    }
    return run;
}

// The record log's lines, in UTF-8 without line ends, that a run must write for these
// acceptances.
inline std::vector<std::string> expectedLog(const std::vector<Acceptance>& acceptances,
                                            std::string_view gene, std::string_view parent) {
    std::vector<std::string> lines;
    std::string bytes = recordLogHeader(gene, parent);
    for (const Acceptance& a : acceptances) bytes += recordLine(a.dna, a.birthGeneration, a.lifeValue);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(shiftJisToUtf8(std::string_view(bytes).substr(start, end - start)));
    }
    return lines;
}

}  // namespace codon::testing
