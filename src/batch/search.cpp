// Planning the lineages of a search, running them on threads, and the lines of its table.
#include "batch/search.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include "batch/batch_evolution.h"
#include "batch/batch_gene.h"
#include "batch/random_genes.h"
#include "genefile/file_failure.h"

namespace codon {

LineageList planLineages(const SearchPlan& plan, std::string& failedPath) {
    LineageList list;
    list.total = static_cast<std::int64_t>(plan.geneFiles.size()) + plan.randomCount;
    const auto inShard = [&plan](std::int64_t number) {
        return (number - 1) % plan.shardCount + 1 == plan.shardIndex;
    };
    std::int64_t number = 0;
    for (const std::string& path : plan.geneFiles) {
        ++number;
        if (!inShard(number)) continue;
        Lineage lineage;
        lineage.number = number;
        lineage.start = path;
        failedPath = path;
        lineage.record = loadBatchGene(path);
        list.kept.push_back(std::move(lineage));
    }
    failedPath.clear();
    for (std::int64_t k = 1; k <= plan.randomCount; ++k) {
        ++number;
        if (!inShard(number)) continue;
        Lineage lineage;
        lineage.number = number;
        // Appended piece by piece: GCC 12 warns falsely about a chain of + on temporaries.
        lineage.start = "random:";
        lineage.start += std::to_string(plan.seed);
        lineage.start += ':';
        lineage.start += std::to_string(k);
        lineage.record.geneName.assign(1, 'R');
        lineage.record.geneName += std::to_string(k);
        lineage.record.parentName = "GOD";
        lineage.record.dna = randomGene(plan.seed, static_cast<std::uint64_t>(k), plan.randomLength);
        list.kept.push_back(std::move(lineage));
    }
    return list;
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
    progress.trialsDone += unreported;

    LineageEnd end;
    end.number = lineage.number;
    end.start = lineage.start;
    end.record = evolution.record();
    end.startName = lineage.record.geneName;
    end.lifeValue = evolution.lifeValue();
    end.acceptances = evolution.acceptances();
    end.trialsDone = evolution.trialsDone();
    end.complete = stop == BatchStop::trialsDone || stop == BatchStop::counterExhausted;
    return end;
}

}  // namespace

std::vector<LineageEnd> runSearch(const std::vector<Lineage>& lineages, std::int64_t trials,
                                  int jobs, SearchProgress& progress,
                                  const std::function<bool()>& stopRequested) {
    std::vector<LineageEnd> ends(lineages.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k; (k = next++) < lineages.size();) {
            if (stopRequested && stopRequested()) {
                ends[k].number = lineages[k].number;
                ends[k].start = lineages[k].start;
                continue;
            }
            ends[k] = evolveLineage(lineages[k], trials, progress, stopRequested);
            const auto value = static_cast<std::int64_t>(ends[k].lifeValue);
            std::int64_t best = progress.bestLifeValue.load();
            while (value > best && !progress.bestLifeValue.compare_exchange_weak(best, value)) {
            }
            ++progress.lineagesDone;
        }
    };
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(lineages.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    return ends;
}

void sortByLifeValue(std::vector<LineageEnd>& ends) {
    std::sort(ends.begin(), ends.end(), [](const LineageEnd& a, const LineageEnd& b) {
        if (a.lifeValue != b.lifeValue) return a.lifeValue > b.lifeValue;
        return a.number < b.number;
    });
}

std::string lineageFileName(const LineageEnd& end, std::int64_t total) {
    const std::size_t width = std::max<std::size_t>(4, std::to_string(total).size());
    std::string number = std::to_string(end.number);
    number.insert(0, width - std::min(width, number.size()), '0');
    const std::string& name = end.startName;
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
    return "L" + number + (plain ? "-" + name : std::string()) + ".DNA";
}

std::string tableLine(const LineageEnd& end, std::int64_t total) {
    std::string start = end.start;
    std::replace_if(start.begin(), start.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return std::to_string(end.number) + "\t" + start + "\t" +
           std::to_string(std::llround(end.lifeValue)) + "\t" +
           std::to_string(end.record.dna.size()) + "\t" +
           std::to_string(end.record.birthGeneration) + "\t" + std::to_string(end.acceptances) +
           "\t" + lineageFileName(end, total) + "\n";
}

}  // namespace codon
