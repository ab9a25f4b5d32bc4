// Tests of the history itself: every individual rebuilt from its edits whatever the edit was,
// branches making a tree, readers on another thread while the run appends, and the requests
// that reach the loop.
#include "lineage/lineage_history.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "lineage/run_requests.h"

namespace codon {
namespace {

void tell(LineageHistory& history, const std::string& dna, std::int32_t generation, ReferenceChange why) {
    GeneRecord record;
    record.geneName = "X";
    record.dna = dna;
    record.birthGeneration = generation;
    history.referenceChanged(record, static_cast<float>(generation * 2), 1000u + generation, why);
}

// A run's texts, each one edit away from the one before.
std::vector<std::string> editedTexts(unsigned seed, std::size_t count) {
    std::mt19937 random(seed);
    std::vector<std::string> texts{"ATGCCAGAGTACGGATCCATGAAGT"};
    static const char letters[] = "ACGT";
    while (texts.size() < count) {
        std::string next = texts.back();
        const std::size_t pos = next.empty() ? 0 : random() % next.size();
        switch (random() % 5) {
        case 0:
            next.insert(pos, 1, letters[random() % 4]);
            break;
        case 1:
            if (!next.empty()) next[pos] = letters[random() % 4];
            break;
        case 2:
            if (next.size() > 4) next.erase(pos, 1);
            break;
        case 3: {  // a stretch standing twice in a row, as a duplication leaves it
            const std::size_t length = 1 + random() % 40;
            next.insert(pos, next.substr(pos, length));
            break;
        }
        default:
            if (next.size() > 50) next.erase(pos, random() % 30);
            break;
        }
        if (next.size() > 4000) next.resize(3000);
        if (next != texts.back()) texts.push_back(next);
    }
    return texts;
}

TEST(LineageHistory, RebuildsEveryKindOfEdit) {
    const std::string stretch(300, 'G');
    const std::vector<std::vector<std::string>> lineages = {
        // Letters inserted, replaced and removed at the first and last places.
        {"ACGTACGT", "TACGTACGT", "TACGTACGTA", "AACGTACGTA", "AACGTACGTC", "ACGTACGTC", "ACGTACGT"},
        // A repeat that runs on past its own copy, and a loss of a long stretch.
        {"CATGGATGC", "CATGGATGGATGC", "CATGGATGGATGGATGC", "CATGC", "CATGCCATGCCATGC"},
        // Inserted bytes too many to keep as an edit, a text emptied, and one from nothing.
        {"AC", "A" + stretch + "C", "AC", "", "GATTACA", std::string(1000, 'T'), "T"},
        // Runs of one letter, where prefix and suffix overlap.
        {"AAAAAA", "AAAAAAAAA", "AAA", "AAAA", "A"},
    };
    for (const auto& texts : lineages) {
        SCOPED_TRACE(texts[1].substr(0, 20));
        LineageHistory history;
        tell(history, texts[0], 7, ReferenceChange::loaded);
        for (std::size_t k = 1; k < texts.size(); ++k) {
            tell(history, texts[k], static_cast<std::int32_t>(7 + k), ReferenceChange::accepted);
        }
        ASSERT_EQ(history.size(), texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(history.dnaAt(k), texts[k]) << k;
            const HistoryEntry entry = history.entry(k);
            EXPECT_EQ(entry.birthGeneration, static_cast<std::int32_t>(7 + k));
            EXPECT_EQ(entry.lifeValue, static_cast<float>(2 * (7 + k)));
            EXPECT_EQ(entry.randomState, 1007u + k);
            EXPECT_EQ(entry.dnaLength, texts[k].size());
        }
    }
}

// The texts are compared a word at a time: a change at every place of a text a few words long,
// at the start, inside and at the end of a word, must give back exactly the text it made.
TEST(LineageHistory, RebuildsAChangeAtEveryPlaceOfAWord) {
    const std::string parent = "ACGTTGCAACGTTGCAGGCCTTAAGGCCTTAACATG";  // 36 letters
    for (std::size_t pos = 0; pos <= parent.size(); ++pos) {
        std::vector<std::string> children;
        if (pos < parent.size()) {
            std::string replaced = parent;
            replaced[pos] = replaced[pos] == 'A' ? 'T' : 'A';
            children.push_back(replaced);
            children.push_back(std::string(parent).erase(pos, 1));
        }
        children.push_back(std::string(parent).insert(pos, "G"));
        children.push_back(std::string(parent).insert(pos, parent.substr(0, pos).substr(pos / 2)));
        for (const std::string& child : children) {
            if (child == parent) continue;
            SCOPED_TRACE("position " + std::to_string(pos) + ": " + child);
            LineageHistory history;
            tell(history, parent, 1, ReferenceChange::loaded);
            tell(history, child, 2, ReferenceChange::accepted);
            EXPECT_EQ(history.dnaAt(1), child);
            EXPECT_EQ(history.dnaAt(0), parent);
        }
    }
}

TEST(LineageHistory, LongLineagesCrossManyFullTexts) {
    const std::vector<std::string> texts = editedTexts(11, 3 * LineageHistory::keyframeSpacing + 17);
    LineageHistory history;
    tell(history, texts[0], 0, ReferenceChange::loaded);
    for (std::size_t k = 1; k < texts.size(); ++k) {
        tell(history, texts[k], static_cast<std::int32_t>(k), ReferenceChange::accepted);
    }
    ASSERT_EQ(history.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(history.dnaAt(k), texts[k]) << k;
    EXPECT_EQ(history.currentIndex(), texts.size() - 1);
}

TEST(LineageHistory, ABranchMakesTheChosenIndividualTheParentOfWhatFollows) {
    LineageHistory history;
    tell(history, "ACGTACGTAC", 0, ReferenceChange::loaded);
    tell(history, "ACGTTACGTAC", 3, ReferenceChange::accepted);
    tell(history, "ACGTTACGTA", 5, ReferenceChange::accepted);
    tell(history, "CGTTACGTA", 9, ReferenceChange::accepted);

    const BranchChange change = history.branchTo(1);
    EXPECT_EQ(change.dna, "ACGTTACGTAC");
    EXPECT_EQ(change.birthGeneration, 3);
    EXPECT_EQ(change.lifeValue, 6.0f);
    EXPECT_EQ(change.randomState, 1003u);
    // Until the loop has made the branch, the reference is still the latest.
    EXPECT_EQ(history.currentIndex(), 3u);
    tell(history, change.dna, change.birthGeneration, ReferenceChange::branched);
    EXPECT_EQ(history.size(), 4u) << "a branch adds no individual";
    EXPECT_EQ(history.currentIndex(), 1u);

    tell(history, "ACGTTACGGTAC", 4, ReferenceChange::accepted);
    tell(history, "ACGTTACGGTACC", 6, ReferenceChange::accepted);
    ASSERT_EQ(history.size(), 6u);
    EXPECT_EQ(history.parentOf(4), 1u);
    EXPECT_EQ(history.parentOf(5), 4u);
    EXPECT_EQ(history.parentOf(3), 2u);
    const std::vector<std::string> expected = {"ACGTACGTAC", "ACGTTACGTAC",  "ACGTTACGTA",
                                               "CGTTACGTA",  "ACGTTACGGTAC", "ACGTTACGGTACC"};
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(history.dnaAt(k), expected[k]) << k;

    // A branch the history did not give is kept whole, as a child of the reference it
    // replaced: here individual 1, branched to again, not 5, the latest individual.
    const BranchChange again = history.branchTo(1);
    tell(history, again.dna, again.birthGeneration, ReferenceChange::branched);
    tell(history, "TTTTTT", 2, ReferenceChange::branched);
    ASSERT_EQ(history.size(), 7u);
    EXPECT_EQ(history.dnaAt(6), "TTTTTT");
    EXPECT_EQ(history.parentOf(6), 1u);
    EXPECT_EQ(history.currentIndex(), 6u);

    // A new run starts a new lineage.
    tell(history, "GGG", 50, ReferenceChange::loaded);
    EXPECT_EQ(history.size(), 1u);
    EXPECT_EQ(history.dnaAt(0), "GGG");
    EXPECT_THROW(history.dnaAt(1), std::out_of_range);
    EXPECT_THROW(history.entry(1), std::out_of_range);
    EXPECT_THROW(history.branchTo(1), std::out_of_range);
}

// An individual kept as a full text, because its edit inserts more than an edit may hold, is
// still the child of the reference it was made from, however far back a branch has gone.
TEST(LineageHistory, AFullTextAfterABranchIsTheChildOfTheIndividualBranchedTo) {
    const std::string longInsertion(200, 'G');
    LineageHistory history;
    tell(history, "ACGTACGTAC", 0, ReferenceChange::loaded);
    tell(history, "ACGTTACGTAC", 3, ReferenceChange::accepted);
    tell(history, "ACGTTACGTA", 5, ReferenceChange::accepted);
    const BranchChange change = history.branchTo(1);
    tell(history, change.dna, change.birthGeneration, ReferenceChange::branched);
    tell(history, "ACGT" + longInsertion + "TACGTAC", 4, ReferenceChange::accepted);
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history.parentOf(3), 1u) << "individual 3 was made from 1, the one branched to";
    EXPECT_EQ(history.dnaAt(3), "ACGT" + longInsertion + "TACGTAC");
}

TEST(LineageHistory, ReadersOnAnotherThreadSeeWholeIndividualsWhileTheRunAppends) {
    const std::vector<std::string> texts = editedTexts(5, 6000);
    LineageHistory history;
    tell(history, texts[0], 0, ReferenceChange::loaded);
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        std::mt19937 random(3);
        while (!done.load()) {
            const std::size_t size = history.size();
            const std::size_t index = random() % size;
            if (history.dnaAt(index) != texts[index]) ++mismatches;
            if (history.entry(index).dnaLength != texts[index].size()) ++mismatches;
            (void)history.memoryBytes();
            ++reads;
        }
    });
    for (std::size_t k = 1; k < texts.size(); ++k) {
        tell(history, texts[k], static_cast<std::int32_t>(k), ReferenceChange::accepted);
    }
    // Let the reader see the finished history too.
    while (reads.load() < 100) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(history.size(), texts.size());
}

TEST(RunRequests, AreResolvedWhenTakenAndInTheOrderGiven) {
    LineageHistory history;
    tell(history, "ACGTACGT", 0, ReferenceChange::loaded);
    tell(history, "ACGTTACGT", 4, ReferenceChange::accepted);
    RunRequests requests(history);
    EXPECT_FALSE(requests.takeRunChange());

    requests.requestSaveAs(1, "pool/FIRST");
    requests.requestBranch(7);  // past the end: dropped
    requests.requestBranch(0);
    requests.requestSaveAs(0, "X.GENE");
    // An acceptance after the request and before the loop takes it is in the history then.
    tell(history, "ACGTTACGTT", 6, ReferenceChange::accepted);

    auto first = requests.takeRunChange();
    ASSERT_TRUE(first && std::holds_alternative<SaveAsChange>(*first));
    const auto& save = std::get<SaveAsChange>(*first);
    EXPECT_EQ(save.path, std::filesystem::path("pool/FIRST.DNA"));
    EXPECT_EQ(save.dna, "ACGTTACGT");
    EXPECT_EQ(save.birthGeneration, 4);

    auto second = requests.takeRunChange();
    ASSERT_TRUE(second && std::holds_alternative<BranchChange>(*second));
    EXPECT_EQ(std::get<BranchChange>(*second).dna, "ACGTACGT");

    auto third = requests.takeRunChange();
    ASSERT_TRUE(third && std::holds_alternative<SaveAsChange>(*third));
    EXPECT_EQ(std::get<SaveAsChange>(*third).path, std::filesystem::path("X.GENE"));
    EXPECT_FALSE(requests.takeRunChange());
}

TEST(RunRequests, SaveAsNamesGetTheGeneFileExtensionOnlyWhenTheyHaveNone) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ANC", "ANC.DNA"},
        {"ANC.DNA", "ANC.DNA"},
        {"anc.txt", "anc.txt"},
        {"pool.d/ANC", "pool.d/ANC.DNA"},
        {"/tmp/x.y/ANC", "/tmp/x.y/ANC.DNA"},
    };
    for (const auto& [given, written] : cases) EXPECT_EQ(saveAsFileName(given), written) << given;
}

}  // namespace
}  // namespace codon
