// Finding, checking and merging the shard tables of a search.
#include "batch/search_merge.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <queue>

#include "batch/merge_output.h"
#include "batch/search.h"
#include "batch/search_folder.h"
#include "batch/search_output_file.h"
#include "batch/search_sheet.h"
#include "batch/shard_header.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/regular_file.h"
#include "machine/interrupt.h"

namespace codon {

namespace {

constexpr std::size_t bestOnSheet = 16;
// A refusal names at most so many missing lineages, then how many more.
constexpr std::size_t namedAtMost = 40;
// A table line is a number, a start (a path at most), five short fields: anything much longer
// is not a table's, and is refused rather than read into memory whole.
constexpr std::size_t longestLine = 16384;

struct ShardTable {
    std::filesystem::path folder;
    std::filesystem::path path;
    ShardHeader header;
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

// Whether name is the gene file a search writes for lineage number of total:
// "L0007-NUKL.DNA" or "L0007.DNA". Nothing else may be named, so no two rows name one file and
// no row names the table, the sheet or another shard's table.
bool isLineageFileName(std::string_view name, std::int64_t number, std::int64_t total) {
    const std::string bare = lineageFileName(number, "", total);  // "L0007.DNA"
    const std::string_view stem = std::string_view(bare).substr(0, bare.size() - 4);
    if (name.substr(0, stem.size()) != stem || name.size() < bare.size()) return false;
    if (name.substr(name.size() - 4) != ".DNA") return false;
    const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (middle.empty()) return true;
    if (middle.size() < 2 || middle.front() != '-') return false;
    return std::all_of(middle.begin() + 1, middle.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Why the line is no row of the table, or the empty text when it is one (then in row).
std::string parseRow(const std::string& line, std::int64_t total, Row& row) {
    if (line.find('\0') != std::string::npos) return "it holds a NUL byte";
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    rest.remove_suffix(1);
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1)) {
        fields.push_back(rest.substr(0, tab));
    }
    fields.push_back(rest);
    if (fields.size() != 7) return "it is not a table line (7 fields separated by tabs)";
    const auto number = wholeNumber(fields[0]);
    const auto life = wholeNumber(fields[2]);
    const auto birth = wholeNumber(fields[4]);
    if (!number || !life || !birth || *birth < INT32_MIN || *birth > INT32_MAX) {
        return "it is not a table line (its lineage, life value or birth generation is no number)";
    }
    if (*number < 1 || *number > total) {
        return "lineage " + std::to_string(*number) + " is not one of the search's " +
               std::to_string(total);
    }
    if (!isLineageFileName(fields[6], *number, total)) {
        const std::string own = lineageFileName(*number, "", total);
        return "lineage " + std::to_string(*number) + " names the gene file \"" + std::string(fields[6]) +
               "\", not its own (" + own + ", or " + own.substr(0, own.size() - 4) + "-NAME.DNA)";
    }
    row.line = line;
    row.number = *number;
    row.life = *life;
    row.start = std::string(fields[1]);
    row.birthGeneration = static_cast<std::int32_t>(*birth);
    row.geneFile = std::string(fields[6]);
    return "";
}

// Reads a table a line at a time from a regular file, never blocking on anything else and never
// holding more than one line.
class TableReader {
public:
    explicit TableReader(const std::filesystem::path& path)
        : path_(path), file_(openRegularFileForReading(path)) {}

    // The next line without its line end; none at the end of the file. A last line without a
    // line end is refused: a table is written whole, so it is damaged.
    std::optional<std::string> line() {
        std::string text;
        for (;;) {
            if (start_ == end_) {
                end_ = readSome(file_.get(), buffer_, sizeof buffer_);
                start_ = 0;
                if (end_ == 0) {
                    if (text.empty()) return std::nullopt;
                    refuse("it does not end with a line end");
                }
            }
            const char* from = buffer_ + start_;
            const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - start_));
            const std::size_t taken = newline ? static_cast<std::size_t>(newline - from) : end_ - start_;
            if (text.size() + taken > longestLine) refuse("it is too long for a table line");
            text.append(from, taken);
            start_ += taken;
            if (newline) {
                ++start_;
                ++lineNumber_;
                return text;
            }
        }
    }

    [[noreturn]] void refuse(const std::string& reason) const {
        throw FolderRefused(path_.string() + ": line " + std::to_string(lineNumber_ + 1) + ": " + reason);
    }

private:
    std::filesystem::path path_;
    FileDescriptor file_;
    char buffer_[1 << 16];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::int64_t lineNumber_ = 0;
};

// The rows of one shard's table after its header, each checked against the header.
class ShardRows {
public:
    explicit ShardRows(const ShardTable& table) : table_(table), reader_(table.path) { reader_.line(); }
    bool next(Row& row) {
        std::optional<std::string> line = reader_.line();
        if (!line) return false;
        *line += '\n';
        const ShardHeader& header = table_.header;
        std::string reason = parseRow(*line, header.total, row);
        if (reason.empty() && (row.number - 1) % header.count + 1 != header.index) {
            reason = "lineage " + std::to_string(row.number) + " belongs to shard " +
                     std::to_string((row.number - 1) % header.count + 1) + ", not to this one";
        }
        if (!reason.empty()) reader_.refuse(reason);
        return true;
    }
    const ShardTable& table() const { return table_; }

private:
    const ShardTable& table_;
    TableReader reader_;
};

// Which of a shard's lineages its table holds, each the k-th of the shard (lineage index + k *
// count). Held as a list of k while it is short beside the shard's size, and as one bit for each
// lineage once the list would be larger: the memory is never more than eight bytes for each row
// read, whatever the header says the shard should hold.
class LineagesSeen {
public:
    explicit LineagesSeen(std::int64_t expected) : expected_(expected) {}

    // False when k was seen before.
    bool add(std::int64_t k) {
        if (!bits_.empty()) {
            if (bits_[static_cast<std::size_t>(k)]) return false;
            bits_[static_cast<std::size_t>(k)] = true;
            ++distinct_;
            return true;
        }
        list_.push_back(k);
        if (static_cast<std::int64_t>(list_.size()) * 64 < expected_) return true;
        bits_.assign(static_cast<std::size_t>(expected_), false);
        distinct_ = 0;
        bool once = true;
        for (const std::int64_t seen : list_) {
            if (bits_[static_cast<std::size_t>(seen)]) once = false;
            bits_[static_cast<std::size_t>(seen)] = true;
            ++distinct_;
        }
        std::vector<std::int64_t>().swap(list_);
        return once;
    }

    // The first lineage seen twice, when the list (not yet the bits) holds one.
    std::optional<std::int64_t> finishList() {
        if (!bits_.empty()) return std::nullopt;
        std::sort(list_.begin(), list_.end());
        const auto twice = std::adjacent_find(list_.begin(), list_.end());
        if (twice != list_.end()) return *twice;
        distinct_ = static_cast<std::int64_t>(list_.size());
        return std::nullopt;
    }

    std::int64_t missingCount() const { return expected_ - distinct_; }

    // The first few k not seen, in order.
    std::vector<std::int64_t> firstMissing(std::size_t most) const {
        std::vector<std::int64_t> missing;
        std::size_t next = 0;  // into the sorted list
        for (std::int64_t k = 0; k < expected_ && missing.size() < most; ++k) {
            bool seen = false;
            if (!bits_.empty()) {
                seen = bits_[static_cast<std::size_t>(k)];
            } else if (next < list_.size() && list_[next] == k) {
                seen = true;
                ++next;
            }
            if (!seen) missing.push_back(k);
        }
        return missing;
    }

private:
    std::int64_t expected_;
    std::int64_t distinct_ = 0;
    std::vector<std::int64_t> list_;
    std::vector<bool> bits_;
};

std::optional<ShardTable> readHeader(const std::filesystem::path& folder,
                                     const std::filesystem::path& path) {
    TableReader reader(path);
    std::optional<std::string> line;
    try {
        line = reader.line();
    } catch (const FolderRefused&) {
        return std::nullopt;
    }
    if (!line) return std::nullopt;
    const auto header = parseShardHeader(*line);
    if (!header) return std::nullopt;
    return ShardTable{folder, path, *header};
}

// The shard tables in the folders given. A folder that is not there (a host whose shard never
// came back) is noted in absent, its shards then counted missing with their lineages.
std::vector<ShardTable> findShardTables(const std::vector<std::filesystem::path>& folders,
                                        std::string& failedPath, std::vector<std::string>& absent) {
    std::vector<ShardTable> tables;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
            absent.push_back(folder.string() + " is not there");
            continue;
        }
        std::filesystem::directory_iterator entries(folder, error);
        if (error)
            throw FolderRefused(folder.string() + ": cannot read the folder (" + error.message() + ")");
        std::vector<std::filesystem::path> names;
        for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
            if (error)
                throw FolderRefused(folder.string() + ": cannot read the folder (" + error.message() + ")");
            const std::string name = entries->path().filename().string();
            if (name.rfind("lineages-", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".tsv") == 0) {
                names.push_back(entries->path());
            }
        }
        std::sort(names.begin(), names.end());
        for (const auto& path : names) {
            failedPath = path.string();
            const auto table = readHeader(folder, path);
            if (!table) {
                throw FolderRefused(path.string() +
                                    ": not a shard table of a search (its first line is no "
                                    "\"# shard I of N: K lineages of T\" header)");
            }
            if (const std::string impossible = impossibleShardHeader(table->header); !impossible.empty()) {
                throw FolderRefused(path.string() + ": " + impossible);
            }
            if (path.filename() != tableFileName({table->header.index, table->header.count})) {
                throw FolderRefused(path.string() + ": its header says shard " +
                                    std::to_string(table->header.index) + " of " +
                                    std::to_string(table->header.count) + ", not what its name says");
            }
            tables.push_back(*table);
        }
    }
    failedPath.clear();
    return tables;
}

// Every lineage of the search must be in the shard that owns it, once.
void checkComplete(const std::vector<ShardTable>& tables, const std::vector<std::string>& absent) {
    const ShardHeader& first = tables.front().header;
    std::map<std::int64_t, const ShardTable*> byIndex;
    for (const ShardTable& table : tables) {
        if (const std::string difference = differenceOfSearches(first, table.header); !difference.empty()) {
            throw FolderRefused("the shards are of different searches: " + tables.front().path.string() +
                                " and " + table.path.string() + " differ in " + difference);
        }
        if (!byIndex.emplace(table.header.index, &table).second) {
            throw FolderRefused("shard " + std::to_string(table.header.index) + " of " +
                                std::to_string(first.count) + " is given twice: " +
                                byIndex[table.header.index]->path.string() + " and " + table.path.string());
        }
    }
    const std::int64_t count = first.count;
    const std::int64_t total = first.total;
    std::vector<std::int64_t> named;  // the first few missing of every shard
    std::int64_t missingCount = 0;
    std::vector<std::string> notes = absent;
    for (std::int64_t index = 1; index <= count; ++index) {
        throwIfInterrupted();
        const std::int64_t expected = shardLineages(index, count, total);
        const std::string shard = "shard " + std::to_string(index) + " of " + std::to_string(count);
        LineagesSeen seen(expected);
        const auto found = byIndex.find(index);
        if (found == byIndex.end()) {
            if (expected > 0) notes.push_back(shard + " is missing");
        } else {
            ShardRows rows(*found->second);
            Row row;
            std::int64_t read = 0;
            while (rows.next(row)) {
                if ((++read & 1023) == 0) throwIfInterrupted();
                if (!seen.add((row.number - index) / count)) {
                    throw FolderRefused(found->second->path.string() + ": lineage " +
                                        std::to_string(row.number) + " is listed twice");
                }
            }
            if (const auto twice = seen.finishList()) {
                throw FolderRefused(found->second->path.string() + ": lineage " +
                                    std::to_string(index + *twice * count) + " is listed twice");
            }
            if (seen.missingCount() > 0) {
                notes.push_back(shard + " holds " + std::to_string(expected - seen.missingCount()) +
                                " of its " + std::to_string(expected) + " lineages");
            }
        }
        missingCount += seen.missingCount();
        for (const std::int64_t k : seen.firstMissing(namedAtMost)) named.push_back(index + k * count);
    }
    if (missingCount == 0) return;
    std::sort(named.begin(), named.end());
    std::string message = "the shards are incomplete: ";
    for (std::size_t k = 0; k < notes.size(); ++k) message += (k == 0 ? "" : "; ") + notes[k];
    message += "; missing " + std::to_string(missingCount) + " of " + std::to_string(total) + " lineages: ";
    for (std::size_t k = 0; k < named.size() && k < namedAtMost; ++k) {
        message += (k == 0 ? "" : ", ") + std::to_string(named[k]);
    }
    if (missingCount > static_cast<std::int64_t>(namedAtMost)) {
        message += " and " + std::to_string(missingCount - static_cast<std::int64_t>(namedAtMost)) +
                   " more";
    }
    throw FolderRefused(message);
}

// Compares the folders themselves, not their spelling, so a relative path or a symbolic link to
// the same folder counts as equal. An error counts as different.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Removes the output folder again when the merge made it and fails: a refused merge into a
// fresh folder leaves nothing behind. Runs after the folder's lock has let it go.
class FreshFolder {
public:
    explicit FreshFolder(const std::filesystem::path& folder)
        : folder_(folder), made_(!std::filesystem::exists(folder)) {}
    ~FreshFolder() {
        if (!made_ || kept_) return;
        std::error_code error;
        std::filesystem::remove(folder_, error);  // only when empty
    }
    void keep() { kept_ = true; }

private:
    std::filesystem::path folder_;
    bool made_;
    bool kept_ = false;
};

}  // namespace

std::optional<std::int64_t> unfinishedShardTable(const std::filesystem::path& path,
                                                 const ShardHeader& header) {
    try {
        TableReader reader(path);
        const std::optional<std::string> first = reader.line();
        if (!first || shardHeaderLine(header) != *first + "\n") return std::nullopt;
        std::int64_t rows = 0;
        while (reader.line()) {
            if (++rows >= header.lineages) return std::nullopt;
        }
        if (rows < header.lineages) return rows;
    } catch (const std::exception&) {
        // FolderRefused and FileFailure alike: a table that cannot be read is no rerun's.
    }
    return std::nullopt;
}

MergeResult mergeShards(const MergeRequest& request, std::string& failedPath) {
    std::vector<std::string> absent;
    const std::vector<ShardTable> tables = findShardTables(request.shardFolders, failedPath, absent);
    if (tables.empty()) {
        std::string message = "no shard tables (lineages-I-of-N.tsv) in the folders given";
        for (const std::string& folder : absent) message += "; " + folder;
        throw FolderRefused(message);
    }
    checkComplete(tables, absent);

    FreshFolder fresh(request.out);
    std::error_code error;
    std::filesystem::create_directories(request.out, error);
    if (!std::filesystem::is_directory(request.out)) {
        throw FolderRefused(request.out.string() + ": cannot make the folder");
    }
    const SearchFolderLock lock(request.out, TableKind{});
    if (!request.force) {
        if (const auto table = conflictingTable(request.out, TableKind{}, true)) {
            throw FolderRefused(request.out.string() + ": already holds a table (" + *table +
                                "); name a fresh folder or give --force to replace it");
        }
    }
    StagedOutputs outputs(request.out);

    // Each shard's table is in table order already: a merge of sorted streams.
    std::vector<ShardRows> readers;
    readers.reserve(tables.size());
    for (const ShardTable& table : tables) readers.emplace_back(table);
    struct Head {
        Row row;
        std::size_t reader;
    };
    const auto after = [](const Head& a, const Head& b) {
        return tabledBefore(static_cast<float>(b.row.life), b.row.number, static_cast<float>(a.row.life),
                            a.row.number);
    };
    std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
    for (std::size_t r = 0; r < readers.size(); ++r) {
        Head head{{}, r};
        if (readers[r].next(head.row)) heads.push(std::move(head));
    }

    // The gene files first and the table last: moved into place in this order, a folder with
    // the new table has every one of its gene files.
    std::vector<std::string> geneFiles;
    const std::filesystem::path tablePath = request.out / tableFileName(TableKind{});
    StreamedReplacement table(outputs.addLast(tableFileName(TableKind{})));
    MergeResult result;
    result.table = tablePath;
    result.shards = static_cast<std::int64_t>(tables.size());
    std::vector<SheetTile> tiles;
    // Gene files are copied into the output folder from every shard folder that is not it.
    std::vector<bool> inOut;
    for (const ShardTable& shard : tables) inOut.push_back(sameFolder(shard.folder, request.out));
    while (!heads.empty()) {
        throwIfInterrupted();
        Head head = heads.top();
        heads.pop();
        const std::filesystem::path& folder = readers[head.reader].table().folder;
        const std::filesystem::path genePath = folder / head.row.geneFile;
        const bool copied = !inOut[head.reader];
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
                writeGeneFile(outputs.add(head.row.geneFile), record.birthGeneration, record.parentName,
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
            if (tabledBefore(static_cast<float>(next.row.life), next.row.number,
                             static_cast<float>(head.row.life), head.row.number)) {
                throw FolderRefused(readers[head.reader].table().path.string() + ": not in table order");
            }
            heads.push(std::move(next));
        }
    }
    failedPath = tablePath.string();
    table.commit();
    throwIfInterrupted();

    const std::string sheetName = sheetFileName(TableKind{});
    failedPath = (request.out / sheetName).string();
    if (!tiles.empty())
        writePng(outputs.add(sheetName), searchSheet(tiles, result.lineages, "", request.jobs));
    throwIfInterrupted();

    outputs.commit(failedPath);
    fresh.keep();
    return result;
}

}  // namespace codon
