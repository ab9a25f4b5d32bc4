// One trial of the evolution, shared by the interactive program and batch runs: copy the
// reference, mutate, score, and accept a mutant that differs and scores no lower.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "genefile/gene_record.h"
#include "mutation/mutation.h"
#include "mutation/random_generator.h"

namespace codon {

// The loop's own state beside the gene record.
struct EvolutionState {
    std::int32_t generationCounter = 0;
    float referenceLifeValue = 0.0f;
    RandomGenerator random;
};

// The counter starts at the loaded birth generation.
EvolutionState startEvolution(const GeneRecord& record, float referenceLifeValue);

// Refuses, at start, a gene born at the 32-bit counter's largest value: the first trial could
// not be numbered. Throws FileFailure(overflow) with the reason in plain words.
void requireRoomForATrial(const GeneRecord& record);

struct TrialResult {
    MutationKind kind = MutationKind::Insertion;
    std::int32_t trialNumber = 0;  // the counter after this trial's mutation
    float mutantLifeValue = 0.0f;
    bool dnaChanged = false;
    bool accepted = false;
    // Where the mutant differs from the reference it was made from, when the stage knows.
    std::optional<DnaEdit> edit;
};

// The steps of a trial that differ between a shown and a batch evolution.
class TrialStage {
public:
    virtual ~TrialStage() = default;
    // Mutates the copy and advances the counter (the interactive program also shows the label).
    virtual MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                                RandomGenerator& random) = 0;
    // Where the last mutate changed the copy, for a stage that keeps it; what follows the run
    // (the lineage history) then takes the edit over instead of comparing the two texts.
    virtual std::optional<DnaEdit> lastEdit() const { return std::nullopt; }
    // A stage that needs the mutant only while it is scored may have the reference's own text
    // edited into it and back: on a long gene that spares copying, comparing and scanning the
    // whole text each trial. Such a stage's mutate keeps in removedBytes what it took out (see
    // applyMutation) and lastEdit tells where it edited.
    virtual bool editsInPlace() const { return false; }
    virtual MutationKind mutateInPlace(std::string& dna, std::int32_t& generationCounter,
                                       RandomGenerator& random, std::string& removedBytes) {
        removedBytes.clear();
        return mutate(dna, generationCounter, random);
    }
    // Every mutant, changed or not, before it is scored (the interactive program draws it).
    virtual void mutantMade(const std::string& mutantDna) { (void)mutantDna; }
    // The life value of a mutant whose DNA differs from the reference's.
    virtual float scoreMutant(const std::string& mutantDna) = 0;
    virtual void mutantScored(std::int32_t trialNumber, float lifeValue) {
        (void)trialNumber;
        (void)lifeValue;
    }
    // After the record has taken the accepted mutant (redraw, record line, bell).
    virtual void mutantAccepted(const GeneRecord& record, float lifeValue) {
        (void)record;
        (void)lifeValue;
    }
};

// Scores the mutants of one reference without painting, as fast as it can: a scorer may keep
// what it learnt from reading the reference. Every value is lifeValueWithoutPainting's.
class MutantScorer {
public:
    virtual ~MutantScorer() = default;
    // The text the mutants are made from; its life value.
    virtual float setReference(std::string_view dna) = 0;
    // The life value of a text that differs from the reference.
    virtual float score(std::string_view mutant) = 0;
    // The text scored last, dna, is the reference now.
    virtual void acceptLastScored(std::string_view dna) = 0;
};

// Runs one trial on the record. mutantDna is the caller's scratch text, kept between trials to
// spare an allocation: the mutant, or for a stage that edits in place the bytes the edit took
// out, with the record's text back as it was when the mutant is rejected. With acceptAnyway the mutant is accepted whatever its life value, as a
// person's pick among a brood is.
TrialResult runTrial(GeneRecord& record, EvolutionState& state, TrialStage& stage, std::string& mutantDna,
                     bool acceptAnyway = false);

}  // namespace codon
