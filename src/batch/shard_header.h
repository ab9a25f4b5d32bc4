// The first line of a shard's table: which shard of how many it is, and what makes the shards
// of one search belong together (its size, trial count, start genes, random genes and seed), so
// that a merge can refuse shards of different searches by naming what differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/search.h"

namespace codon {

// Larger counts than these cannot come from a search (--shard and --random stop at a thousand
// million; gene files are given on one command line), so a header that names them is forged or
// damaged; keeping them this small keeps every sum and product of them far from overflowing.
inline constexpr std::int64_t maxShardCount = 1'000'000'000;
inline constexpr std::int64_t maxSearchLineages = 1'000'000'000'000;

// What the shards of one search share.
struct ShardIdentity {
    std::int64_t trials = 0;
    std::int64_t geneFiles = 0;
    std::uint64_t geneDigest = 0;  // of the gene files' paths as given, in order
    std::int64_t randomCount = 0;
    std::int64_t randomLength = 0;
    std::uint64_t seed = 0;
    bool operator==(const ShardIdentity&) const = default;
};

struct ShardHeader {
    std::int64_t index = 0;
    std::int64_t count = 0;
    std::int64_t lineages = 0;  // the shard's own
    std::int64_t total = 0;  // the whole search's
    // None in a table written before the header carried it: such shards merge only with each
    // other, unchecked.
    std::optional<ShardIdentity> identity;
};

ShardIdentity shardIdentity(const SearchPlan& plan, std::int64_t trials);

// The lineages that shard index of count holds in a search of total lineages.
std::int64_t shardLineages(std::int64_t index, std::int64_t count, std::int64_t total);

// "# shard 2 of 3: 3 lineages of 10; trials 1200; gene files 5, digest 0123456789abcdef;
// random 5 of length 200, seed 1", with its line end.
std::string shardHeaderLine(const ShardHeader& header);

// The header of a line without its line end: the form above, or the older one that stops after
// "lineages of T". None for anything else, numbers out of range included; a header whose
// numbers cannot be (shard 3 of 2, lineages that do not match the shard) is returned as read,
// for impossibleShardHeader to name.
std::optional<ShardHeader> parseShardHeader(std::string_view line);

// Why the header's numbers cannot be, or the empty text when they can.
std::string impossibleShardHeader(const ShardHeader& header);

// The first thing in which two headers' searches differ, as "trials 1200 and 1000", or the
// empty text when they are shards of one search. An older header, without identity, differs
// from a newer one.
std::string differenceOfSearches(const ShardHeader& a, const ShardHeader& b);

}  // namespace codon
