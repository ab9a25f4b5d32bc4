// Reading a record log back: the gene's names from the first header and one entry per record
// line, for pictures and plots of a lineage.
#pragma once

#include <cstdint>
#include <filesystem>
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

struct RecordLogContents {
    std::string geneName;    // Shift-JIS, as in the first header
    std::string parentName;  // Shift-JIS
    std::vector<LoggedIndividual> individuals;  // in the order of the file
};

// A log whose bytes do not follow the format; what() names the line (counted from 1).
class RecordLogError : public std::runtime_error {
public:
    // what() is "SOURCE, line N: PROBLEM", or "line N: PROBLEM" without a source.
    RecordLogError(std::size_t lineNumber, const std::string& problem,
                   const std::string& source = {});
    std::size_t lineNumber() const { return lineNumber_; }
    const std::string& problem() const { return problem_; }

private:
    std::size_t lineNumber_;
    std::string problem_;
};

// Lines end in CR LF (a LF alone is taken too, for logs that passed through other tools); the
// last line may lack its end, and empty lines after the headers are ignored. A record's length
// field must match its DNA. Throws RecordLogError.
RecordLogContents parseRecordLog(std::string_view bytes);

// Reads the file whole and parses it. Throws FileFailure when it cannot be read, and
// RecordLogError, whose message is prefixed with the path, for a malformed line.
RecordLogContents readRecordLog(const std::filesystem::path& path);

}  // namespace codon
