// Claiming a run's recovery name with a lock linked into place, and writing the copy under it.
#include "recovery/recovery_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "recovery/recovery_origin.h"

namespace codon {

namespace {

// Names taken in a row by someone else beyond this would be a runaway loop, not a person.
constexpr int mostAttempts = 100;

std::atomic<unsigned> temporaryCount{0};

// A temporary name of ours (the cleaner of left-over temporaries knows it by its prefix and
// the process number in it).
std::filesystem::path temporaryIn(const std::filesystem::path& folder) {
    return folder / (std::string(temporaryFilePrefix) + std::to_string(::getpid()) + "-" +
                     std::to_string(temporaryCount.fetch_add(1)) + std::string(temporaryFileSuffix));
}

FileDescriptor createTemporary(const std::filesystem::path& folder, std::filesystem::path& path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = temporaryIn(folder);
        FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() >= 0) return file;
        if (errno != EEXIST) throw FileFailure(failureCodeFromErrno(errno, false));
    }
    throw FileFailure(FailureCode::deviceError);
}

// True when nobody holds the lock file open under its lock; false too when it cannot be opened.
bool lockIsFree(const std::filesystem::path& lockPath, FileDescriptor& opened) {
    opened = FileDescriptor(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (opened.get() < 0) return false;
    return ::flock(opened.get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::filesystem::path recoveryLockPath(const std::filesystem::path& copyPath) {
    std::string stem = copyPath.filename().string();
    if (stem.size() > 4) stem.resize(stem.size() - 4);  // the ".DNA"
    return copyPath.parent_path() / ("." + stem + ".lock");
}

RecoverySlot RecoverySlot::claim(const std::filesystem::path& folder, std::string_view hostStem,
                                 std::string_view stamp) {
    makePrivateFolders(folder);
    RecoverySlot slot;
    slot.name_ = StampedName{std::string(hostStem), std::string(stamp), 0, 1};
    for (int attempt = 0; attempt < mostAttempts; ++attempt) {
        // A number of its own: a name is taken again only when someone else made it by hand.
        slot.name_.sequence = takeKeptSequence(folder);
        const std::filesystem::path copy = folder / stampedFileName(slot.name_);
        struct stat existing {};
        if (::lstat(copy.c_str(), &existing) == 0) continue;
        const std::filesystem::path lock = recoveryLockPath(copy);
        std::filesystem::path temporary;
        FileDescriptor file = createTemporary(folder, temporary);
        // Locked before it has its name: no one ever sees the lock file free while it is ours,
        // so the sweep of stale locks never takes it from under the claim.
        ::flock(file.get(), LOCK_EX);
        const bool linked = ::link(temporary.c_str(), lock.c_str()) == 0;
        const int linkError = errno;
        ::unlink(temporary.c_str());
        if (linked) {
            slot.lock_ = std::move(file);
            slot.lockPath_ = lock;
            slot.copyPath_ = copy;
            return slot;
        }
        if (linkError != EEXIST) throw FileFailure(failureCodeFromErrno(linkError, false));
    }
    throw FileFailure(FailureCode::deviceError, "every recovery name tried is taken");
}

void RecoverySlot::renumber() {
    StampedName name = name_;
    name.sequence = takeKeptSequence(copyPath_.parent_path());
    const std::filesystem::path renamed = copyPath_.parent_path() / stampedFileName(name);
    // The number is the folder's alone, so no other file can have this name.
    if (::rename(copyPath_.c_str(), renamed.c_str()) != 0)
        throw FileFailure(failureCodeFromErrno(errno, false));
    // The origin follows; while it is still under the old name, the lock held there keeps any
    // sweep from taking it for the origin of a copy that is gone.
    ::rename(recoveryOriginPath(copyPath_).c_str(), recoveryOriginPath(renamed).c_str());
    name_ = std::move(name);
    copyPath_ = renamed;
}

RecoverySlot::~RecoverySlot() {
    // Unlinked while still locked, so that a cleaner never removes the file of a later holder.
    if (lock_.get() >= 0) ::unlink(lockPath_.c_str());
}

bool recoveryCopyIsLive(const std::filesystem::path& copyPath) {
    FileDescriptor opened;
    const std::filesystem::path lock = recoveryLockPath(copyPath);
    if (lockIsFree(lock, opened)) return false;
    return opened.get() >= 0;
}

void removeStaleRecoveryLocks(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() < 9 || name.front() != '.') continue;
        if (name.substr(name.size() - 5) == ".lock") {
            FileDescriptor opened;
            if (lockIsFree(entries->path(), opened)) ::unlink(entries->path().c_str());
            continue;
        }
        // The origin of a copy that is gone, and whose run is over: a run killed before its
        // first copy was written.
        if (name.substr(name.size() - 7) == ".origin") {
            const std::filesystem::path copy = folder / (name.substr(1, name.size() - 8) + ".DNA");
            struct stat status {};
            if (::lstat(copy.c_str(), &status) != 0 && errno == ENOENT && !recoveryCopyIsLive(copy)) {
                ::unlink(entries->path().c_str());
            }
        }
    }
}

}  // namespace codon
