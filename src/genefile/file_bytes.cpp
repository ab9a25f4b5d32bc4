// Whole-file reads and writes with the failure codes of the gene files.
#include "genefile/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "genefile/file_failure.h"

namespace codon {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FailureCode readFailureCode(const std::filesystem::path& path, int errorNumber) {
    if (errorNumber == ENOENT) {
        const std::filesystem::path folder = path.parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
            return FailureCode::pathNotFound;
        }
    }
    return failureCodeFromErrno(errorNumber, true);
}

}  // namespace

std::string readFileBytes(const std::filesystem::path& path) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) throw FileFailure(readFailureCode(path, errno));
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    // A folder opens on Linux and fails at the first read.
    if (std::ferror(file.get())) throw FileFailure(failureCodeFromErrno(errno, true));
    return bytes;
}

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
