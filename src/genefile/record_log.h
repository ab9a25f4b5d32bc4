// The record log: two quoted header lines, then one line per accepted individual.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace codon {

// The default name of the log, in the current folder.
inline constexpr const char* recordLogFileName = "KIROKU.DAT";

std::string recordLogHeader(std::string_view geneName, std::string_view parentName);
std::string recordLine(std::string_view dna, std::int32_t birthGeneration, float lifeValue);

// Open exactly while recording. Lines go through a 512-byte buffer and reach the disk when it
// fills and when the log is closed; the destructor closes it complete.
class RecordLog {
public:
    RecordLog() = default;
    ~RecordLog();
    RecordLog(const RecordLog&) = delete;
    RecordLog& operator=(const RecordLog&) = delete;

    // Creates the file afresh and writes the headers. Throws FileFailure.
    void openRecordLog(const std::filesystem::path& path, std::string_view geneName,
                       std::string_view parentName);
    // Throws FileFailure; the log is then closed with what it holds. A closed log takes no
    // lines.
    void appendRecord(std::string_view dna, std::int32_t birthGeneration, float lifeValue);
    // Writes out the buffer and closes. Throws FileFailure when the last write fails.
    void closeRecordLog();
    bool isOpen() const { return file_ != nullptr; }

private:
    void write(std::string_view bytes);
    void flushBuffer();
    void closeQuietly();

    std::FILE* file_ = nullptr;
    std::string buffer_;
};

}  // namespace codon
