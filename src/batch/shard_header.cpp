// Writing and reading the first line of a shard's table.
#include "batch/shard_header.h"

#include <charconv>
#include <cstdio>

namespace codon {

namespace {

// FNV-1a over each path and a NUL after it: paths cannot hold NUL, so no two lists of paths
// give the same bytes.
std::uint64_t digestOfPaths(const std::vector<std::string>& paths) {
    // The 64-bit FNV-1a start value, which is also the digest of a search without gene files. The
    // multiplication is meant to wrap. Any change to the steps changes the digest, and shards
    // written before and after it would no longer merge.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    const auto add = [&digest](unsigned char byte) {
        digest ^= byte;
        digest *= 0x100000001b3ull;
    };
    for (const std::string& path : paths) {
        for (const char c : path) add(static_cast<unsigned char>(c));
        // Without this byte the lists "ab", "c" and "a", "bc" would both be hashed as "abc".
        add(0);
    }
    return digest;
}

// Always 16 digits, padded with zeros (255 gives 00000000000000ff), plus the closing NUL in text.
std::string hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Reads the line left to right: literal texts, and plain decimal (or hexadecimal) numbers
// without sign, spaces or leading plus.
class HeaderCursor {
public:
    explicit HeaderCursor(std::string_view text) : rest_(text) {}
    // On a mismatch nothing is consumed; the same holds for number().
    bool literal(std::string_view text) {
        if (rest_.substr(0, text.size()) != text) return false;
        rest_.remove_prefix(text.size());
        return true;
    }
    // Reads the digits at the front and leaves what follows, so "12 of 3" gives 12 and leaves " of
    // 3". A negative most means no upper bound, for the unsigned 64-bit digest and seed. A number
    // above most returns false with value already overwritten, so callers must drop it.
    template <typename Number>
    bool number(Number& value, std::int64_t most, int base = 10) {
        // std::from_chars would accept a minus for signed types. Refusing it here also means that
        // value cannot be negative when it is cast for the comparison with most.
        if (rest_.empty() || rest_.front() == '-' || rest_.front() == '+') return false;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value, base);
        if (error != std::errc{} || end == rest_.data()) return false;
        if (most >= 0 && static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(most)) return false;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace

// The digest covers the paths as text and in order, so the same files named by other paths or in
// another order make a different search.
ShardIdentity shardIdentity(const SearchPlan& plan, std::int64_t trials) {
    ShardIdentity identity;
    identity.trials = trials;
    identity.geneFiles = static_cast<std::int64_t>(plan.geneFiles.size());
    identity.geneDigest = digestOfPaths(plan.geneFiles);
    identity.randomCount = plan.randomCount;
    identity.randomLength = static_cast<std::int64_t>(plan.randomLength);
    identity.seed = plan.seed;
    return identity;
}

// Counts the numbers index, index + count, index + 2 * count and so on up to total: shard 2 of 3
// in 10 has 2, 5 and 8, and (10 - 2) / 3 + 1 = 3. An index above total gives 0, as does an
// impossible pair, which also keeps a zero count out of the division.
std::int64_t shardLineages(std::int64_t index, std::int64_t count, std::int64_t total) {
    return index >= 1 && count >= index && total >= index ? (total - index) / count + 1 : 0;
}

// parseShardHeader repeats these literals and compares its input with this output, so the two must
// change together.
std::string shardHeaderLine(const ShardHeader& header) {
    std::string line = "# shard " + std::to_string(header.index) + " of " + std::to_string(header.count) +
                       ": " + std::to_string(header.lineages) + " lineages of " +
                       std::to_string(header.total);
    // A header without identity is written in the older, shorter form, which lets such a line pass
    // the comparison when it is read.
    if (const auto& identity = header.identity) {
        line += "; trials " + std::to_string(identity->trials);
        line += "; gene files " + std::to_string(identity->geneFiles) + ", digest " +
                hex16(identity->geneDigest);
        line += "; random " + std::to_string(identity->randomCount) + " of length " +
                std::to_string(identity->randomLength) + ", seed " + std::to_string(identity->seed);
    }
    return line + "\n";
}

std::optional<ShardHeader> parseShardHeader(std::string_view line) {
    HeaderCursor cursor(line);
    ShardHeader header;
    // The shard numbers are read whatever they are, up to the largest count, so that an
    // impossible pair is named rather than called unreadable.
    if (!cursor.literal("# shard ") || !cursor.number(header.index, maxShardCount) ||
        !cursor.literal(" of ") || !cursor.number(header.count, maxShardCount) || !cursor.literal(": ") ||
        !cursor.number(header.lineages, maxSearchLineages) || !cursor.literal(" lineages of ") ||
        !cursor.number(header.total, maxSearchLineages)) {
        return std::nullopt;
    }
    // Only the one way of writing it (no leading zeros, say): another is not ours.
    const auto canonical = [&line](const ShardHeader& read) -> std::optional<ShardHeader> {
        // Writes the header back and compares. "shard 02" reads as 2 but is written "2", so it is
        // refused, as is a digest in capitals or with fewer than 16 digits.
        if (shardHeaderLine(read) != std::string(line) + "\n") return std::nullopt;
        return read;
    };
    // A line that ends after the total is the older form; identity stays empty.
    if (cursor.atEnd()) return canonical(header);
    // Filled aside and attached only once the whole line has been read, so no half-read identity
    // gets out.
    ShardIdentity identity;
    if (!cursor.literal("; trials ") || !cursor.number(identity.trials, INT64_MAX) ||
        !cursor.literal("; gene files ") || !cursor.number(identity.geneFiles, maxSearchLineages) ||
        !cursor.literal(", digest ") || !cursor.number(identity.geneDigest, -1, 16) ||
        !cursor.literal("; random ") || !cursor.number(identity.randomCount, maxSearchLineages) ||
        !cursor.literal(" of length ") || !cursor.number(identity.randomLength, INT64_MAX) ||
        !cursor.literal(", seed ") || !cursor.number(identity.seed, -1) || !cursor.atEnd()) {
        return std::nullopt;
    }
    header.identity = identity;
    return canonical(header);
}

std::string impossibleShardHeader(const ShardHeader& header) {
    const std::string shard = "shard " + std::to_string(header.index) + " of " +
                              std::to_string(header.count);
    // Checked first, because shardLineages gives 0 for such a pair and the message would then
    // blame the lineage count.
    if (header.count < 1 || header.index < 1 || header.index > header.count) {
        return shard + " cannot be (a shard is 1 to N of N, N at least 1)";
    }
    const std::int64_t expected = shardLineages(header.index, header.count, header.total);
    if (header.lineages != expected) {
        return shard + " of a search of " + std::to_string(header.total) + " lineages holds " +
               std::to_string(expected) + ", not the " + std::to_string(header.lineages) +
               " its header says";
    }
    // Each lineage starts from a gene file or a random gene, so the two counts must add up to the
    // total. The parser's limits keep the sum far from overflowing.
    if (header.identity && header.identity->geneFiles + header.identity->randomCount != header.total) {
        return "its " + std::to_string(header.identity->geneFiles) + " gene files and " +
               std::to_string(header.identity->randomCount) + " random genes are not the " +
               std::to_string(header.total) + " lineages its header says";
    }
    return "";
}

// The shard's index and own lineage count are not compared, since they may differ between shards
// of one search.
std::string differenceOfSearches(const ShardHeader& a, const ShardHeader& b) {
    const auto differ = [](const char* what, const auto& x, const auto& y) -> std::string {
        if (x == y) return "";
        return std::string(what) + " " + std::to_string(x) + " and " + std::to_string(y);
    };
    for (std::string difference :
         {differ("shard counts", a.count, b.count), differ("lineages", a.total, b.total)}) {
        if (!difference.empty()) return difference;
    }
    // Past this check both headers have an identity or neither has, so testing a alone is enough
    // before both are dereferenced.
    if (a.identity.has_value() != b.identity.has_value()) {
        return "one header names its trials, start genes and seed and the other, written by an older search, "
               "does not";
    }
    if (!a.identity) return "";
    const ShardIdentity& x = *a.identity;
    const ShardIdentity& y = *b.identity;
    // Reported only when the file counts agree. With 5 files against 6 the digests differ as well,
    // but "gene files 5 and 6" from the list below says more.
    if (x.geneDigest != y.geneDigest && x.geneFiles == y.geneFiles) {
        return "gene files " + hex16(x.geneDigest) + " and " + hex16(y.geneDigest) +
               " (the same number of start genes, other paths)";
    }
    // The first difference in this order is the one named. A field added to ShardIdentity needs an
    // entry here, or shards that differ in it would pass as one search.
    for (std::string difference :
         {differ("trials", x.trials, y.trials), differ("gene files", x.geneFiles, y.geneFiles),
          differ("random genes", x.randomCount, y.randomCount),
          differ("lengths", x.randomLength, y.randomLength), differ("seeds", x.seed, y.seed)}) {
        if (!difference.empty()) return difference;
    }
    return "";
}

}  // namespace codon
