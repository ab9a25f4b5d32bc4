// Merging the tables of a sharded search into the whole table, the same bytes as one search of
// every lineage would write, with its gene files and contact sheet; refused, naming the missing
// lineages, when a shard is missing or did not finish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/shard_header.h"

namespace codon {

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

// Throws FolderRefused with the reason (missing shards and lineages named, a shard folder that
// is not there counted as missing shards, shards of different searches, tables or rows that
// cannot be a search's, an output folder in use or holding a table), FileFailure naming its file
// in failedPath for a file that cannot be read or written, and RunInterrupted once a signal
// asks for the end. Whatever it throws, the output folder is left as it was: the outputs are
// made aside and moved into place together. Memory is bounded by the rows the tables hold,
// whatever their headers say.
MergeResult mergeShards(const MergeRequest& request, std::string& failedPath);

// The rows of the shard table at path when it is an unfinished table of the shard header names
// (the same shard of the same search, fewer rows than the shard's lineages), as a task that was
// cancelled or killed leaves it; none for anything else, a finished table or one that cannot be
// read included. A rerun of the shard may replace such a table: it makes the same lineages.
std::optional<std::int64_t> unfinishedShardTable(const std::filesystem::path& path,
                                                 const ShardHeader& header);

}  // namespace codon
