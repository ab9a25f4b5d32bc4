// A search: many independent lineages, each evolved exactly as `evolve` evolves its gene, run on
// several threads with results that do not depend on how many, and the table of their ends.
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
    std::string start;        // the gene file as given, or "random:SEED:K" for random gene K
    GeneRecord record;        // as loaded, or made: name "R" + K, parent GOD, generation 0
};

// All lineages of the search, numbered (the total) and those of the shard (kept), with only the
// shard's gene files read. Throws FileFailure for a file that cannot be read, with its path in
// failedPath.
struct LineageList {
    std::int64_t total = 0;
    std::vector<Lineage> kept;
};
LineageList planLineages(const SearchPlan& plan, std::string& failedPath);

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

// Evolves every lineage for trials trials (fewer when its counter runs out) on jobs threads,
// each lineage on one thread from its start to its end. stopRequested is asked between trials
// from every thread; a lineage stopped so is not complete. The ends come back in lineage order.
std::vector<LineageEnd> runSearch(const std::vector<Lineage>& lineages, std::int64_t trials,
                                  int jobs, SearchProgress& progress,
                                  const std::function<bool()>& stopRequested);

// Best first: by life value from the highest, lineages of equal value by number. The order
// `sort -t '<TAB>' -k3,3nr -k1,1n` gives to table lines.
void sortByLifeValue(std::vector<LineageEnd>& ends);

// "L0007-NUKL.DNA": the number with at least four digits, enough for every lineage of the
// search, and the start gene's name when it is plain ASCII.
std::string lineageFileName(const LineageEnd& end, std::int64_t total);

// One table line: lineage, start, life value, length, birth generation, acceptances, gene file;
// tab-separated, with line end. Tabs and line ends in the start become spaces.
std::string tableLine(const LineageEnd& end, std::int64_t total);

}  // namespace codon
