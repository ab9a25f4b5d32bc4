// Tests that scoring mutants by resuming the reference's recorded reading gives every trial the
// life value and the acceptance that reading each mutant from scratch gives, and that an
// accepted mutant leaves the recording a fresh reading of it would make.
#include "lifevalue/resuming_scorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "batch/batch_evolution.h"
#include "batch/batch_test_support.h"
#include "evolution/trial.h"
#include "expression/gene_texts.h"
#include "genefile/dna_file.h"
#include "lifevalue/life_value.h"
#include "mutation/mutation.h"
#include "sweep_sample.h"

namespace codon {
namespace {

using Outcome = ResumingScorer::Outcome;

struct StartGene {
    std::string name;
    std::string dna;
    std::int32_t birthGeneration = 0;
    std::int64_t trials = 0;
};

// Every bundled gene and the benchmark's evolved gene, run long enough for the fast growers to
// come near the longest text, and genes of the kinds that try the rules at their edges.
std::vector<StartGene> startGenes() {
    std::vector<StartGene> genes;
    const std::filesystem::path folders[] = {CODON_SOURCE_DIR "/samples", CODON_SOURCE_DIR "/bench/data"};
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".DNA") continue;
            GeneRecord record;
            readGeneFile(entry.path(), record);
            genes.push_back({entry.path().filename().string(), record.dna, record.birthGeneration, 20000});
        }
    }
    genes.push_back({"random letters", batchtest::mixedDna(3000, 17), 0, 6000});
    genes.push_back(
        {"skip codons and markers", "ATTGAGCACGGGATCTACCCCATTAAATACGAGGAGACTTTTCACAGT", 0, 6000});
    genes.push_back(
        {"a foreign byte ends the drawing", "GAGAGTxGAGCAC" + batchtest::mixedDna(200, 3), 0, 4000});
    // Every stroke goes right: the creature touches its border, scores 0, and every mutant is
    // accepted while it does.
    genes.push_back({"touches the border", std::string(60, 'C') + batchtest::mixedDna(300, 9), 0, 4000});
    genes.push_back({"an empty text", "", 0, 3000});
    return genes;
}

// The trial steps with every mutant scored both ways; a difference fails at once. byEdit makes
// the trials as evolve makes them, in the reference's own text, scored from the edit's shared
// start and end; otherwise each mutant is a copy, compared with the reference by the scorer,
// as the interactive program's are.
class CheckedStage : public TrialStage {
public:
    explicit CheckedStage(bool byEdit) : byEdit_(byEdit) {}

    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        if (!scorer.hasReference()) scorer.setReference(mutantDna);
        return applyMutation(mutantDna, generationCounter, random, &edit_);
    }
    bool editsInPlace() const override { return byEdit_; }
    MutationKind mutateInPlace(std::string& dna, std::int32_t& generationCounter, RandomGenerator& random,
                               std::string& removedBytes) override {
        if (!scorer.hasReference()) scorer.setReference(dna);
        return applyMutation(dna, generationCounter, random, &edit_, &removedBytes);
    }
    std::optional<DnaEdit> lastEdit() const override { return edit_; }
    float scoreMutant(const std::string& mutantDna) override {
        const float resumed = byEdit_ ? scorer.score(mutantDna, edit_.at,
                                                     editSharedEnd(edit_, mutantDna.size()))
                                      : scorer.score(mutantDna);
        const float fromScratch = lifeValueWithoutPainting(mutantDna);
        EXPECT_EQ(resumed, fromScratch) << mutantDna;
        if (resumed != fromScratch) failed = true;
        ++outcomes[static_cast<int>(scorer.lastOutcome())];
        return resumed;
    }
    void mutantAccepted(const GeneRecord& record, float) override {
        scorer.acceptLastScored(record.dna);
        ++acceptanceKinds[static_cast<int>(scorer.lastAcceptance())];
        if (!recordingInOrder(scorer.reference())) {
            ADD_FAILURE() << "recording out of order after acceptance of " << record.dna;
            failed = true;
        }
        // The recording kept is the one a fresh reading of the new reference makes; checked
        // at every acceptance of the shorter genes and at every 8th of the long ones.
        if (record.dna.size() < 4000 || ++acceptances % 8 == 0) {
            ResumingScorer fresh;
            fresh.setReference(record.dna);
            if (!sameReading(fresh.reference(), scorer.reference())) {
                ADD_FAILURE() << "recording differs from a fresh one after acceptance of " << record.dna;
                failed = true;
            }
        }
    }

    ResumingScorer scorer;
    int outcomes[3] = {0, 0, 0};
    int acceptanceKinds[4] = {0, 0, 0, 0};
    int acceptances = 0;
    bool failed = false;

private:
    bool byEdit_;
    DnaEdit edit_;
};

// The trial steps reading every mutant from its first letter.
class FromScratchStage : public TrialStage {
public:
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return applyMutation(mutantDna, generationCounter, random);
    }
    float scoreMutant(const std::string& mutantDna) override { return lifeValueWithoutPainting(mutantDna); }
};

// The trials run from each start gene: all of them in the normal build, a share in the
// sanitizer build (where the long runs no longer bring the fast growers near the longest text).
std::int64_t trialsOf(const StartGene& gene) {
    return std::max<std::int64_t>(gene.trials / testing_sweep::sweepStride, 1);
}

GeneRecord recordOf(const StartGene& gene) {
    GeneRecord record;
    record.geneName = "TEST";
    record.parentName = "GOD";
    record.birthGeneration = gene.birthGeneration;
    record.dna = gene.dna;
    return record;
}

TEST(ResumingScorer, EveryMutantOfLongRunsScoresAsFromScratch) {
    for (const bool byEdit : {true, false}) {
        SCOPED_TRACE(byEdit ? "mutants made in place, scored by their edits" : "mutants copied, compared");
        int outcomes[3] = {0, 0, 0};
        int acceptanceKinds[4] = {0, 0, 0, 0};
        for (const StartGene& gene : startGenes()) {
            SCOPED_TRACE(gene.name);
            GeneRecord record = recordOf(gene);
            CheckedStage stage(byEdit);
            EvolutionState state = startEvolution(record, lifeValueWithoutPainting(record.dna));
            std::string scratch;
            for (std::int64_t trial = 0; trial < trialsOf(gene) && !stage.failed; ++trial) {
                runTrial(record, state, stage, scratch);
            }
            ASSERT_FALSE(stage.failed);
            for (int k = 0; k < 3; ++k) outcomes[k] += stage.outcomes[k];
            for (int k = 0; k < 4; ++k) acceptanceKinds[k] += stage.acceptanceKinds[k];
        }
        // Each way of finding a value must have been taken often for the comparison to mean much.
        const int often = 1000 / static_cast<int>(testing_sweep::sweepStride);
        EXPECT_GT(outcomes[static_cast<int>(Outcome::readBeforeChange)], often);
        EXPECT_GT(outcomes[static_cast<int>(Outcome::rejoined)], often);
        EXPECT_GT(outcomes[static_cast<int>(Outcome::readToItsEnd)], often);
        // And each way of taking an accepted reading over, the splice that repeats a stretch of the
        // reference (a duplication read again from an earlier step) among them.
        using Acceptance = ResumingScorer::Acceptance;
        EXPECT_GT(acceptanceKinds[static_cast<int>(Acceptance::spliced)], often);
        EXPECT_GT(acceptanceKinds[static_cast<int>(Acceptance::splicedRepeating)], often / 10);
        EXPECT_GT(acceptanceKinds[static_cast<int>(Acceptance::readingUnchanged)], often / 10);
    }
}

TEST(ResumingScorer, BatchEvolutionMakesTheTrialsOfTheFromScratchEvolution) {
    for (const StartGene& gene : startGenes()) {
        SCOPED_TRACE(gene.name);
        BatchEvolution batch(recordOf(gene), nullptr);
        GeneRecord record = recordOf(gene);
        FromScratchStage stage;
        EvolutionState state = startEvolution(record, lifeValueWithoutPainting(record.dna));
        ASSERT_EQ(batch.lifeValue(), state.referenceLifeValue);
        std::string scratch;
        for (std::int64_t trial = 1; trial <= trialsOf(gene); ++trial) {
            const TrialResult expected = runTrial(record, state, stage, scratch);
            const TrialResult result = batch.runOneTrial();
            ASSERT_EQ(result.trialNumber, expected.trialNumber) << "trial " << trial;
            ASSERT_EQ(result.mutantLifeValue, expected.mutantLifeValue) << "trial " << trial;
            ASSERT_EQ(result.accepted, expected.accepted) << "trial " << trial;
            ASSERT_EQ(batch.record().dna, record.dna) << "trial " << trial;
        }
        EXPECT_EQ(batch.record().birthGeneration, record.birthGeneration);
    }
}

TEST(ResumingScorer, ChangesAtTheEdgesOfTheRulesFindTheirValueTheRightWay) {
    // GAG draws, ATT skips to the nearer marker, AAA sends the pen home, a foreign byte ends.
    const struct {
        const char* name;
        std::string reference;
        std::string mutant;
        Outcome outcome;
    } cases[] = {
        {"change after a foreign byte ended the reading", "GAGAGTxGGGCCC", "GAGAGTxGGGCCA",
         Outcome::readBeforeChange},
        {"letter added after the end of a whole reading", "GAGAGT", "GAGAGTA", Outcome::readToItsEnd},
        {"skipped letter changed", "GAGATTGGGGGGTACCCCGAG", "GAGATTGGGAGGTACCCCGAG", Outcome::rejoined},
        {"skipped letter removed, marker moves with the text", "GAGATTGGGGGGTACCCCGAG",
         "GAGATTGGGGGTACCCCGAG", Outcome::rejoined},
        {"a nearer marker made in the skipped stretch", "GAGATTGGGGGGTACCCCGAG", "GAGATTGCACGGTACCCCGAG",
         Outcome::readToItsEnd},
        {"the marker destroyed", "GAGATTGGGGGGTACCCCGAG", "GAGATTGGGGGGTAACCCGAG", Outcome::readToItsEnd},
        {"no marker, one added at the end", "GAGATTGGG", "GAGATTGGGTACCCC", Outcome::readToItsEnd},
        {"a stroke changed, then the same stroke and the pen sent home", "GAGCCCGAGAAATTTGGGCCC",
         "GAGCCAGAGAAATTTGGGCCC", Outcome::rejoined},
        {"a branch stroke changed: the branch point never agrees again", "AGTGAGAAAGAGCCCAGT",
         "AGCGAGAAAGAGCCCAGT", Outcome::readToItsEnd},
        {"last letter removed: the last codon becomes short", "GAGAGTGAG", "GAGAGTGA",
         Outcome::readToItsEnd},
        {"change after the creature touched its border", std::string(30, 'C') + "GAGAGT",
         std::string(30, 'C') + "GAGAGA", Outcome::readBeforeChange},
        {"change before the creature touches its border, later strokes taken over",
         "GAGGAGAAA" + std::string(30, 'C'), "GATGAGAAA" + std::string(30, 'C'), Outcome::rejoined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResumingScorer scorer;
        EXPECT_EQ(scorer.setReference(c.reference), lifeValueWithoutPainting(c.reference));
        EXPECT_EQ(scorer.score(c.mutant), lifeValueWithoutPainting(c.mutant));
        EXPECT_EQ(scorer.lastOutcome(), c.outcome);
        scorer.acceptLastScored(c.mutant);
        ResumingScorer fresh;
        fresh.setReference(c.mutant);
        EXPECT_TRUE(sameReading(fresh.reference(), scorer.reference()));
    }
}

TEST(ResumingScorer, ChainsOfAcceptedEditsOfEveryKindKeepTheRecordingExact) {
    // Edits drawn freely, not as the mutation operator draws them, over texts rich in skip
    // codons, markers and pen-home codons; half of them accepted whatever they score.
    std::mt19937 random(99);
    int repeatingSplices = 0;
    for (int chain = 0; chain < 150; ++chain) {
        std::string reference = testing::codonSoup(random, 50 + random() % 900);
        ResumingScorer scorer;
        scorer.setReference(reference);
        for (int edit = 0; edit < 300; ++edit) {
            std::string mutant = reference;
            const auto kind = static_cast<MutationKind>(1 + random() % 5);
            const DnaEdit made = editDna(mutant, kind, 1 + random() % (mutant.size() + 1),
                                         "AGTC"[random() % 4]);
            if (mutant == reference) continue;
            // Odd chains score by the edit's shared start and end, which may be shorter than
            // the texts really share, as evolve does.
            const float resumed = chain % 2 == 1
                                      ? scorer.score(mutant, made.at, editSharedEnd(made, mutant.size()))
                                      : scorer.score(mutant);
            ASSERT_EQ(resumed, lifeValueWithoutPainting(mutant))
                << "reference " << reference << "\nmutant " << mutant;
            if (random() % 2 == 0) {
                scorer.acceptLastScored(mutant);
                repeatingSplices += scorer.lastAcceptance() == ResumingScorer::Acceptance::splicedRepeating;
                reference = mutant;
                ResumingScorer fresh;
                fresh.setReference(reference);
                ASSERT_TRUE(sameReading(fresh.reference(), scorer.reference())) << reference;
            }
        }
    }
    EXPECT_GT(repeatingSplices, 5) << "the splice that repeats a stretch was hardly tried";
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

TEST(ResumingScorer, TextsLongerThanAnyEvolutionMakesAreScoredFromScratch) {
    // The recording numbers steps in 16 bits; a text past the longest one still scores right.
    std::mt19937 random(5);
    const std::string reference = std::string(batchtest::lively) + testing::codonSoup(random, 40000);
    ResumingScorer scorer;
    EXPECT_EQ(scorer.setReference(reference), lifeValueWithoutPainting(reference));
    std::string mutant = reference;
    mutant[20] = mutant[20] == 'A' ? 'C' : 'A';
    EXPECT_EQ(scorer.score(mutant), lifeValueWithoutPainting(mutant));
    scorer.acceptLastScored(mutant);
    const std::string shorter = mutant.substr(0, 900);
    EXPECT_EQ(scorer.score(shorter), lifeValueWithoutPainting(shorter));
    scorer.acceptLastScored(shorter);
    // Back within bounds, the recording is made again and used.
    std::string next = shorter;
    next[400] = next[400] == 'G' ? 'T' : 'G';
    EXPECT_EQ(scorer.score(next), lifeValueWithoutPainting(next));
    ResumingScorer fresh;
    fresh.setReference(shorter);
    EXPECT_TRUE(sameReading(fresh.reference(), scorer.reference()));
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

RecordedReading copyOf(const RecordedReading& r) {
    RecordedReading copy;
    copy.steps = r.steps;
    copy.writes = r.writes;
    for (const SampleSnapshot& snapshot : r.snapshots) {
        copy.snapshots.push_back(
            {snapshot.step, snapshot.write, std::make_unique<SampleGrid>(*snapshot.grid)});
    }
    copy.finalGrid = r.finalGrid;
    copy.lastWriter = r.lastWriter;
    copy.touchedBorder = r.touchedBorder;
    copy.examinedEnd = r.examinedEnd;
    copy.lifeValue = r.lifeValue;
    return copy;
}

TEST(ResumingScorer, TheOrderOfARecordingIsCheckedPartByPart) {
    ResumingScorer scorer;
    scorer.setReference(std::string(batchtest::lively) + batchtest::mixedDna(2000, 11));
    const RecordedReading& recorded = scorer.reference();
    ASSERT_TRUE(recordingInOrder(recorded));
    ASSERT_GT(recorded.writes.size(), 4u);
    ASSERT_GT(recorded.snapshots.size(), 2u);

    // Each case breaks one thing the scorer's searches rely on.
    const std::pair<const char*, std::function<void(RecordedReading&)>> disorders[] = {
        {"no steps", [](RecordedReading& r) { r.steps.clear(); }},
        {"an examined end that falls back", [](RecordedReading& r) { r.steps.back().examinedEnd = -1; }},
        {"a read position that falls back", [](RecordedReading& r) { r.steps[1].readPosition = -5; }},
        {"writes out of step order",
         [](RecordedReading& r) { std::swap(r.writes.front(), r.writes.back()); }},
        {"a write past the last step",
         [](RecordedReading& r) { r.writes.back().step = static_cast<std::int32_t>(r.steps.size()); }},
        {"a write outside the grid",
         [](RecordedReading& r) { r.writes[2].iHigh = static_cast<std::uint8_t>(sampling::sampleCount); }},
        {"a write whose rectangle is turned over",
         [](RecordedReading& r) { r.writes[2].jLow = static_cast<std::uint8_t>(r.writes[2].jHigh + 1); }},
        {"no snapshot at step 0", [](RecordedReading& r) { r.snapshots.erase(r.snapshots.begin()); }},
        {"snapshots out of order", [](RecordedReading& r) { std::swap(r.snapshots[1], r.snapshots[2]); }},
        {"a snapshot at the wrong write", [](RecordedReading& r) { r.snapshots[1].write += 1; }},
        {"a last writer past the last step",
         [](RecordedReading& r) { r.lastWriter[7] = static_cast<std::int16_t>(r.steps.size()); }},
    };
    for (const auto& [what, disorder] : disorders) {
        RecordedReading broken = copyOf(recorded);
        ASSERT_TRUE(recordingInOrder(broken)) << "the copy itself, before: " << what;
        disorder(broken);
        EXPECT_FALSE(recordingInOrder(broken)) << what;
    }
}

}  // namespace
}  // namespace codon
