// Breeding by eye in headless runs driven by key scripts: a brood's tiles against the mutants a
// run that paints every mutant makes at those trials, picks and broods passed over against runs
// that made none, a pick below the reference's value kept until something scores no lower, and
// the script lines refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "genefile/dna_file.h"
#include "genefile/record_log_reader.h"
#include "lineage_run.h"

namespace codon {
namespace {

using namespace lineagetest;

// NUKL is born at generation 0, so a trial's generation is its number.
constexpr const char* gene = "NUKL";
constexpr std::int64_t trials = 1500;

std::string breedingScript(std::int64_t at, const std::vector<std::string>& choices) {
    std::string script = "1 K\n" + std::to_string(at) + " BREED\n";
    for (const std::string& choice : choices) script += std::to_string(at) + " " + choice + "\n";
    return script;
}

struct Plain {
    Plain() {
        copySample("NUKL.DNA", folder.path());
        // Painted and scored from the pixels, as the program did before it could put painting off.
        run.paintEveryMutant = true;
        run.run(folder.path(), gene, trials);
    }
    Scratch folder;
    LineageRun run{"1 K\n"};
    std::string log() const { return readWhole(folder / "KIROKU.DAT"); }
};

const Plain& plainRun() {
    static const Plain plain;
    return plain;
}

struct Bred {
    Bred(std::string script, int broodSize = defaultBroodSize) : run(script) {
        copySample("NUKL.DNA", folder.path());
        run.broodSize = broodSize;
        run.run(folder.path(), gene, trials);
    }
    Scratch folder;
    LineageRun run;
    std::string log() const { return readWhole(folder / "KIROKU.DAT"); }
};

// The first trial at or after `from` whose next `span` trials hold no acceptance (acceptable
// true: hold one, not at the first of them).
std::int64_t trialWith(std::int64_t from, std::size_t span, bool acceptable) {
    const auto& made = plainRun().run.collector.trials;
    for (std::int64_t trial = from; trial + static_cast<std::int64_t>(span) <= trials; ++trial) {
        bool any = false;
        for (std::size_t k = 0; k < span; ++k) any = any || made[trial - 1 + k].accepted;
        if (any == acceptable && !made[trial - 1].accepted) return trial;
    }
    return -1;
}

TEST(Breeding, ABroodsTilesAreTheMutantsTheTrialsMakeAndLeavingDropsItAsIfNeverMade) {
    const auto& plain = plainRun().run.collector.trials;
    for (const int size : {4, 9, 16}) {
        for (const std::int64_t at : {trialWith(100, size, true), trialWith(1, size, false)}) {
            ASSERT_GT(at, 0);
            SCOPED_TRACE("brood of " + std::to_string(size) + " at trial " + std::to_string(at));
            const Bred bred(breedingScript(at, {"BREED"}), size);
            ASSERT_EQ(bred.run.broods.broods.size(), 1u);
            const Brood& brood = bred.run.broods.broods.front();
            ASSERT_EQ(brood.tiles.size(), static_cast<std::size_t>(size));
            EXPECT_EQ(brood.firstTrial, at);
            // Up to the first the life value accepts, the trials make them from one reference.
            const std::size_t compared = brood.firstAcceptable.value_or(brood.tiles.size() - 1) + 1;
            for (std::size_t k = 0; k < compared; ++k) {
                const TrialRecord& made = plain[static_cast<std::size_t>(at - 1) + k];
                const BroodTile& tile = brood.tiles[k];
                EXPECT_EQ(tile.trialNumber, made.generation) << "tile " << k;
                EXPECT_EQ(static_cast<int>(tile.kind), made.kind) << "tile " << k;
                EXPECT_EQ(tile.dna, made.mutantDna) << "tile " << k;
                EXPECT_EQ(tile.lifeValue, made.lifeValue) << "tile " << k;
                EXPECT_EQ(made.accepted, brood.firstAcceptable == k) << "tile " << k;
            }
            // The brood left at once: the run is the one that never bred.
            EXPECT_EQ(bred.run.collector.trials, plain);
            EXPECT_EQ(bred.log(), plainRun().log());
        }
    }
}

TEST(Breeding, PickingTheLifeValuesOwnChoiceOrPassingOverABroodItRejectsIsTheRunThatNeverBred) {
    const std::int64_t acceptable = trialWith(300, 9, true);
    const std::int64_t rejected = trialWith(1, 27, false);
    ASSERT_GT(acceptable, 0);
    ASSERT_GT(rejected, 0);
    const Bred look(breedingScript(acceptable, {"BREED"}));
    const std::size_t choice = *look.run.broods.broods.front().firstAcceptable;
    struct Case {
        const char* name;
        std::string script;
    };
    const std::vector<Case> cases = {
        {"the life value's choice picked, then left",
         breedingScript(acceptable, {"PICK " + std::to_string(choice + 1), "BREED"})},
        {"three broods passed over, then left",
         breedingScript(rejected, {"AGAIN", "AGAIN", "AGAIN", "BREED"})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Bred bred(row.script);
        EXPECT_EQ(bred.run.collector.trials, plainRun().run.collector.trials);
        EXPECT_EQ(bred.log(), plainRun().log());
        EXPECT_EQ(bred.run.frontEnd.bellCount(), plainRun().run.frontEnd.bellCount());
    }
}

// After a branch while breeding, a pick of a tile whose mutant left the text as it was is never
// scored: the resuming scorer must start again from the record rather than splice in the reading
// of another trial (which corrupted its recording). Painting every mutant is the plain way.
TEST(Breeding, APickAfterABranchWhileBreedingIsTheRunThatPaintsEveryMutant) {
    const std::string script = breedingScript(400, {"PICK 2", "BRANCH 10", "PICK 4", "BREED"});
    Scratch resumedFolder;
    copySample("NUKL.DNA", resumedFolder.path());
    LineageRun resumed(script);
    resumed.broodSize = 4;
    resumed.resumingScorer = true;
    resumed.run(resumedFolder.path(), gene, trials);
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    LineageRun painted(script);
    painted.broodSize = 4;
    painted.paintEveryMutant = true;
    painted.run(folder.path(), gene, trials);
    ASSERT_EQ(resumed.outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(resumed.collector.trials, painted.collector.trials);
    EXPECT_EQ(readWhole(resumedFolder / "KIROKU.DAT"), readWhole(folder / "KIROKU.DAT"));
}

TEST(Breeding, APickBelowTheReferenceIsKeptUntilAMutantScoresNoLowerThanIt) {
    // A brood holding a changed mutant that scores below the reference.
    std::int64_t at = -1;
    std::size_t low = 0;
    for (std::int64_t candidate = 200; candidate < 1200 && at < 0; candidate += 97) {
        const Bred look(breedingScript(candidate, {"BREED"}));
        const Brood& brood = look.run.broods.broods.front();
        for (std::size_t k = 0; k < brood.tiles.size(); ++k) {
            const BroodTile& tile = brood.tiles[k];
            if (tile.dnaChanged && tile.lifeValue + 100 < brood.referenceLifeValue && tile.lifeValue > 0) {
                at = candidate;
                low = k;
                break;
            }
        }
    }
    ASSERT_GT(at, 0) << "no brood with a mutant well below its reference";

    const Bred bred(breedingScript(at, {"PICK " + std::to_string(low + 1), "BREED"}));
    ASSERT_EQ(bred.run.broods.broods.size(), 2u) << "a new brood follows the pick";
    const BroodTile picked = bred.run.broods.broods.front().tiles[low];
    const auto& made = bred.run.collector.trials;
    // The trials before the pick were tried and not accepted; the pick is accepted at its trial.
    for (std::size_t k = 0; k < low; ++k) EXPECT_FALSE(made[static_cast<std::size_t>(at - 1) + k].accepted);
    const TrialRecord& pickTrial = made[static_cast<std::size_t>(at - 1) + low];
    EXPECT_TRUE(pickTrial.accepted);
    EXPECT_EQ(pickTrial.generation, picked.trialNumber);
    EXPECT_EQ(pickTrial.mutantDna, picked.dna);
    // The next brood, which was left, started at the trial after the pick, and so did the loop.
    EXPECT_EQ(bred.run.broods.broods.back().firstTrial, at + static_cast<std::int64_t>(low) + 1);
    EXPECT_EQ(made[static_cast<std::size_t>(at + low)].generation, picked.trialNumber + 1);

    // The record log holds the pick at its trial with its own value, and the history marks it.
    const RecordLogContents log = readRecordLog(bred.folder / "KIROKU.DAT");
    std::size_t logged = 0;
    while (logged < log.individuals.size() && log.individuals[logged].birthGeneration != picked.trialNumber)
        ++logged;
    ASSERT_LT(logged, log.individuals.size());
    EXPECT_EQ(log.individuals[logged].lifeValue, picked.lifeValue);
    EXPECT_EQ(log.individuals[logged].dna, picked.dna);
    EXPECT_TRUE(bred.run.history.entry(logged + 1).pickedByHand);
    EXPECT_FALSE(bred.run.history.entry(logged).pickedByHand);
    EXPECT_EQ(bred.run.history.dnaAt(logged + 1), picked.dna);

    // Kept while what comes scores lower than it, even a mutant the old reference would have
    // been beaten by, and overtaken by the first that scores no lower.
    ASSERT_LT(logged + 1, log.individuals.size()) << "nothing overtook the pick in the run";
    const std::int32_t overtakenAt = log.individuals[logged + 1].birthGeneration;
    EXPECT_GE(log.individuals[logged + 1].lifeValue, picked.lifeValue);
    for (std::size_t trial = static_cast<std::size_t>(at + low); made[trial].generation < overtakenAt;
         ++trial) {
        EXPECT_FALSE(made[trial].accepted);
        if (made[trial].mutantDna != picked.dna) {
            EXPECT_LT(made[trial].lifeValue, picked.lifeValue);
        }
    }
    EXPECT_EQ(bred.run.frontEnd.bellCount(), static_cast<int>(log.individuals.size()));
}

TEST(Breeding, ScriptLinesThatCannotBeMadeAreRefusedOrSkipped) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case parsed[] = {
        {"5 PICK\n", "PICK needs a tile number"},
        {"5 PICK 0\n", "PICK needs a tile number"},
        {"5 PICK two\n", "PICK needs a tile number"},
        {"5 BREED now\n", "BREED takes nothing"},
        {"5 AGAIN 2\n", "AGAIN takes nothing"},
        {"5 KEEP\n", "KEEP needs a tile number"},
        {"5 KEEP 0\n", "KEEP needs a tile number"},
        {"5 UNDO 0\n", "UNDO takes nothing or how many"},
        {"5 UNDO last\n", "UNDO takes nothing or how many"},
    };
    for (const Case& row : parsed) {
        try {
            (void)KeyScript::parse(row.script);
            ADD_FAILURE() << row.script << " was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(row.says), std::string::npos) << error.what();
        }
    }
    const Case run[] = {
        {"5 PICK 1\n", "PICK with no brood on show"},
        {"5 AGAIN\n", "AGAIN with no brood on show"},
        {"5 BREED\n5 PICK 10\n", "the brood on show has tiles 1 to 9"},
        {"5 KEEP 1\n", "KEEP with no brood on show"},
        {"5 UNDO\n", "UNDO with no brood on show"},
        {"5 BREED\n5 KEEP 10\n", "the brood on show has tiles 1 to 9"},
    };
    // What only the run can tell is skipped and reported, as for a history index it does not
    // hold: the run goes on to write what it was asked for.
    for (const Case& row : run) {
        Scratch folder;
        copySample("NUKL.DNA", folder.path());
        LineageRun bred(row.script);
        bred.run(folder.path(), gene, 50);
        ASSERT_EQ(bred.scripted.skipped().size(), 1u) << row.script;
        const std::string& problem = bred.scripted.skipped().front();
        EXPECT_NE(problem.find(row.says), std::string::npos) << problem;
        EXPECT_NE(problem.find("trial 5"), std::string::npos) << problem;
    }
}

// Two broods are the same brood: the same trials from the same reference and state.
void expectSameBrood(const Brood& seen, const Brood& again) {
    EXPECT_EQ(again.firstTrial, seen.firstTrial);
    EXPECT_EQ(again.referenceDna, seen.referenceDna);
    EXPECT_EQ(again.referenceGeneration, seen.referenceGeneration);
    EXPECT_EQ(again.referenceLifeValue, seen.referenceLifeValue);
    EXPECT_EQ(again.counterBefore, seen.counterBefore);
    EXPECT_EQ(again.randomStateBefore, seen.randomStateBefore);
    ASSERT_EQ(again.tiles.size(), seen.tiles.size());
    for (std::size_t k = 0; k < seen.tiles.size(); ++k) {
        EXPECT_EQ(again.tiles[k].dna, seen.tiles[k].dna) << "tile " << k + 1;
        EXPECT_EQ(again.tiles[k].randomStateAfter, seen.tiles[k].randomStateAfter) << "tile " << k + 1;
    }
}

TEST(Breeding, AnUndoGoesBackToTheBroodBeforeThePicksItTakesBack) {
    const std::int64_t at = trialWith(300, 9, true);
    ASSERT_GT(at, 0);
    struct Case {
        const char* name;
        std::vector<std::string> choices;
        std::size_t broodShownAgain;  // the index of the brood the undo brings back
        std::size_t picksLeft;  // the picks the strip holds after it
    };
    const std::vector<Case> cases = {
        {"one pick undone", {"PICK 4", "UNDO"}, 0, 0},
        {"two picks, the last undone", {"PICK 4", "PICK 2", "UNDO"}, 1, 1},
        {"two picks undone at once", {"PICK 4", "PICK 2", "UNDO 2"}, 0, 0},
        {"more undone than were picked", {"PICK 4", "PICK 2", "UNDO 5"}, 0, 0},
        {"a brood passed over, then the pick before it undone", {"PICK 4", "AGAIN", "UNDO"}, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> choices = row.choices;
        choices.push_back("BREED");
        const Bred bred(breedingScript(at, choices));
        const auto& broods = bred.run.broods.broods;
        ASSERT_GE(broods.size(), 2u);
        expectSameBrood(broods[row.broodShownAgain], broods.back());
        EXPECT_EQ(broods.back().picks.size(), row.picksLeft);
    }

    // Left after the undo, the run goes on exactly as the run that never bred: the same trials
    // from the brood's first, the same acceptances.
    const Bred undone(breedingScript(at, {"PICK 4", "UNDO", "BREED"}));
    const auto& plain = plainRun().run.collector.trials;
    const auto& made = undone.run.collector.trials;
    const std::size_t after = static_cast<std::size_t>(trials - at + 1);
    ASSERT_GE(made.size(), after);
    const std::vector<TrialRecord> plainTail(plain.end() - static_cast<std::ptrdiff_t>(after), plain.end());
    const std::vector<TrialRecord> undoneTail(made.end() - static_cast<std::ptrdiff_t>(after), made.end());
    EXPECT_EQ(undoneTail, plainTail);
    const RecordLogContents plainLog = readRecordLog(plainRun().folder / "KIROKU.DAT");
    const RecordLogContents undoneLog = readRecordLog(undone.folder / "KIROKU.DAT");
    ASSERT_FALSE(plainLog.individuals.empty());
    EXPECT_EQ(undoneLog.individuals.back().birthGeneration, plainLog.individuals.back().birthGeneration);
    EXPECT_EQ(undoneLog.individuals.back().dna, plainLog.individuals.back().dna);

    // With no pick to take back an undo changes nothing, and no brood is made again.
    const Bred nothing(breedingScript(at, {"UNDO", "BREED"}));
    EXPECT_EQ(nothing.run.broods.broods.size(), 1u);
    EXPECT_EQ(nothing.run.collector.trials, plain);
}

TEST(Breeding, AKeepWritesTheTileUnderAFreshNameAndLeavesTheRunAsItWas) {
    const std::int64_t at = trialWith(300, 9, true);
    ASSERT_GT(at, 0);
    const Bred bred(breedingScript(at, {"KEEP 3", "KEEP 3", "KEEP 5", "BREED"}));
    ASSERT_EQ(bred.run.broods.broods.size(), 1u) << "a keep leaves the brood on show";
    const Brood& brood = bred.run.broods.broods.front();
    const std::vector<std::pair<std::string, std::size_t>> kept = {
        {"KEPT" + std::to_string(brood.tiles[2].trialNumber) + ".DNA", 2},
        {"KEPT" + std::to_string(brood.tiles[2].trialNumber) + "-2.DNA", 2},
        {"KEPT" + std::to_string(brood.tiles[4].trialNumber) + ".DNA", 4},
    };
    for (const auto& [name, k] : kept) {
        SCOPED_TRACE(name);
        GeneRecord record;
        ASSERT_NO_THROW(readGeneFile(bred.folder / name, record));
        EXPECT_EQ(record.dna, brood.tiles[k].dna);
        EXPECT_EQ(record.birthGeneration, brood.tiles[k].trialNumber);
        EXPECT_EQ(record.parentName, "NUKL");
        // With the generator's state after the tile's trial, so that a run from it goes on there.
        EXPECT_EQ(readWhole(bred.folder / name),
                  geneFileBytes(brood.tiles[k].trialNumber, "NUKL", brood.tiles[k].dna,
                                brood.tiles[k].randomStateAfter));
    }
    EXPECT_EQ(bred.run.collector.trials, plainRun().run.collector.trials);
    EXPECT_EQ(bred.log(), plainRun().log());
}

TEST(Breeding, AScriptOutOfChoicesEndsTheRunAndALimitShortensTheLastBrood) {
    Scratch folder;
    copySample("NUKL.DNA", folder.path());
    LineageRun waiting("5 BREED\n5 AGAIN\n");
    waiting.run(folder.path(), gene, 100);
    EXPECT_EQ(waiting.outcome.reason, EndReason::ended);
    EXPECT_EQ(waiting.outcome.exitStatus, 0);
    EXPECT_EQ(waiting.broods.broods.size(), 2u);

    LineageRun limited("95 BREED\n95 AGAIN\n");
    limited.run(folder.path(), gene, 100);
    ASSERT_EQ(limited.broods.broods.size(), 1u);
    EXPECT_EQ(limited.broods.broods.front().tiles.size(), 6u) << "trials 95 to 100";
    EXPECT_EQ(limited.outcome.reason, EndReason::trialLimit);
    EXPECT_EQ(limited.collector.trials.size(), 100u);
}

}  // namespace
}  // namespace codon
