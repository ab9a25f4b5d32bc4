// A file of a search written a piece at a time that is either wholly old or wholly new: the
// tables can be larger than memory should hold, so they are streamed into a temporary file
// beside the target that replaces it only once it is complete and synced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "genefile/regular_file.h"

namespace codon {

class StreamedReplacement {
public:
    // Makes the temporary file beside the target (links followed). A target that exists and is
    // not a regular file is refused before anything is written. Throws FileFailure.
    explicit StreamedReplacement(const std::filesystem::path& target);
    // Without commit(), the temporary file is removed and the target stays as it was.
    ~StreamedReplacement();
    StreamedReplacement(const StreamedReplacement&) = delete;
    StreamedReplacement& operator=(const StreamedReplacement&) = delete;

    // Throws FileFailure.
    void write(std::string_view bytes);
    // Writes what is buffered, syncs the file, renames it over the target and syncs the folder.
    // Throws FileFailure; the target is then as it was.
    void commit();

private:
    void flush();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileDescriptor file_;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace codon
