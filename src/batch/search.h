// A search: many independent lineages, each evolved exactly as `evolve` evolves its gene, run on
// several threads with results that do not depend on how many, and the lines of their table.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "genefile/gene_record.h"

namespace codon {

struct SearchPlan {
    std::vector<std::string> geneFiles;  // read with the paths exactly as given
    std::int64_t randomCount = 0;
    std::size_t randomLength = 300;
    std::uint64_t seed = 1;
    // Lineage n (from 1) belongs to shard ((n - 1) mod shardCount) + 1.
    std::int64_t shardIndex = 1;
    std::int64_t shardCount = 1;
};

struct Lineage {
    std::int64_t number = 0;  // from 1: the gene files in order, then the random genes
    std::string start;  // the gene file as given, or "random:SEED:K" for random gene K
    GeneRecord record;  // as loaded, or made: name "R" + K, parent GOD, generation 0
};

// The lineages of a search's shard, each made only when it is started: a random start gene is
// made from its seed and number then, so a search of a hundred million lineages holds only the
// ones running. The shard's gene files are read when the source is made.
class LineageSource {
public:
    // Throws FileFailure for a gene file that cannot be read, with its path in failedPath.
    LineageSource(const SearchPlan& plan, std::string& failedPath);

    std::int64_t total() const { return total_; }  // lineages of the whole search
    std::int64_t count() const { return count_; }  // lineages of this shard

    // The k-th lineage to start (0 <= k < count()): the longest start genes first, since the
    // time a lineage takes grows with its gene and the last long one to start sets the end.
    // Lineages of equal length start in number order.
    Lineage started(std::int64_t k) const;

    // The table's start field and the start gene's name of any lineage of the search.
    std::string startOf(std::int64_t number) const;
    std::string startNameOf(std::int64_t number) const;
    // Whether lineage number belongs to this shard.
    bool inShard(std::int64_t number) const;

private:
    SearchPlan plan_;
    std::int64_t total_ = 0;
    std::int64_t count_ = 0;
    // The shard's gene-file lineages longer than the random genes, then those no longer, each
    // group longest first.
    std::vector<Lineage> longerGenes_;
    std::vector<Lineage> shorterGenes_;
    std::int64_t firstRandomNumber_ = 0;  // the shard's first random lineage, 0 when none
    std::int64_t randomInShard_ = 0;
};

struct LineageEnd {
    std::int64_t number = 0;
    std::string start;
    GeneRecord record;  // the final reference
    std::string startName;  // the start gene's name (MOM= of the saved gene)
    float lifeValue = 0.0f;
    std::int64_t acceptances = 0;
    std::int64_t trialsDone = 0;
    bool complete = false;  // all trials ran (or the generation counter ran out)
};

// Counters the threads add to as they go, for a progress display.
struct SearchProgress {
    std::atomic<std::int64_t> trialsDone{0};
    std::atomic<std::int64_t> lineagesDone{0};
    std::atomic<std::int64_t> bestLifeValue{-1};
};

// Evolves every lineage of the source for trials trials (fewer when its counter runs out) on
// jobs threads, each lineage on one thread from its start to its end, in the source's starting
// order. stopRequested is asked between trials from every thread; no lineage starts once it
// answers true. finished is called, on the thread that ran it, with each lineage that completed;
// it must be safe to call from several threads at once. A lineage stopped part-way is dropped.
void runSearch(const LineageSource& lineages, std::int64_t trials, int jobs, SearchProgress& progress,
               const std::function<bool()>& stopRequested,
               const std::function<void(LineageEnd&)>& finished);

// Runs work(0), ..., work(count - 1) on up to jobs threads (this one among them), each index
// once, and returns when all are done.
void forEachOnThreads(std::size_t count, int jobs, const std::function<void(std::size_t)>& work);

// The processors this thread may run on (taskset, a cgroup's cpuset), which may be fewer than
// the machine has: the default number of jobs.
int usableProcessors();

// The order of the table: by life value from the highest, lineages of equal value by number.
// The order `sort -t '<TAB>' -k3,3nr -k1,1n` gives to table lines.
inline bool tabledBefore(float lifeA, std::int64_t numberA, float lifeB, std::int64_t numberB) {
    if (lifeA != lifeB) return lifeA > lifeB;
    return numberA < numberB;
}
void sortByLifeValue(std::vector<LineageEnd>& ends);

// "L0007-NUKL.DNA": the number with at least four digits, enough for every lineage of the
// search, and the start gene's name when it is plain ASCII.
std::string lineageFileName(std::int64_t number, const std::string& startName, std::int64_t total);
inline std::string lineageFileName(const LineageEnd& end, std::int64_t total) {
    return lineageFileName(end.number, end.startName, total);
}

// The figures of one table line, without the texts that the lineage's number gives.
struct TableEntry {
    std::int64_t number = 0;
    std::int64_t acceptances = 0;
    float lifeValue = 0.0f;
    std::int32_t length = 0;
    std::int32_t birthGeneration = 0;
};
TableEntry tableEntry(const LineageEnd& end);

// One table line: lineage, start, life value, length, birth generation, acceptances, gene file;
// tab-separated, with line end. Tabs and line ends in the start become spaces.
std::string tableLine(const TableEntry& entry, const std::string& start, const std::string& geneFile);
std::string tableLine(const LineageEnd& end, std::int64_t total);

}  // namespace codon
