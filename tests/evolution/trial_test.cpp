// Tests of one evolution trial: which mutants are scored, which are accepted, and the numbers
// the record takes.
#include "evolution/trial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace codon {
namespace {

// A stage whose mutation and score are given by the test, and which records every call.
class ScriptedStage : public TrialStage {
public:
    // By default the mutant stays equal to the reference; a test puts its own change here before
    // the trial runs.
    std::function<void(std::string&)> edit = [](std::string&) {};
    float score = 0.0f;

    std::vector<std::string> copiesHanded;
    std::vector<std::string> mutantsMade;
    std::vector<std::string> mutantsScored;
    std::vector<std::pair<std::int32_t, float>> panelShown;
    // The record is stored as a copy made during the call, so it shows what the stage saw at that
    // moment, not what the record became later.
    std::vector<std::pair<GeneRecord, float>> acceptances;

    // Stores the text before editing it, to show what the trial handed over. It also has to raise
    // the counter itself, as applyMutation does, because the trial takes its number from there.
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator&) override {
        copiesHanded.push_back(mutantDna);
        edit(mutantDna);
        ++generationCounter;
        return MutationKind::Substitution;
    }
    void mutantMade(const std::string& mutantDna) override { mutantsMade.push_back(mutantDna); }
    float scoreMutant(const std::string& mutantDna) override {
        mutantsScored.push_back(mutantDna);
        return score;
    }
    void mutantScored(std::int32_t trialNumber, float lifeValue) override {
        panelShown.emplace_back(trialNumber, lifeValue);
    }
    void mutantAccepted(const GeneRecord& record, float lifeValue) override {
        acceptances.emplace_back(record, lifeValue);
    }
};

GeneRecord loadedGene(std::int32_t birthGeneration) {
    GeneRecord record;
    record.geneName = "NUKL";
    record.parentName = "GOD";
    record.birthGeneration = birthGeneration;
    // Twenty letters, starting with A: the length checks and sameLetter depend on both.
    record.dna = "ATGGCATTACGGATCCATGA";
    return record;
}

const auto appendA = [](std::string& dna) { dna += 'A'; };
const auto leaveAsIs = [](std::string&) {};
// A substitution that happens to pick the letter already there. The mutation took place, but the
// DNA is the same as before.
const auto sameLetter = [](std::string& dna) { dna[0] = 'A'; };
// std::string compares by length and keeps zero bytes, so this mutant differs from the reference;
// a comparison as C strings would call them equal.
const auto appendNul = [](std::string& dna) { dna += '\0'; };

// The fields changed and accepted are separate because a mutant can differ and still be refused
// for its score, while an unchanged one is refused whatever its score would be.
struct TrialCase {
    const char* what;
    std::function<void(std::string&)> edit;
    float score;
    bool changed;
    bool accepted;
};

TEST(RunTrial, AcceptsAChangedMutantThatScoresNoLower) {
    const float reference = 100.0f;
    // The limit is inclusive: a score equal to the reference is accepted, while the nearest float
    // below 100 is not. The score of 7584 in the unchanged cases would win if it were asked for,
    // so a refusal there shows that the comparison of the DNA decides first.
    const std::vector<TrialCase> cases = {
        {"equal life value", appendA, reference, true, true},
        {"higher life value", appendA, 101.0f, true, true},
        {"a hair lower", appendA, std::nextafter(reference, 0.0f), true, false},
        {"much lower", appendA, 0.0f, true, false},
        {"unchanged, however high it would score", leaveAsIs, 7584.0f, false, false},
        {"substituted by the same letter", sameLetter, 7584.0f, false, false},
        {"differs only by a trailing zero byte", appendNul, reference, true, true},
    };
    for (const TrialCase& c : cases) {
        GeneRecord record = loadedGene(100);
        // Kept apart because runTrial writes an accepted mutant into the record.
        const GeneRecord loaded = record;
        EvolutionState state = startEvolution(record, reference);
        ScriptedStage stage;
        stage.edit = c.edit;
        stage.score = c.score;
        std::string scratch;

        const TrialResult result = runTrial(record, state, stage, scratch);

        std::string mutant = loaded.dna;
        c.edit(mutant);
        // An unchanged mutant is not scored; the trial reports the reference's life value for it.
        const float mutantLifeValue = c.changed ? c.score : reference;
        EXPECT_EQ(result.kind, MutationKind::Substitution) << c.what;
        EXPECT_EQ(result.trialNumber, 101) << c.what;
        EXPECT_EQ(result.dnaChanged, c.changed) << c.what;
        EXPECT_EQ(result.accepted, c.accepted) << c.what;
        EXPECT_EQ(result.mutantLifeValue, mutantLifeValue) << c.what;
        EXPECT_EQ(state.generationCounter, 101) << c.what;

        EXPECT_EQ(stage.copiesHanded, std::vector<std::string>{loaded.dna}) << c.what;
        EXPECT_EQ(stage.mutantsMade, std::vector<std::string>{mutant}) << c.what;
        // Scoring is skipped for unchanged DNA, yet the panel below is still told a trial number
        // and a life value once.
        EXPECT_EQ(stage.mutantsScored.size(), c.changed ? 1u : 0u) << c.what;
        ASSERT_EQ(stage.panelShown.size(), 1u) << c.what;
        EXPECT_EQ(stage.panelShown[0].first, 101) << c.what;
        EXPECT_EQ(stage.panelShown[0].second, mutantLifeValue) << c.what;

        if (c.accepted) {
            EXPECT_EQ(record.dna, mutant) << c.what;
            EXPECT_EQ(record.birthGeneration, 101) << c.what;
            EXPECT_EQ(state.referenceLifeValue, c.score) << c.what;
            ASSERT_EQ(stage.acceptances.size(), 1u) << c.what;
            // The stage must receive the record after its update, with the mutant's DNA and the
            // new birth generation already in place.
            EXPECT_EQ(stage.acceptances[0].first.dna, mutant) << c.what;
            EXPECT_EQ(stage.acceptances[0].first.birthGeneration, 101) << c.what;
            EXPECT_EQ(stage.acceptances[0].second, c.score) << c.what;
        } else {
            EXPECT_EQ(record.dna, loaded.dna) << c.what;
            EXPECT_EQ(record.birthGeneration, 100) << c.what;
            EXPECT_EQ(state.referenceLifeValue, reference) << c.what;
            EXPECT_TRUE(stage.acceptances.empty()) << c.what;
        }
        // Accepting a mutant leaves both names alone, whatever the outcome of the trial.
        EXPECT_EQ(record.geneName, loaded.geneName) << c.what;
        EXPECT_EQ(record.parentName, loaded.parentName) << c.what;
    }
}

TEST(RunTrial, CounterStartsAtTheLoadedBirthGeneration) {
    const GeneRecord record = loadedGene(100);
    const EvolutionState state = startEvolution(record, 42.0f);
    // The counter takes over the loaded generation unchanged, so the first trial after loading 100
    // gets number 101.
    EXPECT_EQ(state.generationCounter, 100);
    EXPECT_EQ(state.referenceLifeValue, 42.0f);
    // The generator starts from a fixed state, which makes a run repeatable for the same gene.
    EXPECT_EQ(state.random.state(), RandomGenerator::startState);
}

TEST(RunTrial, EveryTrialTakesTheNextNumberAndAcceptedOnesBecomeTheBirthGeneration) {
    GeneRecord record = loadedGene(100);
    EvolutionState state = startEvolution(record, 50.0f);
    ScriptedStage stage;
    stage.edit = appendA;
    std::string scratch;

    struct Step {
        float score;
        std::int32_t trialNumber;
        std::int32_t birthGeneration;
        std::size_t length;
    };
    // A rejected trial still uses up a number, so the birth generation can jump, here from 101 to
    // 103. The length grows by one with an acceptance and stays put after a rejection.
    const std::vector<Step> steps = {
        {50.0f, 101, 101, 21},  // accepted
        {10.0f, 102, 101, 21},  // rejected: the reference keeps its number
        {60.0f, 103, 103, 22},  // accepted
        {60.0f, 104, 104, 23},  // accepted at the new, higher reference value
        {59.0f, 105, 104, 23},  // rejected against 60, not against the loaded 50
    };
    for (const Step& step : steps) {
        stage.score = step.score;
        const TrialResult result = runTrial(record, state, stage, scratch);
        EXPECT_EQ(result.trialNumber, step.trialNumber);
        EXPECT_EQ(record.birthGeneration, step.birthGeneration) << "trial " << step.trialNumber;
        EXPECT_EQ(record.dna.size(), step.length) << "trial " << step.trialNumber;
    }
    // Each trial starts from a copy of the reference of that moment, never from the scratch
    // text the previous trial left behind.
    ASSERT_EQ(stage.copiesHanded.size(), steps.size());
    // Trial 2 is rejected and leaves 22 letters in the scratch text, yet trial 3 is handed 21, the
    // length of the reference.
    const std::vector<std::size_t> copiedLengths = {20, 21, 21, 22, 23};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(stage.copiesHanded[i].size(), copiedLengths[i]) << "trial " << i + 1;
    }
}

// The real mutation, so that the trial's use of the loop's one generator and counter shows.
class MutatingStage : public TrialStage {
public:
    float score = 0.0f;
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return applyMutation(mutantDna, generationCounter, random);
    }
    float scoreMutant(const std::string&) override { return score; }
};

TEST(RunTrial, MutationsFollowTheLoopsOneGeneratorFromTrialToTrial) {
    GeneRecord record = loadedGene(100);
    EvolutionState state = startEvolution(record, 10.0f);
    MutatingStage stage;
    stage.score = 0.0f;  // every changed mutant is rejected, so the reference stays
    std::string scratch;

    // A second generator and counter, starting from the same values as the trial's own, so that
    // the two sequences can be compared step by step.
    RandomGenerator random;
    std::int32_t counter = 100;
    for (int trial = 1; trial <= 30; ++trial) {
        std::string expected = record.dna;
        // Makes the same mutation on a separate copy of the reference. It stays in step with the
        // trial as long as runTrial draws no random numbers beyond those of the mutation.
        const MutationKind expectedKind = applyMutation(expected, counter, random);

        const TrialResult result = runTrial(record, state, stage, scratch);

        EXPECT_EQ(result.kind, expectedKind) << "trial " << trial;
        EXPECT_EQ(result.trialNumber, counter) << "trial " << trial;
        // After a rejected trial the scratch text still holds the mutant, which is how it can be
        // read here.
        EXPECT_EQ(scratch, expected) << "trial " << trial;
        // A mutation may put back the same letter, so whether the DNA changed is worked out from
        // the texts and not assumed.
        EXPECT_EQ(result.dnaChanged, expected != record.dna) << "trial " << trial;
        // Comparing the states finds an extra or missing draw in the very trial where it happens,
        // even if the mutants still agree.
        EXPECT_EQ(state.random.state(), random.state()) << "trial " << trial;
        EXPECT_FALSE(result.accepted) << "trial " << trial;
    }
    // The counter has moved on by 30 trials, but the reference keeps the generation it was loaded
    // with, as no mutant was accepted.
    EXPECT_EQ(record.birthGeneration, 100);
}

}  // namespace
}  // namespace codon
