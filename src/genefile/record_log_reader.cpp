// Reading a record log as a stream: headers by their quotes, then BIRTH,LIFE,LENGTH,"DNA"
// records with each DNA taken by its length.
#include "genefile/record_log_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "genefile/file_failure.h"
#include "genefile/regular_file.h"
#include "machine/charset.h"
#include "machine/interrupt.h"
#include "machine/message_prefix.h"

namespace codon {

namespace {

// Turns the bytes of a record log back into headers and individuals, from a file or from memory,
// through one small source interface. The reader keeps a sliding window over the source; fill()
// tops it up, readHeaders() consumes the two header lines during construction, and next() then
// takes one record per call. The position in the window moves past a record once it has been
// checked whole, so error messages can name where it starts. Rewinding drops the window and reads
// the headers again. The free functions at the end wrap this loop, either handing individuals on
// one by one or collecting them.
constexpr char quote = '"';
constexpr std::size_t readPiece = 65536;
// Two names of a text's length and the labels fit well inside; no header of ours is longer.
constexpr std::size_t longestHeaders = 1 << 20;
// Three printed numbers and their commas; no record of ours has a longer start.
constexpr std::size_t longestRecordStart = 160;
// Far beyond any DNA the program makes, and still a bound on what one record may hold.
constexpr std::uint64_t longestDna = 1 << 20;

// The Shift-JIS conversion runs once, at the first call, and later calls share the string. The
// opening includes the quote before the gene's name, so the name starts right at opening.size().
const std::string& firstHeaderOpening() {
    static const std::string opening = quote + sjis("遺伝子名=");
    return opening;
}
// Holds the quote that closes the gene's name and the one that opens the parent's field, so
// cutting at it leaves both names without quotes.
const std::string& nameSeparator() {
    static const std::string separator = std::string{quote, ',', quote} + sjis("親遺伝子=");
    return separator;
}
// Has no line end: readHeaders() accepts CR LF, LF or the end of the log after it and checks that
// separately.
const std::string& secondHeader() {
    static const std::string header = sjis("\"誕生世代\",\"生命値\",\"遺伝子長\",\"遺伝子\"");
    return header;
}

// Returns a view into the same bytes, so it is valid as long as the text passed in. CR and LF are
// not blanks here.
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
    // The number must fill the whole field, so "12 7" is refused, and so is a value that does not
    // fit the type, such as 3000000000 for a 32-bit birth generation. from_chars takes no leading
    // "+" either.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A printed single: ".5", "4096", "1.234568E+07".
std::optional<float> parseSingle(std::string_view field) {
    const std::string_view text = trimBlanks(field);
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    // from_chars ignores the locale, so the decimal point is "." wherever the program runs. A
    // value beyond a float's range, such as 1E+99, comes back as an error and gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A byte that can stand in the printed numbers before a record's DNA.
bool isNumberByte(char byte) {
    return (byte >= '0' && byte <= '9') || byte == ' ' || byte == '\t' || byte == '-' || byte == '+' ||
           byte == '.' || byte == 'E' || byte == 'e' || byte == ',';
}

}  // namespace

// Stands outside the unnamed namespace because the header declares it for the reader's source_
// member. read() may return fewer bytes than asked for; 0 means the end, and fill() then asks no
// more until a rewind.
class RecordLogSource {
public:
    // Must be virtual: the reader deletes its source through a pointer to this base.
    virtual ~RecordLogSource() = default;
    virtual std::size_t read(char* bytes, std::size_t size) = 0;
    virtual void rewind() = 0;
    // True when the source now holds fewer than size bytes: emptied and begun again.
    virtual bool shorterThan(std::uint64_t size) const = 0;
};

namespace {

class FileSource : public RecordLogSource {
public:
    explicit FileSource(const std::filesystem::path& path) : file_(openRegularFileForReading(path)) {}
    std::size_t read(char* bytes, std::size_t size) override { return readSome(file_.get(), bytes, size); }
    void rewind() override {
        if (::lseek(file_.get(), 0, SEEK_SET) != 0) {
            throw FileFailure(failureCodeFromErrno(errno, true));
        }
    }
    bool shorterThan(std::uint64_t size) const override {
        struct stat status {};
        // Asks about the open descriptor, not the path, so it sees the very file being read being
        // emptied. When fstat fails the answer is false, which counts as unchanged.
        return ::fstat(file_.get(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) < size;
    }

private:
    FileDescriptor file_;
};

class BytesSource : public RecordLogSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(char* bytes, std::size_t size) override {
        // position_ stays at or below the size, so the subtraction cannot wrap; at the end it
        // gives 0, which fill() takes as the end of the log.
        const std::size_t count = std::min(size, bytes_.size() - position_);
        std::memcpy(bytes, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    void rewind() override { position_ = 0; }
    bool shorterThan(std::uint64_t size) const override { return bytes_.size() < size; }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace

RecordLogError::RecordLogError(const std::string& where, const std::string& problem,
                               const std::string& source)
    : std::runtime_error((source.empty() ? "" : source + ": ") + where + ": " + problem),
      where_(where),
      problem_(problem) {}

void warnOnStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// name_ is set before the headers are read, so that an error in them already names the file.
RecordLogReader::RecordLogReader(const std::filesystem::path& path, RecordLogWarning warn)
    : warn_(std::move(warn)), name_(path.string()) {
    source_ = std::make_unique<FileSource>(path);
    readHeaders();
}

// name_ stays empty, so errors carry no source and the cut-off warning says "the log" instead.
RecordLogReader::RecordLogReader(InMemory log, RecordLogWarning warn)
    : source_(std::make_unique<BytesSource>(log.bytes)), warn_(std::move(warn)) {
    readHeaders();
}

// Defined here, where RecordLogSource is complete, because the unique_ptr needs the full type to
// delete it.
RecordLogReader::~RecordLogReader() = default;

// May move or reallocate the window, so pointers and views into it are void after a call, while
// offsets counted from position_ still hold. With 110 bytes in the window and position_ at 100,
// fill(160) drops 100 bytes, adds 100 to windowStart_, and reads up to 65536 more behind the 10
// left. A result below count means that the log has ended.
std::size_t RecordLogReader::fill(std::size_t count) {
    while (window_.size() - position_ < count && !atEnd_) {
        // What has been taken is let go before more is read, so the window never holds much
        // more than one record and one piece.
        if (position_ > 0) {
            window_.erase(0, position_);
            windowStart_ += position_;
            position_ = 0;
        }
        const std::size_t before = window_.size();
        window_.resize(before + readPiece);
        // A short read is no end: the loop goes on until enough bytes are there or a read gives 0.
        const std::size_t got = source_->read(window_.data() + before, readPiece);
        window_.resize(before + got);
        if (got == 0) atEnd_ = true;
    }
    return std::min(count, window_.size() - position_);
}

void RecordLogReader::fail(const std::string& where, const std::string& problem) const {
    throw RecordLogError(where, problem, name_);
}

// Numbers records from 1. The sum of windowStart_ and position_ is the offset in the log, and
// fill() leaves it unchanged, so the place is that of the record's start even after more bytes
// were read.
std::string RecordLogReader::recordPlace() const {
    return "record " + std::to_string(recordsRead_ + 1) + " at byte " +
           std::to_string(windowStart_ + position_);
}

void RecordLogReader::readHeaders() {
    // No other fill() follows in this method, so the views into the window taken from here on stay
    // valid to its end.
    const std::size_t available = fill(longestHeaders);
    const std::string_view text(window_.data() + position_, available);
    const std::string& opening = firstHeaderOpening();
    const std::string& second = secondHeader();
    const std::string shape = "it is not \"遺伝子名=NAME\",\"親遺伝子=PARENT\"";
    if (text.empty()) fail("the first header", "the log is empty; it has no header");
    if (text.substr(0, opening.size()) != opening) {
        // A log that is itself a beginning of the opening was cut off; one with differing bytes is
        // no record log.
        if (opening.compare(0, text.size(), text) == 0 && atEnd_) {
            fail("the first header", "the log ends inside its headers");
        }
        fail("the first header", shape);
    }

    // The first header ends at the quote and line end before the fixed second header, however
    // many quotes and line ends its names hold.
    std::size_t firstEnd = std::string_view::npos;  // at its closing quote
    std::size_t secondStart = 0;
    for (const std::string_view lineEnd : {std::string_view("\r\n"), std::string_view("\n")}) {
        const std::string pattern = quote + std::string(lineEnd) + second;
        // The search starts at the "=" that ends the opening. The pattern begins with a quote and
        // cannot match there, so firstEnd is at least opening.size() and the length taken from it
        // below cannot wrap; an empty parent name still matches.
        const std::size_t found = text.find(pattern, opening.size() - 1);
        // Both line ends are tried and the earlier match wins, so a later copy of the pattern
        // inside a DNA cannot take the place of the real header end.
        if (found != std::string_view::npos && found < firstEnd) {
            firstEnd = found;
            secondStart = found + 1 + lineEnd.size();
        }
    }
    // From here the headers are known to be bad; the rest only finds out which message fits. The
    // first quote followed by a line end is taken as the end of the first header, and what comes
    // after it is compared with the second.
    if (firstEnd == std::string_view::npos) {
        std::size_t lineEnd = text.find("\"\n", opening.size());
        // npos is the largest value, so the comparison also holds when just one of the two line
        // ends is found.
        if (const std::size_t crlf = text.find("\"\r\n", opening.size()); crlf < lineEnd) {
            lineEnd = crlf;
        }
        if (lineEnd == std::string_view::npos) {
            if (atEnd_) fail("the first header", "the log ends inside its headers");
            fail("the first header", "it is longer than any header of a record log");
        }
        // Steps over the quote and its line end: 3 bytes for quote, CR, LF and 2 for quote, LF.
        const std::size_t start = lineEnd + (text[lineEnd + 1] == '\r' ? 3 : 2);
        const std::string_view rest = text.substr(start);
        if (rest.size() < second.size() && second.compare(0, rest.size(), rest) == 0 && atEnd_) {
            fail("the second header", "the log ends inside its headers");
        }
        fail("the second header", "it is not " + shiftJisToUtf8(second));
    }

    const std::string_view inner = text.substr(opening.size(), firstEnd - opening.size());
    // The first separator wins: which quote the writer meant cannot be told.
    const std::size_t split = inner.find(nameSeparator());
    if (split == std::string_view::npos) {
        fail("the first header", "it names no parent (\"親遺伝子=\")");
    }
    // The names are copied out of the window, which later calls of fill() overwrite.
    header_.geneName = inner.substr(0, split);
    header_.parentName = inner.substr(split + nameSeparator().size());

    std::size_t end = secondStart + second.size();
    if (text.substr(end, 2) == "\r\n") {
        end += 2;
    } else if (text.substr(end, 1) == "\n") {
        // After this, a lone CR as the log's last byte is taken as an unfinished line end, and a
        // log that stops right after the second header is valid and holds no records.
        end += 1;
    } else if (end < text.size() && !(text.substr(end) == "\r" && atEnd_)) {
        fail("the second header", "it is not " + shiftJisToUtf8(second));
    } else {
        end = text.size();
    }
    position_ += end;
    firstRecordOffset_ = windowStart_ + position_;
}

bool RecordLogReader::next(LoggedIndividual& individual) {
    // Keeps a cut-off log at its end: later calls give false without a second warning, until
    // rewind().
    if (endedCutOff_) return false;
    // Empty lines between records are passed over. A signal ends a long reading here, between
    // records, however many empty lines a log holds.
    for (;;) {
        throwIfInterrupted();
        const std::size_t available = fill(2);
        if (available == 0) return false;
        if (window_[position_] == '\n') {
            // Passing over an empty line moves position_, so recordPlace() points at the record
            // itself and not at the blank lines before it.
            ++position_;
        } else if (window_[position_] == '\r' && (available == 1 || window_[position_ + 1] == '\n')) {
            position_ += available == 1 ? 1 : 2;
        } else {
            break;
        }
    }

    // position_ is left at the start of the unfinished record, and individual keeps its former
    // contents. An empty warn_ is allowed and silences the warning.
    const auto cutOff = [&]() {
        endedCutOff_ = true;
        const std::string line = messagePrefix() + ": " + (name_.empty() ? std::string("the log") : name_) +
                                 ": the log ends inside its last record (" + recordPlace() +
                                 "), which is skipped; the " + std::to_string(recordsRead_) +
                                 " complete records before it are read";
        if (warn_) warn_(line);
        return false;
    };
    const std::string expected = "expected BIRTH,LIFE,LENGTH,\"DNA\"";

    // The printed numbers up to the third comma, which a quote must follow.
    const std::size_t startAvailable = fill(longestRecordStart);
    const char* start = window_.data() + position_;
    std::size_t commas[3];
    std::size_t found = 0;
    std::size_t i = 0;
    // Leaves i just past the third comma. For 12,.5,4,"ACGT" the commas are at 2, 5 and 7 and i is
    // 8, the opening quote. A foreign byte fails at once, so a damaged record is not searched
    // further for commas.
    for (; i < startAvailable && found < 3; ++i) {
        const char byte = start[i];
        if (byte == ',') {
            commas[found++] = i;
        } else if (!isNumberByte(byte)) {
            fail(recordPlace(), expected);
        }
    }
    if (found < 3) {
        // Too few commas mean a cut-off record if the log ended within these 160 bytes; otherwise
        // the record is malformed.
        if (startAvailable < longestRecordStart && atEnd_) return cutOff();
        fail(recordPlace(), expected);
    }
    if (i == startAvailable) return cutOff();
    if (start[i] != quote) fail(recordPlace(), expected + ": the DNA is not in double quotes");
    // Views the window, so the three numbers must be parsed before the next fill(). In the example
    // above the fields are "12", ".5" and "4".
    const std::string_view record(start, i);
    const auto birth = parseInteger<std::int32_t>(record.substr(0, commas[0]));
    if (!birth) fail(recordPlace(), "the birth generation is not a whole number");
    const auto life = parseSingle(record.substr(commas[0] + 1, commas[1] - commas[0] - 1));
    if (!life) fail(recordPlace(), "the life value is not a number");
    const auto length = parseInteger<std::int64_t>(record.substr(commas[1] + 1, commas[2] - commas[1] - 1));
    // The negative case must go before the cast to unsigned below, which would turn it into a huge
    // count.
    if (!length || *length < 0) fail(recordPlace(), "the length is not a count");
    // Checked before the bytes are asked for, so that a damaged length cannot make the window grow
    // without bound. 1048576 still passes, 1048577 does not.
    if (static_cast<std::uint64_t>(*length) > longestDna) {
        fail(recordPlace(), "the length " + std::to_string(*length) + " is beyond any DNA");
    }

    // The DNA is exactly so many bytes after the quote, whatever they are; a quote closes it.
    const std::size_t dnaStart = i + 1;
    const std::size_t dnaLength = static_cast<std::size_t>(*length);
    // Counted from position_, like i, so it outlasts the fill() below. In the example the DNA
    // starts at 9, has 4 bytes, and its closing quote is at 13.
    const std::size_t closing = dnaStart + dnaLength;
    // A length that reaches past the end of the log counts as a cut-off record, not as a malformed
    // one.
    if (fill(closing + 1) < closing + 1) return cutOff();
    const char* bytes = window_.data() + position_;
    if (bytes[closing] != quote) {
        fail(recordPlace(), "the length " + std::to_string(dnaLength) +
                                " does not match the DNA: no closing double quote after as many "
                                "bytes");
    }
    // The line end; a last record may lack it, or have only its CR.
    std::size_t end = closing + 1;
    const std::size_t available = fill(end + 2);
    // Taken again because the fill() above may have moved the window.
    bytes = window_.data() + position_;
    if (available >= end + 2 && bytes[end] == '\r' && bytes[end + 1] == '\n') {
        end += 2;
    } else if (available >= end + 1 && bytes[end] == '\n') {
        end += 1;
    } else if (available == end + 1 && bytes[end] == '\r' && atEnd_) {
        // When none of these branches applies, available equals end: the log stops right at the
        // closing quote, and the record is complete.
        end += 1;
    } else if (available > end) {
        fail(recordPlace(), "the record goes on after its DNA's closing double quote");
    }

    // Nothing is stored until the whole record has passed, so a failure leaves individual,
    // position_ and the count as they were.
    individual.birthGeneration = *birth;
    individual.lifeValue = *life;
    individual.dna.assign(bytes + dnaStart, dnaLength);
    position_ += end;
    ++recordsRead_;
    return true;
}

// windowStart_ plus the window's size is the number of bytes got from the source, including those
// read ahead but not yet taken. After 65536 bytes, a file now 300 bytes long gives true; one that
// has just grown gives false.
bool RecordLogReader::changedWhileRead() const {
    return source_->shorterThan(windowStart_ + window_.size());
}

void RecordLogReader::rewind() {
    // Comes first, so that a failed seek throws while the reader's own state is still untouched.
    source_->rewind();
    window_.clear();
    position_ = 0;
    windowStart_ = 0;
    // Without this reset fill() would read nothing and the log would look empty.
    atEnd_ = false;
    recordsRead_ = 0;
    endedCutOff_ = false;
    readHeaders();
}

RecordLogHeader forEachLoggedIndividual(const std::filesystem::path& path,
                                        const std::function<void(const LoggedIndividual&)>& take,
                                        RecordLogWarning warn) {
    // The headers are checked here, so a log with bad ones throws before take is called.
    RecordLogReader reader(path, std::move(warn));
    // One object serves every record: the reference given to take shows the next record after the
    // following read, so take must copy what it wants to keep. An exception from take ends the
    // reading.
    LoggedIndividual individual;
    while (reader.next(individual)) take(individual);
    return reader.header();
}

namespace {

// Pushes a copy of each individual, since the next read overwrites the shared one. That the log
// was cut off shows in the warning alone; the contents do not tell.
RecordLogContents readAll(RecordLogReader& reader) {
    RecordLogContents contents;
    contents.geneName = reader.header().geneName;
    contents.parentName = reader.header().parentName;
    LoggedIndividual individual;
    while (reader.next(individual)) contents.individuals.push_back(individual);
    return contents;
}

}  // namespace

// The result owns copies of everything, so the bytes need to live no longer than this call.
RecordLogContents parseRecordLog(std::string_view bytes, RecordLogWarning warn) {
    RecordLogReader reader(RecordLogReader::InMemory{bytes}, std::move(warn));
    return readAll(reader);
}

RecordLogContents readRecordLog(const std::filesystem::path& path, RecordLogWarning warn) {
    RecordLogReader reader(path, std::move(warn));
    return readAll(reader);
}

}  // namespace codon
