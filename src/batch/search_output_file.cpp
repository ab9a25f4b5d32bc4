// Streaming a search's table into a temporary file and renaming it over the old one.
#include "batch/search_output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"

namespace codon {

namespace {

constexpr std::size_t bufferSize = 1 << 16;

void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

StreamedReplacement::StreamedReplacement(const std::filesystem::path& target)
    : target_(followLinks(target)) {
    if (target_.filename().empty()) throw FileFailure(FailureCode::badPath);
    refuseNonRegularTarget(target_);
    // Named as every temporary file of ours, so that one left by a killed run is cleaned up by
    // the next write into the folder; the "s" keeps it apart from the gene writer's numbering.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000 && file_.get() < 0; ++attempt) {
        temporary_ = folderOf(target_) /
                     (std::string(temporaryFilePrefix) + std::to_string(::getpid()) + "-s" +
                      std::to_string(counter.fetch_add(1)) + std::string(temporaryFileSuffix));
        file_ = FileDescriptor(
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (file_.get() < 0 && errno != EEXIST) throw FileFailure(failureCodeFromErrno(errno, false));
    }
    if (file_.get() < 0) throw FileFailure(FailureCode::deviceError);
    // Held until the name is in place: a cleaner never takes our temporary for an abandoned one.
    ::flock(file_.get(), LOCK_EX | LOCK_NB);
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) ::fchmod(file_.get(), existing.st_mode & 07777);
    buffer_.reserve(bufferSize);
}

StreamedReplacement::~StreamedReplacement() {
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void StreamedReplacement::write(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= bufferSize) flush();
}

void StreamedReplacement::flush() {
    std::string_view rest = buffer_;
    while (!rest.empty()) {
        const ssize_t written = ::write(file_.get(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw FileFailure(failureCodeFromErrno(written < 0 ? errno : EIO, false));
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
}

void StreamedReplacement::commit() {
    flush();
    // File systems that cannot sync (EINVAL) still hold the bytes once they are closed.
    if (::fsync(file_.get()) != 0 && errno != EINVAL) throw FileFailure(failureCodeFromErrno(errno, false));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw FileFailure(failureCodeFromErrno(errno, false));
    }
    committed_ = true;
    syncFolder(folderOf(target_));
}

}  // namespace codon
