// Finding, checking and merging the shard tables of a search.
#include "batch/search_merge.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <queue>

#include "batch/search.h"
#include "batch/search_folder.h"
#include "batch/search_output_file.h"
#include "batch/search_sheet.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"

namespace codon {

namespace {

// The first sixteen rows of the merged table become tiles, so their gene files are read even when
// nothing has to be copied.
constexpr std::size_t bestOnSheet = 16;
// A refusal names at most so many missing lineages, then how many more.
constexpr std::size_t namedAtMost = 40;

// What a table's header line and place tell about it. TableReader keeps a reference to one of
// these, so the vector holding them must stay unchanged while readers exist.
struct ShardTable {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::int64_t index = 0;
    std::int64_t count = 0;
    std::int64_t lineages = 0;  // as its header says
    std::int64_t total = 0;
};

// One line of a table, with the fields the merge needs.
struct Row {
    // Kept whole so that the merged table repeats the shard's line byte for byte instead of
    // formatting it again.
    std::string line;  // with its line end
    std::int64_t number = 0;
    std::int64_t life = 0;
    std::string start;
    std::int32_t birthGeneration = 0;
    std::string geneFile;
};

// The entire text must be one decimal number that fits 64 bits. "12x" leaves the x unread and
// gives none, as do an empty text, a leading space and a plus sign; a minus sign is accepted.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Splits a line into its seven tab-separated fields and fills row only after the checks have
// passed, so a false result leaves row as it was. Length and acceptances (fields 3 and 5) are not
// parsed; they reach the merged table as part of the kept line.
bool parseRow(const std::string& line, Row& row) {
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    if (rest.empty() || rest.back() != '\n') return false;
    rest.remove_suffix(1);
    // Each pass cuts off the text before the next tab, keeping empty fields so that the positions
    // hold. The last field has no tab after it and is added after the loop.
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1)) {
        fields.push_back(rest.substr(0, tab));
    }
    fields.push_back(rest);
    if (fields.size() != 7) return false;
    const auto number = wholeNumber(fields[0]);
    const auto life = wholeNumber(fields[2]);
    const auto birth = wholeNumber(fields[4]);
    // The gene file is a name in the shard's folder, never a path elsewhere.
    if (!number || !life || !birth || fields[6].empty() || fields[6].find('/') != std::string_view::npos ||
        fields[6] == "." || fields[6] == "..") {
        return false;
    }
    // The fields are views into line, so what outlives this call is copied into the row.
    row.line = line;
    row.number = *number;
    row.life = *life;
    row.start = std::string(fields[1]);
    row.birthGeneration = static_cast<std::int32_t>(*birth);
    row.geneFile = std::string(fields[6]);
    return true;
}

// Reads a table a line at a time; the header line is read by open().
class TableReader {
public:
    explicit TableReader(const ShardTable& table) : table_(table), in_(table.path, std::ios::binary) {}
    // Gives the next row, or false at the end of the file. A line that does not parse throws,
    // since skipping it would lose a lineage.
    bool next(Row& row) {
        std::string line;
        if (!std::getline(in_, line)) return false;
        // getline drops the line end and parseRow insists on one. Putting it back also completes a
        // last line that had none, so rows written after it start on a line of their own.
        line += '\n';
        if (!parseRow(line, row)) {
            throw FolderRefused(table_.path.string() + ": line " + std::to_string(lineNumber_ + 1) +
                                " is not a table line");
        }
        ++lineNumber_;
        return true;
    }
    // Must be called once before the first next(), which would otherwise refuse the header as a
    // malformed row. It also starts the line count that error messages use.
    void skipHeader() {
        std::string line;
        std::getline(in_, line);
        lineNumber_ = 1;
    }
    const ShardTable& table() const { return table_; }

private:
    const ShardTable& table_;
    std::ifstream in_;
    std::int64_t lineNumber_ = 0;
};

// Reads back the line that shardTableHeader writes; an empty file or any other first line gives
// none.
std::optional<ShardTable> readHeader(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    ShardTable table;
    table.folder = folder;
    table.path = path;
    long long index = 0, count = 0, lineages = 0, total = 0;
    char end = 0;
    // The final %c is there to fail: four conversions mean that nothing follows the total, while
    // any extra character makes it five and the header is refused.
    if (std::sscanf(line.c_str(), "# shard %lld of %lld: %lld lineages of %lld%c", &index, &count,
                    &lineages, &total, &end) != 4) {
        return std::nullopt;
    }
    table.index = index;
    table.count = count;
    table.lineages = lineages;
    table.total = total;
    return table;
}

// Collects the shard tables of all folders, sorted by path within each folder so that the result
// does not depend on the order the directory lists them in. One doubtful table refuses the whole
// merge.
std::vector<ShardTable> findShardTables(const std::vector<std::filesystem::path>& folders) {
    std::vector<ShardTable> tables;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        if (error) throw FolderRefused(folder.string() + ": cannot read the folder");
        std::vector<std::filesystem::path> names;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            if (error) throw FolderRefused(folder.string() + ": cannot read the folder");
            const std::string name = entries->path().filename().string();
            // The whole table, "lineages.tsv", lacks the dash and is passed over, so a folder that
            // already holds a merged table can still be given as a shard folder.
            if (name.rfind("lineages-", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".tsv") == 0) {
                names.push_back(entries->path());
            }
        }
        std::sort(names.begin(), names.end());
        for (const auto& path : names) {
            const auto table = readHeader(folder, path);
            // The name is rebuilt from the header and must match exactly, which catches renamed
            // files. It also rules out an index below 1, for which tableFileName gives
            // "lineages.tsv".
            if (!table || path.filename() != tableFileName({table->index, table->count})) {
                throw FolderRefused(path.string() + ": not a shard table of a search (no \"# shard I of N\" line "
                                                    "matching its name)");
            }
            tables.push_back(*table);
        }
    }
    return tables;
}

// With 45 numbers the first 40 are written out, followed by "and 5 more".
std::string lineageList(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (std::size_t k = 0; k < numbers.size() && k < namedAtMost; ++k) {
        text += (k == 0 ? "" : ", ") + std::to_string(numbers[k]);
    }
    if (numbers.size() > namedAtMost) text += " and " + std::to_string(numbers.size() - namedAtMost) + " more";
    return text;
}

// Every lineage of the search must be in the shard that owns it, once.
void checkComplete(const std::vector<ShardTable>& tables) {
    // The first table sets the count and total that the others must share, so the list must not be
    // empty; mergeShards checks that first.
    const std::int64_t count = tables.front().count;
    const std::int64_t total = tables.front().total;
    std::map<std::int64_t, const ShardTable*> byIndex;
    for (const ShardTable& table : tables) {
        if (table.count != count || table.total != total) {
            throw FolderRefused("the shards are of different searches: " + tables.front().path.string() +
                                " is shard " + std::to_string(tables.front().index) + " of " +
                                std::to_string(count) + " of " + std::to_string(total) + " lineages, " +
                                table.path.string() + " shard " + std::to_string(table.index) + " of " +
                                std::to_string(table.count) + " of " + std::to_string(table.total));
        }
        // emplace leaves an existing entry alone, so on a duplicate the map still holds the first
        // table for the message.
        if (!byIndex.emplace(table.index, &table).second) {
            throw FolderRefused("shard " + std::to_string(table.index) + " of " + std::to_string(count) +
                                " is given twice: " + byIndex[table.index]->path.string() + " and " +
                                table.path.string());
        }
    }
    std::vector<std::int64_t> missing;
    std::vector<std::string> notes;
    for (std::int64_t index = 1; index <= count; ++index) {
        const auto found = byIndex.find(index);
        // Shard index owns index, index + count, and so on up to total. With 10 lineages in 4
        // shards, shard 1 owns 1, 5 and 9: (10 - 1) / 4 + 1 = 3. A shard whose index exceeds total
        // owns none.
        const std::int64_t expected = total >= index ? (total - index) / count + 1 : 0;
        const std::string shard = "shard " + std::to_string(index) + " of " + std::to_string(count);
        if (found == byIndex.end()) {
            // A shard that owns no lineages may be absent without the merge being refused.
            if (expected > 0) notes.push_back(shard + " is missing");
            for (std::int64_t n = index; n <= total; n += count) missing.push_back(n);
            continue;
        }
        std::vector<bool> seen(static_cast<std::size_t>(expected), false);
        TableReader reader(*found->second);
        reader.skipHeader();
        Row row;
        std::int64_t rows = 0;
        while (reader.next(row)) {
            // The range and ownership tests must come before the lookup in seen: they ensure that
            // (number - index) / count lies within it. Lineage 9 of shard 1 of 4 has slot (9 - 1)
            // / 4 = 2.
            if (row.number < 1 || row.number > total || (row.number - 1) % count + 1 != index ||
                seen[static_cast<std::size_t>((row.number - index) / count)]) {
                throw FolderRefused(found->second->path.string() + ": lineage " + std::to_string(row.number) +
                                    " does not belong there or is listed twice");
            }
            seen[static_cast<std::size_t>((row.number - index) / count)] = true;
            ++rows;
        }
        if (rows < expected) {
            notes.push_back(shard + " holds " + std::to_string(rows) + " of its " +
                            std::to_string(expected) + " lineages");
        }
        for (std::int64_t k = 0; k < expected; ++k) {
            if (!seen[static_cast<std::size_t>(k)]) missing.push_back(index + k * count);
        }
    }
    if (missing.empty()) return;
    // The numbers were gathered shard by shard; sorting puts them in lineage order for the
    // message.
    std::sort(missing.begin(), missing.end());
    std::string message = "the shards are incomplete: ";
    for (std::size_t k = 0; k < notes.size(); ++k) message += (k == 0 ? "" : "; ") + notes[k];
    message += "; missing " + std::to_string(missing.size()) + " of " + std::to_string(total) +
               " lineages: " + lineageList(missing);
    throw FolderRefused(message);
}

// Compares the folders themselves, not their spelling, so a relative path or a symbolic link to
// the same folder counts as equal. An error counts as different.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

// readHeader parses this exact wording, so the two must change together. Shard 2 of 4 in a search
// of 10 gives "# shard 2 of 4: 3 lineages of 10".
std::string shardTableHeader(std::int64_t index, std::int64_t count, std::int64_t lineages,
                             std::int64_t total) {
    return "# shard " + std::to_string(index) + " of " + std::to_string(count) + ": " +
           std::to_string(lineages) + " lineages of " + std::to_string(total) + "\n";
}

// Checks all shards before touching the output folder, then merges their rows and draws the sheet.
// failedPath is set ahead of each file step, so that when one throws the caller knows which file
// was being worked on.
MergeResult mergeShards(const MergeRequest& request, std::string& failedPath) {
    const std::vector<ShardTable> tables = findShardTables(request.shardFolders);
    if (tables.empty()) throw FolderRefused("no shard tables (lineages-I-of-N.tsv) in the folders given");
    checkComplete(tables);

    std::error_code error;
    std::filesystem::create_directories(request.out, error);
    if (!std::filesystem::is_directory(request.out)) {
        throw FolderRefused(request.out.string() + ": cannot make the folder");
    }
    // Taken before looking for tables, so that no other search holding this lock can add one
    // between the check and the writing. It is held until the function returns, and refused while
    // a shard is still running in that folder.
    const SearchFolderLock lock(request.out, TableKind{});
    if (!request.force) {
        if (const auto table = conflictingTable(request.out, TableKind{}, true)) {
            throw FolderRefused(request.out.string() + ": already holds a table (" + *table +
                                "); name a fresh folder or give --force to replace it");
        }
    }

    // Each shard's table is in table order already: a merge of sorted streams.
    std::vector<TableReader> readers;
    readers.reserve(tables.size());
    for (const ShardTable& table : tables) {
        readers.emplace_back(table);
        readers.back().skipHeader();
    }
    // The next unwritten row of one shard and the reader to refill from. The queue holds at most
    // one row per shard, so its size does not grow with the search.
    struct Head {
        Row row;
        std::size_t reader;
    };
    // A priority_queue puts its greatest element on top, so the comparison is reversed: a ranks
    // lower when b comes first in the table. Of lineages 3 and 7 with equal life values, 3 is on
    // top.
    const auto after = [](const Head& a, const Head& b) {
        return tabledBefore(static_cast<float>(b.row.life), b.row.number, static_cast<float>(a.row.life),
                            a.row.number);
    };
    std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
    for (std::size_t r = 0; r < readers.size(); ++r) {
        Head head{{}, r};
        if (readers[r].next(head.row)) heads.push(std::move(head));
    }

    const std::filesystem::path tablePath = request.out / tableFileName(TableKind{});
    failedPath = tablePath.string();
    StreamedReplacement table(tablePath);
    MergeResult result;
    result.table = tablePath;
    result.shards = static_cast<std::int64_t>(tables.size());
    std::vector<SheetTile> tiles;
    // Gene files are copied into the output folder from every shard folder that is not it.
    std::vector<bool> inOut;
    for (const ShardTable& shard : tables) inOut.push_back(sameFolder(shard.folder, request.out));
    while (!heads.empty()) {
        Head head = heads.top();
        heads.pop();
        const std::filesystem::path& folder = readers[head.reader].table().folder;
        const std::filesystem::path genePath = folder / head.row.geneFile;
        const bool copied = !inOut[head.reader];
        // Rows past the sheet's tiles whose gene file already lies in the output folder need no
        // reading.
        if (tiles.size() < bestOnSheet || copied) {
            GeneRecord record;
            failedPath = genePath.string();
            readGeneFile(genePath, record);
            if (tiles.size() < bestOnSheet) {
                tiles.push_back({head.row.number, head.row.start, head.row.birthGeneration,
                                 static_cast<float>(head.row.life), record.dna});
            }
            if (copied) {
                failedPath = (request.out / head.row.geneFile).string();
                writeGeneFile(request.out / head.row.geneFile, record.birthGeneration, record.parentName,
                              record.dna);
            }
        }
        if (result.lineages == 0) {
            result.bestNumber = head.row.number;
            result.bestLifeValue = head.row.life;
            result.bestStart = head.row.start;
        }
        failedPath = tablePath.string();
        table.write(head.row.line);
        ++result.lineages;
        Head next{{}, head.reader};
        if (readers[head.reader].next(next.row)) {
            // The merge is sorted only if each shard's table is. After a row with life value 500,
            // one with 700 from the same table is refused, because rows that belong below it may
            // already be written.
            if (tabledBefore(static_cast<float>(next.row.life), next.row.number,
                             static_cast<float>(head.row.life), head.row.number)) {
                throw FolderRefused(readers[head.reader].table().path.string() + ": not in table order");
            }
            heads.push(std::move(next));
        }
    }
    // Reached only after every row has been written; an exception above leaves without committing.
    table.commit();

    const std::filesystem::path sheetPath = request.out / sheetFileName(TableKind{});
    failedPath = sheetPath.string();
    if (!tiles.empty()) writePng(sheetPath, searchSheet(tiles, result.lineages, "", request.jobs));
    failedPath.clear();
    return result;
}

}  // namespace codon
