// The history kept from each trial's own edit against the history that finds the edit by
// comparing the texts: over long runs of several genes, with branches, both rebuild every
// individual alike, and each is the text the run accepted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lineage_run.h"

namespace codon {
namespace {

using namespace lineagetest;

// Told everything the run tells, but never a trial's edit, so that it compares the texts. A
// branch is asked of it as the run's requests ask the run's history, told after it.
class ComparingHistory : public ProgressObserver {
public:
    explicit ComparingHistory(const LineageHistory& runHistory) : runHistory_(runHistory) {}

    void trialFinished(std::int64_t trial, const TrialResult& result,
                       const std::string& mutantDna) override {
        TrialResult withoutEdit = result;
        withoutEdit.edit.reset();
        history.trialFinished(trial, withoutEdit, mutantDna);
    }
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override {
        if (why == ReferenceChange::branched) history.branchTo(runHistory_.currentIndex());
        history.referenceChanged(record, lifeValue, randomState, why);
    }

    LineageHistory history;

private:
    const LineageHistory& runHistory_;
};

struct EditRun {
    const char* file;
    const char* folder;  // under the source tree
    std::int64_t trials;
    const char* script;  // branches back into the history, so that edits follow them too
};

void PrintTo(const EditRun& run, std::ostream* out) { *out << run.file; }

class EditHistoryTest : public ::testing::TestWithParam<EditRun> {};

TEST_P(EditHistoryTest, EditsRebuildEveryIndividualAsComparingTheTextsDoes) {
    const EditRun& param = GetParam();
    Scratch folder;
    fs::copy_file(fs::path(CODON_SOURCE_DIR) / param.folder / param.file, folder / param.file);
    LineageRun run(param.script);
    ComparingHistory comparing(run.history);
    run.run(folder.path(), param.file, param.trials, {&comparing});
    ASSERT_EQ(run.outcome.reason, EndReason::trialLimit);

    const LineageHistory& fromEdits = run.history;
    const LineageHistory& fromTexts = comparing.history;
    std::vector<const TrialRecord*> accepted;
    std::size_t editsTold = 0;
    for (const TrialRecord& trial : run.collector.trials) {
        if (trial.accepted) accepted.push_back(&trial);
    }
    ASSERT_GT(accepted.size(), LineageHistory::keyframeSpacing / 4) << "too few acceptances to show much";
    ASSERT_EQ(fromEdits.size(), accepted.size() + 1);
    ASSERT_EQ(fromTexts.size(), fromEdits.size());
    for (std::size_t k = 0; k < fromEdits.size(); ++k) {
        const std::string text = fromEdits.dnaAt(k);
        ASSERT_EQ(text, fromTexts.dnaAt(k)) << "individual " << k;
        if (k > 0) {
            ASSERT_EQ(text, accepted[k - 1]->mutantDna) << "individual " << k;
            ++editsTold;
        }
        const HistoryEntry a = fromEdits.entry(k);
        const HistoryEntry b = fromTexts.entry(k);
        ASSERT_EQ(a.birthGeneration, b.birthGeneration) << "individual " << k;
        ASSERT_EQ(a.lifeValue, b.lifeValue) << "individual " << k;
        ASSERT_EQ(a.randomState, b.randomState) << "individual " << k;
        ASSERT_EQ(a.dnaLength, text.size()) << "individual " << k;
        ASSERT_EQ(fromEdits.parentOf(k), fromTexts.parentOf(k)) << "individual " << k;
    }
    EXPECT_EQ(fromEdits.currentIndex(), fromTexts.currentIndex());
    std::size_t branchedFrom = 0;
    for (std::size_t k = 1; k < fromEdits.size(); ++k) {
        if (fromEdits.parentOf(k) + 1 != k) ++branchedFrom;
    }
    EXPECT_GT(branchedFrom, 0u) << "the script's branches were not made";
    EXPECT_EQ(editsTold, accepted.size());
}

INSTANTIATE_TEST_SUITE_P(
    Genes, EditHistoryTest,
    ::testing::Values(EditRun{"NUKL.DNA", "samples", 30000, "3000 BRANCH 40\n9000 BRANCH 1\n"},
                      EditRun{"QUILT.DNA", "samples", 20000, "5000 BRANCH 7\n"},
                      EditRun{"ROBOT.DNA", "samples", 20000, "2500 BRANCH 0\n"},
                      EditRun{"SPROUT.DNA", "samples", 20000, "6000 BRANCH 20\n"},
                      EditRun{"TOTEM.DNA", "samples", 20000, "4000 BRANCH 30\n"},
                      EditRun{"EVOLVED600.DNA", "bench/data", 20000, "7000 BRANCH 100\n"},
                      EditRun{"GROWN32K.DNA", "bench/data", 3000, "1000 BRANCH 50\n"}));

}  // namespace
}  // namespace codon
