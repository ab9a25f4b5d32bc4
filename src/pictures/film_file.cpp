// A streamed whole-or-untouched write for films, in the manner of the gene files' replacement.
#include "pictures/film_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Removes the temporary file unless it has been renamed into place.
struct TemporaryFile {
    std::filesystem::path path;
    std::FILE* stream = nullptr;
    bool kept = false;
    ~TemporaryFile() {
        if (stream) std::fclose(stream);
        if (!kept && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

void writeFilmFile(const std::filesystem::path& path,
                   const std::function<void(std::FILE* out)>& writeContents) {
    const std::filesystem::path target = followLinks(path);
    if (target.filename().empty()) throw FileFailure(FailureCode::badPath);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        throw FileFailure(FailureCode::badPath, notRegularFileReason(existing.st_mode));
    }
    const std::filesystem::path folder = folderOf(target);
    removeAbandonedTemporaries(folder);

    static std::atomic<unsigned> counter{0};
    TemporaryFile temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 1000 && descriptor < 0; ++attempt) {
        temporary.path = folder / (std::string(temporaryFilePrefix) + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)) + std::string(temporaryFileSuffix));
        descriptor = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            const int error = errno;
            temporary.path.clear();
            throw FileFailure(failureCodeFromErrno(error, false));
        }
    }
    if (descriptor < 0) {
        temporary.path.clear();
        throw FileFailure(FailureCode::deviceError);
    }
    // Locked while written, so that a cleaner in another run leaves it alone.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    temporary.stream = ::fdopen(descriptor, "wb");
    if (!temporary.stream) {
        ::close(descriptor);
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    writeContents(temporary.stream);
    if (std::fflush(temporary.stream) != 0 || std::ferror(temporary.stream) ||
        ::fsync(::fileno(temporary.stream)) != 0) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    if (replacing) ::fchmod(::fileno(temporary.stream), existing.st_mode & 07777);
    const int closed = std::fclose(temporary.stream);
    temporary.stream = nullptr;
    if (closed != 0) throw FileFailure(failureCodeFromErrno(errno, false));
    if (::rename(temporary.path.c_str(), target.c_str()) != 0) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    temporary.kept = true;
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

}  // namespace codon
