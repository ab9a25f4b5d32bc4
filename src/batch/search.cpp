// The lineages of a search made on demand, running them on threads, and the lines of its table.
#include "batch/search.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include "batch/batch_evolution.h"
#include "batch/batch_gene.h"
#include "batch/random_genes.h"
#include "genefile/file_failure.h"

namespace codon {

// Hands out one shard's start lineages on demand, evolves them on threads and formats the results.
// The constructor loads the shard's gene files up front, while a random gene is made only when
// started is asked for its index. runSearch lets its threads draw indices from one atomic counter,
// evolves each lineage drawn and passes the complete ones to finished. The threads share the
// LineageSource, which they only read, and the counters in SearchProgress. The functions at the
// end turn a LineageEnd into its place in the order, its file name and its table row.
LineageSource::LineageSource(const SearchPlan& plan, std::string& failedPath) : plan_(plan) {
    const auto geneFileCount = static_cast<std::int64_t>(plan.geneFiles.size());
    // Lineage numbers run from 1, gene files first and random genes after them. With 10 in all,
    // shard 2 of 3 holds 2, 5 and 8: (10 - 2) / 3 + 1 = 3.
    total_ = geneFileCount + plan.randomCount;
    // Only lineages shardIndex, shardIndex + shardCount, ... belong to the shard.
    count_ = total_ >= plan.shardIndex ? (total_ - plan.shardIndex) / plan.shardCount + 1 : 0;
    std::vector<Lineage> genes;
    for (std::int64_t number = plan.shardIndex; number <= geneFileCount; number += plan.shardCount) {
        Lineage lineage;
        lineage.number = number;
        lineage.start = plan.geneFiles[static_cast<std::size_t>(number - 1)];
        // Set before the load, so that the caller still has the path if loading throws; it is
        // cleared once every file is loaded.
        failedPath = lineage.start;
        lineage.record = loadBatchGene(lineage.start);
        genes.push_back(std::move(lineage));
    }
    failedPath.clear();
    // Longest first; being stable, the sort keeps genes of equal length in number order.
    std::stable_sort(genes.begin(), genes.end(), [](const Lineage& a, const Lineage& b) {
        return a.record.dna.size() > b.record.dna.size();
    });
    for (Lineage& lineage : genes) {
        (lineage.record.dna.size() > plan.randomLength ? longerGenes_ : shorterGenes_)
            .push_back(std::move(lineage));
    }
    randomInShard_ = count_ - static_cast<std::int64_t>(longerGenes_.size() + shorterGenes_.size());
    if (randomInShard_ > 0) {
        // The shard's first lineage past the gene files.
        std::int64_t first = plan.shardIndex;
        if (first <= geneFileCount) {
            // Steps over the shard's gene files: with 7 files, shard 2 of 3 has 2 and 5 there, so
            // first becomes 2 + (5 / 3 + 1) * 3 = 8.
            first += ((geneFileCount - first) / plan.shardCount + 1) * plan.shardCount;
        }
        firstRandomNumber_ = first;
    }
}

bool LineageSource::inShard(std::int64_t number) const {
    return number >= 1 && number <= total_ && (number - 1) % plan_.shardCount + 1 == plan_.shardIndex;
}

// Index k runs through the longer genes, then the random ones, then the shorter ones, so lengths
// never rise with k. A gene file as long as randomLength counts as shorter. k must lie from 0 to
// count() - 1, as it is not checked here.
Lineage LineageSource::started(std::int64_t k) const {
    const auto longer = static_cast<std::int64_t>(longerGenes_.size());
    if (k < longer) return longerGenes_[static_cast<std::size_t>(k)];
    k -= longer;
    if (k >= randomInShard_) return shorterGenes_[static_cast<std::size_t>(k - randomInShard_)];
    Lineage lineage;
    lineage.number = firstRandomNumber_ + k * plan_.shardCount;
    // Counted from 1 past the gene files and independent of the shard, so a lineage gets the same
    // random gene however the search is split.
    const auto randomNumber = static_cast<std::uint64_t>(lineage.number -
                                                         static_cast<std::int64_t>(plan_.geneFiles.size()));
    lineage.start = startOf(lineage.number);
    lineage.record.geneName = startNameOf(lineage.number);
    lineage.record.parentName = "GOD";
    lineage.record.dna = randomGene(plan_.seed, randomNumber, plan_.randomLength);
    return lineage;
}

std::string LineageSource::startOf(std::int64_t number) const {
    const auto geneFileCount = static_cast<std::int64_t>(plan_.geneFiles.size());
    if (number <= geneFileCount) return plan_.geneFiles[static_cast<std::size_t>(number - 1)];
    // Appended piece by piece: GCC 12 warns falsely about a chain of + on temporaries.
    std::string start = "random:";
    start += std::to_string(plan_.seed);
    start += ':';
    start += std::to_string(number - geneFileCount);
    return start;
}

std::string LineageSource::startNameOf(std::int64_t number) const {
    const auto geneFileCount = static_cast<std::int64_t>(plan_.geneFiles.size());
    if (number <= geneFileCount) {
        return batchGeneName(plan_.geneFiles[static_cast<std::size_t>(number - 1)]);
    }
    std::string name(1, 'R');
    name += std::to_string(number - geneFileCount);
    return name;
}

namespace {

// The progress counters are shared by every thread, so each thread adds its trials in batches.
constexpr std::int64_t progressBatch = 1024;

LineageEnd evolveLineage(const Lineage& lineage, std::int64_t trials, SearchProgress& progress,
                         const std::function<bool()>& stopRequested) {
    BatchEvolution evolution(lineage.record, nullptr);
    std::int64_t unreported = 0;
    const BatchStop stop = runBatch(evolution, trials, stopRequested, [&](const BatchEvolution&) {
        if (++unreported == progressBatch) {
            progress.trialsDone += unreported;
            unreported = 0;
        }
    });
    // Adds the remainder below a full batch, also after a stop, so that no counted trial is lost
    // from the total.
    progress.trialsDone += unreported;

    LineageEnd end;
    end.number = lineage.number;
    end.start = lineage.start;
    end.record = evolution.record();
    end.startName = lineage.record.geneName;
    end.lifeValue = evolution.lifeValue();
    end.acceptances = evolution.acceptances();
    end.trialsDone = evolution.trialsDone();
    // An exhausted counter ends a lineage as fully as its trial limit does. After any other stop
    // runSearch neither reports nor counts the lineage.
    end.complete = stop == BatchStop::trialsDone || stop == BatchStop::counterExhausted;
    return end;
}

}  // namespace

int usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Each index goes to exactly one thread through next++. The calling thread works too, so the pool
// holds one thread fewer, and none for a count of 0 or 1. The threads use locals by reference, so
// they must be joined before the return. work must not let an exception escape, as that would end
// the process in a pool thread.
void forEachOnThreads(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        for (std::size_t k; (k = next++) < count;) work(k);
    };
    const auto threads = static_cast<std::size_t>(std::max(1, jobs));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(threads, count); ++t) pool.emplace_back(take);
    take();
    for (std::thread& thread : pool) thread.join();
}

void runSearch(const LineageSource& lineages, std::int64_t trials, int jobs, SearchProgress& progress,
               const std::function<bool()>& stopRequested,
               const std::function<void(LineageEnd&)>& finished) {
    // Threads are few and lineages may be a hundred million: the index is counted, not listed.
    const std::int64_t count = lineages.count();
    std::atomic<std::int64_t> next{0};
    const auto work = [&](std::size_t) {
        for (std::int64_t k; (k = next++) < count;) {
            // An index drawn just before a stop is simply dropped.
            if (stopRequested && stopRequested()) return;
            LineageEnd end = evolveLineage(lineages.started(k), trials, progress, stopRequested);
            if (!end.complete) return;
            const auto value = static_cast<std::int64_t>(end.lifeValue);
            std::int64_t best = progress.bestLifeValue.load();
            // A failed exchange reloads best, so the loop ends as soon as another thread has
            // stored a value at least as high.
            while (value > best && !progress.bestLifeValue.compare_exchange_weak(best, value)) {
            }
            // Runs on the worker threads, possibly several at once, so finished must guard
            // whatever it shares. lineagesDone rises only after it returns, so a counted lineage
            // has already been handed over.
            finished(end);
            ++progress.lineagesDone;
        }
    };
    // Clamped in 64 bits before narrowing to int, and kept at 1 or more even with no lineages.
    // Each thread's one work item is the whole drawing loop.
    const int threads = static_cast<int>(
        std::clamp<std::int64_t>(jobs, 1, std::max<std::int64_t>(count, 1)));
    forEachOnThreads(static_cast<std::size_t>(threads), threads, work);
}

void sortByLifeValue(std::vector<LineageEnd>& ends) {
    std::sort(ends.begin(), ends.end(), [](const LineageEnd& a, const LineageEnd& b) {
        return tabledBefore(a.lifeValue, a.number, b.lifeValue, b.number);
    });
}

std::string lineageFileName(std::int64_t lineageNumber, const std::string& name, std::int64_t total) {
    const std::size_t width = std::max<std::size_t>(4, std::to_string(total).size());
    std::string number = std::to_string(lineageNumber);
    // With 12000 lineages the width is 5, so number 7 becomes 00007; up to 9999 it is 4. The inner
    // min keeps the unsigned subtraction from wrapping when a number is wider than total.
    number.insert(0, width - std::min(width, number.size()), '0');
    // A name that is empty or has any other character, such as a slash or a space, is left out,
    // and the number alone tells the files apart.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
    return "L" + number + (plain ? "-" + name : std::string()) + ".DNA";
}

TableEntry tableEntry(const LineageEnd& end) {
    TableEntry entry;
    entry.number = end.number;
    entry.acceptances = end.acceptances;
    entry.lifeValue = end.lifeValue;
    entry.length = static_cast<std::int32_t>(end.record.dna.size());
    entry.birthGeneration = end.record.birthGeneration;
    return entry;
}

std::string tableLine(const TableEntry& entry, const std::string& startText, const std::string& geneFile) {
    std::string start = startText;
    // A tab or line break in the start text would split the row into extra columns or lines.
    std::replace_if(
        start.begin(), start.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return std::to_string(entry.number) + "\t" + start + "\t" +
           std::to_string(std::llround(entry.lifeValue)) + "\t" + std::to_string(entry.length) + "\t" +
           std::to_string(entry.birthGeneration) + "\t" + std::to_string(entry.acceptances) + "\t" +
           geneFile + "\n";
}

std::string tableLine(const LineageEnd& end, std::int64_t total) {
    return tableLine(tableEntry(end), end.start, lineageFileName(end, total));
}

}  // namespace codon
