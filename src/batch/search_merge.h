// Merging the tables of a sharded search into the whole table, the same bytes as one search of
// every lineage would write, with its gene files and contact sheet; refused, naming the missing
// lineages, when a shard is missing or did not finish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace codon {

// The first line of a shard's table, which the whole table does not have:
// "# shard I of N: K lineages of T" (K the shard's lineages, T the whole search's).
std::string shardTableHeader(std::int64_t index, std::int64_t count, std::int64_t lineages,
                             std::int64_t total);

struct MergeRequest {
    std::vector<std::filesystem::path> shardFolders;
    std::filesystem::path out;
    bool force = false;
    int jobs = 1;
};

struct MergeResult {
    std::int64_t lineages = 0;
    std::int64_t shards = 0;
    // The table's first lineage.
    std::int64_t bestNumber = 0;
    std::int64_t bestLifeValue = 0;
    std::string bestStart;
    std::filesystem::path table;
};

// Throws FolderRefused with the reason (missing shards and lineages named, shards of different
// searches, an output folder in use or holding a table), FileFailure naming its file in
// failedPath for a file that cannot be read or written.
MergeResult mergeShards(const MergeRequest& request, std::string& failedPath);

}  // namespace codon
