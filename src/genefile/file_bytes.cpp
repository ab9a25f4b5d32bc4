// Whole-file writes with the failure codes of the gene files.
#include "genefile/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "genefile/file_failure.h"

namespace codon {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) throw FileFailure(failureCodeFromErrno(errno, false));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) throw FileFailure(failureCodeFromErrno(errno, false));
}

}  // namespace codon
