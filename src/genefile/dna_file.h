// The DNA file format: the reader that fills the gene record at start-up and the writer used by
// Save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "genefile/gene_record.h"

namespace codon {

// What a reading noticed that the reading rule passes over in silence.
struct GeneFileNotes {
    // A LF stayed inside a line: the file's lines end in LF alone (typed on a system that ends
    // lines so), and what was typed as several lines was read as one.
    bool lineFeedInLine = false;
    // No DNA= (or dna=) line at all: the gene was read as an empty one (plain letters, say, that
    // were meant as DNA).
    bool noDnaLine = false;
};

// Reads a DNA file's bytes a piece at a time into the record: parentName := "GOD",
// birthGeneration := 0, then every MOM=/AGE=/DNA= line (or lower-case key); dna keeps its value
// unless a DNA line is present; geneName is not touched. The record takes the fields only once
// the whole file has been read, so a failed read leaves it as it was.
class GeneLineReader {
public:
    explicit GeneLineReader(const GeneRecord& record);
    // Throws FileFailure: overflow for an AGE outside 32 bits, textTooLong as soon as a line
    // passes a text's length.
    void take(std::string_view bytes);
    // True once the end-of-data byte 0x1A has been met: nothing after it is read.
    bool ended() const { return ended_; }
    // Throws FileFailure(endOfFile) for a file with no data.
    GeneFileNotes finish(GeneRecord& record);

private:
    void takeLine();

    std::string line_;
    bool lineOpen_ = false;
    bool afterStrayLineFeed_ = false;
    bool lineFeedMayFollow_ = false;
    bool anyData_ = false;
    bool ended_ = false;
    bool dnaLineSeen_ = false;
    std::string parentName_ = "GOD";
    std::int32_t birthGeneration_ = 0;
    std::string dna_;
    GeneFileNotes notes_;
};

// The whole of a file's bytes through a GeneLineReader. Throws FileFailure.
GeneFileNotes loadGeneFile(std::string_view fileBytes, GeneRecord& record);

// Opens the file at path (a regular file; anything else is refused at once) and reads it.
// Throws FileFailure.
GeneFileNotes readGeneFile(const std::filesystem::path& path, GeneRecord& record);

// The one warning line for a file whose lines end in LF alone that a run goes on with (the
// window's, the page's): "codon-garden: warning: " and lineFeedRefusal.
std::string lineFeedWarning(const std::string& fileName);
// The same said as a refusal, with how to mend the file: "FILE: its lines end in LF alone, ...;
// mend it with: sed -i 's/\r*$/\r/' FILE".
std::string lineFeedRefusal(const std::string& fileName);

// Thrown by the commands that would go on with what a file whose lines end in LF alone reads
// as (one line, so usually an empty DNA): the reading is kept, but never used in silence.
class LineFeedLines : public std::runtime_error {
public:
    explicit LineFeedLines(const std::string& fileName) : std::runtime_error(lineFeedRefusal(fileName)) {}
};
// "codon-garden COMMAND: warning: FILE: no DNA= line: read as an empty gene".
std::string noDnaLineWarning(const std::string& fileName);
// Prints each warning the notes call for on standard error.
void warnOfLineFeedLines(const std::filesystem::path& path, const GeneFileNotes& notes);

// The bytes with a CR put before every LF that does not follow one: a gene typed with LF line
// ends as a gene file has them, brought in (dropped onto the window) to be read as it shows.
// Bytes whose line ends are all CR LF come back unchanged.
std::string withCarriageReturnLineEnds(std::string_view bytes);

// The three lines AGE=, MOM=, DNA= with CR LF; with a random state a fourth, RND= and the state
// in the printed form of numbers, which the reading rule passes over as any other line.
std::string geneFileBytes(std::int32_t birthGeneration, std::string_view parentName, std::string_view dna,
                          std::optional<std::uint32_t> randomState = std::nullopt);

// Writes those lines through replaceFileDurably: a failed write never damages an existing
// file, and a link is written through. Throws FileFailure.
void writeGeneFile(const std::filesystem::path& path, std::int32_t birthGeneration,
                   std::string_view parentName, std::string_view dna,
                   std::optional<std::uint32_t> randomState = std::nullopt);

// The AGE value read as a number and brought to the nearest whole number, ties to even.
// Throws FileFailure(overflow) outside the 32-bit range.
std::int32_t readAgeValue(std::string_view value);

}  // namespace codon
