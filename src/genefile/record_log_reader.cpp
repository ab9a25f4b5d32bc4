// Parsing a record log: two quoted header lines, then BIRTH,LIFE,LENGTH,"DNA" records.
#include "genefile/record_log_reader.h"

#include <charconv>
#include <limits>
#include <optional>

#include "genefile/file_bytes.h"
#include "platform/charset.h"

namespace codon {

namespace {

constexpr char quote = '"';

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A printed integer: an optional "-", the digits, blanks around.
template <typename Integer>
std::optional<Integer> parseInteger(std::string_view field) {
    const std::string_view text = trimBlanks(field);
    if (text.empty()) return std::nullopt;
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A printed single: ".5", "4096", "1.234568E+07".
std::optional<float> parseSingle(std::string_view field) {
    const std::string_view text = trimBlanks(field);
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits the bytes into lines at LF, dropping the CR before it; a last line without an end
// counts as a line when it holds anything.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto lineFeed = bytes.find('\n');
        std::string_view line = bytes.substr(0, lineFeed);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lineFeed == std::string_view::npos) break;
        bytes.remove_prefix(lineFeed + 1);
    }
    return lines;
}

void parseFirstHeader(std::string_view line, RecordLogContents& contents) {
    const std::string opening = quote + sjis("遺伝子名=");
    const std::string separator = std::string{quote, ',', quote} + sjis("親遺伝子=");
    if (line.substr(0, opening.size()) != opening || line.size() < opening.size() + 1 ||
        line.back() != quote) {
        throw RecordLogError(1, "the first header is not \"遺伝子名=NAME\",\"親遺伝子=PARENT\"");
    }
    const std::string_view inner = line.substr(opening.size(), line.size() - opening.size() - 1);
    const auto split = inner.find(separator);
    if (split == std::string_view::npos) {
        throw RecordLogError(1, "the first header names no parent (\"親遺伝子=\")");
    }
    contents.geneName = inner.substr(0, split);
    contents.parentName = inner.substr(split + separator.size());
}

LoggedIndividual parseRecord(std::string_view line, std::size_t lineNumber) {
    const std::string expected = "expected BIRTH,LIFE,LENGTH,\"DNA\"";
    std::string_view fields[3];
    std::string_view rest = line;
    for (auto& field : fields) {
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) throw RecordLogError(lineNumber, expected);
        field = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
    }
    if (rest.size() < 2 || rest.front() != quote || rest.back() != quote) {
        throw RecordLogError(lineNumber, expected + ": the DNA is not in double quotes");
    }
    LoggedIndividual individual;
    const auto birth = parseInteger<std::int32_t>(fields[0]);
    if (!birth) throw RecordLogError(lineNumber, "the birth generation is not a whole number");
    const auto life = parseSingle(fields[1]);
    if (!life) throw RecordLogError(lineNumber, "the life value is not a number");
    const auto length = parseInteger<std::int64_t>(fields[2]);
    if (!length || *length < 0) throw RecordLogError(lineNumber, "the length is not a count");
    individual.birthGeneration = *birth;
    individual.lifeValue = *life;
    individual.dna = rest.substr(1, rest.size() - 2);
    if (static_cast<std::size_t>(*length) != individual.dna.size()) {
        throw RecordLogError(lineNumber, "the length " + std::to_string(*length) +
                                             " does not match the DNA's " +
                                             std::to_string(individual.dna.size()) + " bytes");
    }
    return individual;
}

}  // namespace

RecordLogError::RecordLogError(std::size_t lineNumber, const std::string& problem,
                               const std::string& source)
    : std::runtime_error((source.empty() ? "" : source + ", ") + "line " +
                         std::to_string(lineNumber) + ": " + problem),
      lineNumber_(lineNumber),
      problem_(problem) {}

RecordLogContents parseRecordLog(std::string_view bytes) {
    const std::vector<std::string_view> lines = splitLines(bytes);
    RecordLogContents contents;
    if (lines.empty()) throw RecordLogError(1, "the log is empty; it has no header");
    parseFirstHeader(lines[0], contents);
    const std::string secondHeader = sjis("\"誕生世代\",\"生命値\",\"遺伝子長\",\"遺伝子\"");
    if (lines.size() < 2 || lines[1] != secondHeader) {
        throw RecordLogError(2, "the second header is not " + shiftJisToUtf8(secondHeader));
    }
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        contents.individuals.push_back(parseRecord(lines[i], i + 1));
    }
    return contents;
}

RecordLogContents readRecordLog(const std::filesystem::path& path) {
    const std::string bytes = readFileBytes(path);
    try {
        return parseRecordLog(bytes);
    } catch (const RecordLogError& error) {
        throw RecordLogError(error.lineNumber(), error.problem(), path.string());
    }
}

}  // namespace codon
