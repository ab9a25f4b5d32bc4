// Tests of a shard table's first line: read back as written, only in the one form a search
// writes, with numbers that stay far from overflowing, and the differences between searches
// named.
#include "batch/shard_header.h"

#include <gtest/gtest.h>

namespace codon {
namespace {

// Makes headers with known numbers, or takes lines written out by hand, and passes them through
// the steps a reader of shard tables needs. Parsing comes first and judges only the form and the
// size limits; impossibleShardHeader then asks whether the parsed numbers fit together, and
// differenceOfSearches compares two headers. The good headers come from header(), which counts two
// gene files and makes the rest random, so its total must be at least 2.
ShardHeader header(std::int64_t index, std::int64_t count, std::int64_t total) {
    ShardHeader made;
    made.index = index;
    made.count = count;
    made.total = total;
    made.lineages = shardLineages(index, count, total);
    SearchPlan plan;
    plan.geneFiles = {"NUKL.DNA", "genes/ROBOT.DNA"};
    plan.randomCount = total - 2;
    plan.randomLength = 600;
    plan.seed = 18446744073709551615ull;
    made.identity = shardIdentity(plan, 200000);
    return made;
}

TEST(ShardHeader, IsReadBackAsWritten) {
    // The first case has no random genes at all, and the last has the largest total a search may
    // have. The seed in each is 2^64 - 1, the largest 64-bit value, so a reader using signed
    // numbers would fail.
    for (const ShardHeader& written :
         {header(1, 1, 2), header(2, 16, 2000), header(16, 16, 2000), header(3, 5, maxSearchLineages)}) {
        const std::string line = shardHeaderLine(written);
        SCOPED_TRACE(line);
        ASSERT_EQ(line.back(), '\n');
        // The written line ends in a newline, but the parser takes the line without it.
        const auto read = parseShardHeader(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->index, written.index);
        EXPECT_EQ(read->count, written.count);
        EXPECT_EQ(read->lineages, written.lineages);
        EXPECT_EQ(read->total, written.total);
        EXPECT_EQ(read->identity, written.identity);
        EXPECT_EQ(impossibleShardHeader(*read), "");
    }
    // The older form, without what makes the shards one search.
    const auto older = parseShardHeader("# shard 2 of 3: 3 lineages of 10");
    ASSERT_TRUE(older.has_value());
    // Shard 2 of 3 has lineages 2, 5 and 8 of the 10.
    EXPECT_EQ(older->lineages, 3);
    EXPECT_FALSE(older->identity.has_value());
}

TEST(ShardHeader, OnlyTheFormASearchWritesIsRead) {
    // The unspoilt line must parse first; otherwise the refusals below could come from a fault
    // common to all the long lines.
    const std::string good =
        "# shard 2 of 3: 3 lineages of 10; trials 200; gene files 2, digest "
        "00000000000000ff; random 8 of length 80, seed 1";
    ASSERT_TRUE(parseShardHeader(good).has_value());
    // Several of these would pass a lenient number reader: a leading zero, a sign, a stray space
    // or text after the last number. One digest is in capitals and a digit short, and the seed
    // 18446744073709551616 is 2^64, one more than fits.
    const std::string_view spoilt[] = {
        "# shard 02 of 3: 3 lineages of 10",
        "# shard +2 of 3: 3 lineages of 10",
        "# shard -2 of 3: 3 lineages of 10",
        "# shard -of--1: 3 lineages of 10",
        "# shard 2 of 3: 3 lineages of 10 ",
        "# shard 2 of 3: 3 lineages of 10;",
        "# shard 2 of 3:  3 lineages of 10",
        "# shard 2 of 3: 3 lineages of 10x",
        "#shard 2 of 3: 3 lineages of 10",
        // Beyond what a search can be: counts over a thousand million, lineages over a million
        // million, and numbers past 2^63.
        "# shard 1 of 1000000001: 1 lineages of 2000000000",
        "# shard 1 of 3: 1537228672809129301 lineages of 4611686018427387903",
        "# shard 1 of 3: 3 lineages of 99999999999999999999",
        "# shard 2 of 3: 3 lineages of 10; trials 200; gene files 2, digest 0000000000000FF; random 8 of "
        "length 80, seed 1",
        "# shard 2 of 3: 3 lineages of 10; trials 200; gene files 2, digest 00000000000000ff; random 8 of "
        "length 80, seed 18446744073709551616",
        "# shard 2 of 3: 3 lineages of 10; trials 200; gene files 2; random 8 of length 80, seed 1",
    };
    for (const std::string_view line : spoilt) {
        EXPECT_FALSE(parseShardHeader(line).has_value()) << line;
    }
}

TEST(ShardHeader, NumbersThatCannotBeAreNamed) {
    // All of these are well formed, so they parse and are refused only by the second check. For 8
    // lineages in 3 shards the shares are 3, 3 and 2, so shard 3 cannot hold 1. In the last case
    // the share of 3 is right, but 2 + 6 genes make 8 lineages, not 9.
    const struct {
        std::string_view line;
        std::string reason;
    } cases[] = {
        {"# shard 3 of 2: 0 lineages of 9", "shard 3 of 2 cannot be"},
        {"# shard 1 of 0: 0 lineages of 9", "shard 1 of 0 cannot be"},
        {"# shard 0 of 3: 3 lineages of 9", "shard 0 of 3 cannot be"},
        {"# shard 1 of 3: 3 lineages of 600000000", "holds 200000000, not the 3 its header says"},
        {"# shard 3 of 3: 1 lineages of 8", "holds 2, not the 1 its header says"},
        {"# shard 2 of 3: 3 lineages of 9; trials 1; gene files 2, digest 0000000000000000; random 6 of "
         "length 1, seed 1",
         "its 2 gene files and 6 random genes are not the 9 lineages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto read = parseShardHeader(c.line);
        ASSERT_TRUE(read.has_value());
        EXPECT_NE(impossibleShardHeader(*read).find(c.reason), std::string::npos)
            << impossibleShardHeader(*read);
    }
    // A shard of a search with fewer lineages than shards holds none.
    EXPECT_EQ(impossibleShardHeader(*parseShardHeader("# shard 3 of 3: 0 lineages of 2")), "");
}

TEST(ShardHeader, TheFirstDifferenceOfTwoSearchesIsNamed) {
    const ShardHeader base = header(1, 4, 20);
    // The shard's index is no difference, since the shards of one search differ in just that.
    EXPECT_EQ(differenceOfSearches(base, header(3, 4, 20)), "") << "two shards of one search";
    ShardHeader other = header(2, 4, 20);
    other.identity->seed = 7;
    EXPECT_EQ(differenceOfSearches(base, other), "seeds 18446744073709551615 and 7");
    other = header(2, 4, 20);
    other.identity->trials = 199999;
    EXPECT_EQ(differenceOfSearches(base, other), "trials 200000 and 199999");
    EXPECT_EQ(differenceOfSearches(base, header(2, 5, 20)), "shard counts 4 and 5");
    // The random genes differ here too, 18 against 19, but the unequal totals are what is named.
    EXPECT_EQ(differenceOfSearches(base, header(2, 4, 21)), "lineages 20 and 21");
    // The same number of start genes under other paths: the digests differ.
    SearchPlan plan;
    // These are the base's two paths in swapped order. Order matters because a gene file's place
    // in the plan gives its lineage number.
    plan.geneFiles = {"genes/ROBOT.DNA", "NUKL.DNA"};
    plan.randomCount = 18;
    plan.randomLength = 600;
    plan.seed = 18446744073709551615ull;
    other = header(2, 4, 20);
    other.identity = shardIdentity(plan, 200000);
    EXPECT_NE(differenceOfSearches(base, other).find("the same number of start genes, other paths"),
              std::string::npos);
    ShardHeader older = base;
    older.identity.reset();
    EXPECT_NE(differenceOfSearches(base, older).find("older search"), std::string::npos);
    // Two headers that both lack the identity are compared by their other numbers alone.
    EXPECT_EQ(differenceOfSearches(older, older), "");
}

}  // namespace
}  // namespace codon
