// Reading a record log back as a stream: the gene's names from the first header, then one
// individual at a time, in bounded memory whatever the log's length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

struct LoggedIndividual {
    std::int32_t birthGeneration = 0;
    float lifeValue = 0.0f;
    std::string dna;
};

struct RecordLogHeader {
    std::string geneName;  // Shift-JIS, as in the first header
    std::string parentName;  // Shift-JIS
};

struct RecordLogContents {
    std::string geneName;
    std::string parentName;
    std::vector<LoggedIndividual> individuals;  // in the order of the file
};

// A log whose bytes do not follow the format. what() is "SOURCE: WHERE: PROBLEM" (without a
// source, "WHERE: PROBLEM"), WHERE such as "record 3 at byte 245" or "the first header".
class RecordLogError : public std::runtime_error {
public:
    RecordLogError(const std::string& where, const std::string& problem, const std::string& source = {});
    const std::string& where() const { return where_; }
    const std::string& problem() const { return problem_; }

private:
    std::string where_;
    std::string problem_;
};

// Told, in one line, of a last record that the log ends in the middle of (a log cut off by a
// kill, a power loss or a full disk). The record is skipped; every record before it is read.
using RecordLogWarning = std::function<void(const std::string& line)>;
// The warning on standard error, as the tools give it.
void warnOnStandardError(const std::string& line);

// Where a reader's bytes come from: a file or bytes in memory.
class RecordLogSource;

// Reads a log one record at a time. Each record's DNA is taken by its length field (exactly that
// many bytes after ,"), and the header's names by their quotes, so that CR, LF, " and , inside a
// name or a DNA read back as they were written. Lines may end in CR LF or LF alone; empty lines
// between records are passed over.
class RecordLogReader {
public:
    // Opens the file (a regular file; anything else is refused at once) and reads its headers.
    // Throws FileFailure when it cannot be read, RecordLogError for malformed headers.
    explicit RecordLogReader(const std::filesystem::path& path,
                             RecordLogWarning warn = warnOnStandardError);
    // Reads the log held in memory, whose bytes must outlive the reader.
    struct InMemory {
        std::string_view bytes;
    };
    explicit RecordLogReader(InMemory log, RecordLogWarning warn = warnOnStandardError);
    ~RecordLogReader();
    RecordLogReader(const RecordLogReader&) = delete;
    RecordLogReader& operator=(const RecordLogReader&) = delete;

    const RecordLogHeader& header() const { return header_; }

    // The next complete record into individual (its DNA's storage reused); false at the end of
    // the log. An unfinished last record is skipped with one warning. Throws RecordLogError for
    // a malformed record, FileFailure for a read error, and RunInterrupted once a signal has
    // asked the program to end, so that a long log is never read past it.
    bool next(LoggedIndividual& individual);

    // Complete records read so far.
    std::uint64_t recordsRead() const { return recordsRead_; }
    // True once the end was reached in the middle of a record.
    bool endedCutOff() const { return endedCutOff_; }

    // Back to the first record, to read the log again (a file is read again from the disk).
    void rewind();

    // True when the file now holds fewer bytes than have been read from it: it was recorded
    // afresh (emptied and begun again) while it was read, so what was read is no whole log.
    bool changedWhileRead() const;

private:
    // At least count bytes from the current position in the window, unless the log ends first;
    // returns how many are there.
    std::size_t fill(std::size_t count);
    void readHeaders();
    [[noreturn]] void fail(const std::string& where, const std::string& problem) const;
    std::string recordPlace() const;

    std::unique_ptr<RecordLogSource> source_;
    RecordLogWarning warn_;
    std::string name_;  // the file, in messages; empty for bytes
    std::string window_;  // bytes read and not yet taken, from offset_
    std::size_t position_ = 0;  // within window_
    std::uint64_t windowStart_ = 0;
    bool atEnd_ = false;  // the source has no more bytes
    RecordLogHeader header_;
    std::uint64_t firstRecordOffset_ = 0;
    std::uint64_t recordsRead_ = 0;
    bool endedCutOff_ = false;
};

// Calls take for every complete record in order and gives the headers. Throws as the reader
// does.
RecordLogHeader forEachLoggedIndividual(const std::filesystem::path& path,
                                        const std::function<void(const LoggedIndividual&)>& take,
                                        RecordLogWarning warn = warnOnStandardError);

// The whole log in memory, for small logs. Throws as the reader does.
RecordLogContents parseRecordLog(std::string_view bytes, RecordLogWarning warn = warnOnStandardError);
RecordLogContents readRecordLog(const std::filesystem::path& path,
                                RecordLogWarning warn = warnOnStandardError);

}  // namespace codon
