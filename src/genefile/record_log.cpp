// The record log: the two header lines, the line of each accepted individual, and the 512-byte
// buffer through which they reach the disk.
#include "genefile/record_log.h"

#include <cerrno>

#include "genefile/file_failure.h"
#include "genefile/gene_record.h"
#include "platform/charset.h"
#include "platform/number_print.h"

namespace codon {

namespace {

// The log reaches its file in whole blocks of this size. The browser build keeps its files in
// memory and offers the log for download while it is still open, so there every write goes
// to the file at once; the file's bytes come out the same either way.
#ifdef CODON_RECORD_LOG_WRITES_AT_ONCE
constexpr std::size_t bufferSize = 1;
#else
constexpr std::size_t bufferSize = 512;
#endif
constexpr char quote = '"';

std::string lengthText(std::size_t length) {
    // A text's length fits the 16-bit field; a longer one is printed whole rather than wrapped,
    // and the printed form is the same for both widths.
    if (length <= maxTextLength) return numberPrintText(static_cast<std::int16_t>(length));
    return numberPrintText(static_cast<std::int32_t>(length));
}

}  // namespace

std::string recordLogHeader(std::string_view geneName, std::string_view parentName) {
    static const std::string geneLabel = sjis("遺伝子名=");
    static const std::string parentLabel = sjis("親遺伝子=");
    static const std::string columns = "\"" + sjis("誕生世代") + "\",\"" + sjis("生命値") +
                                       "\",\"" + sjis("遺伝子長") + "\",\"" + sjis("遺伝子") +
                                       "\"\r\n";
    std::string header;
    header += quote;
    header += geneLabel;
    header += geneName;
    header += "\",\"";
    header += parentLabel;
    header += parentName;
    header += "\"\r\n";
    header += columns;
    return header;
}

std::string recordLine(std::string_view dna, std::int32_t birthGeneration, float lifeValue) {
    std::string line = numberPrintText(birthGeneration) + "," + numberPrintText(lifeValue) + "," +
                       lengthText(dna.size()) + ",\"";
    line.reserve(line.size() + dna.size() + 3);
    line += dna;
    line += "\"\r\n";
    return line;
}

RecordLog::~RecordLog() { closeQuietly(); }

void RecordLog::openRecordLog(const std::filesystem::path& path, std::string_view geneName,
                              std::string_view parentName) {
    if (isOpen()) closeRecordLog();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) throw FileFailure(failureCodeFromErrno(errno, false));
    // The log keeps its own 512-byte buffer, so each of its writes goes to the file at once.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.clear();
    write(recordLogHeader(geneName, parentName));
}

void RecordLog::appendRecord(std::string_view dna, std::int32_t birthGeneration,
                             float lifeValue) {
    // A log closed by a failure takes no more lines; the failure has already been reported.
    if (!isOpen()) return;
    write(recordLine(dna, birthGeneration, lifeValue));
}

void RecordLog::closeRecordLog() {
    if (!isOpen()) return;
    flushBuffer();
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) throw FileFailure(failureCodeFromErrno(errno, false));
}

void RecordLog::write(std::string_view bytes) {
    buffer_ += bytes;
    std::size_t whole = buffer_.size() / bufferSize * bufferSize;
    if (whole == 0) return;
    if (std::fwrite(buffer_.data(), 1, whole, file_) != whole) {
        int errorNumber = errno;
        buffer_.clear();
        closeQuietly();
        throw FileFailure(failureCodeFromErrno(errorNumber, false));
    }
    buffer_.erase(0, whole);
}

void RecordLog::flushBuffer() {
    if (buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        int errorNumber = errno;
        buffer_.clear();
        closeQuietly();
        throw FileFailure(failureCodeFromErrno(errorNumber, false));
    }
    buffer_.clear();
}

void RecordLog::closeQuietly() {
    if (!isOpen()) return;
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace codon
