// A search's output folder held for one run: a lock file taken with flock, so that two searches
// never write into one folder at once, and the check that a folder does not already hold the
// results of another search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "genefile/regular_file.h"

namespace codon {

// Why a folder cannot be used, in words for the user.
class FolderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which tables a run writes: the whole table (a search, or a merge of shards), or shard
// index of count.
struct TableKind {
    std::int64_t shardIndex = 0;  // 0: the whole table
    std::int64_t shardCount = 0;
    bool sharded() const { return shardIndex > 0; }
};

// The table's file name: "lineages.tsv", or "lineages-I-of-N.tsv" for a shard; and the contact
// sheet's, "best.png" or "best-I-of-N.png".
std::string tableFileName(TableKind kind);
std::string sheetFileName(TableKind kind);

class SearchFolderLock {
public:
    // Takes the folder for the run: a search writing the whole table takes it alone; shards of
    // the same count may share it, each shard at most once and no two counts at once. Throws
    // FolderRefused when another search holds it.
    SearchFolderLock(const std::filesystem::path& folder, TableKind kind);
    // Lets the folder go, removing the lock files that no other run holds.
    ~SearchFolderLock();
    SearchFolderLock(const SearchFolderLock&) = delete;
    SearchFolderLock& operator=(const SearchFolderLock&) = delete;

private:
    std::filesystem::path folderLockPath_;
    std::filesystem::path shardLockPath_;
    FileDescriptor folderLock_;
    FileDescriptor shardLock_;
    bool exclusive_ = false;
};

// The name of a table in the folder that a run of this kind would mix its results with: for the
// whole table, any table but the shards' (which a merge reads); for a shard, the whole table,
// its own, and those of another shard count. None when the folder is fresh for it. A shard's own
// table is named only when nothing else is in the way, so that a rerun of the shard can tell
// that its own earlier table is all that stands there.
std::optional<std::string> conflictingTable(const std::filesystem::path& folder, TableKind kind,
                                            bool shardTablesAllowed);

}  // namespace codon
