// Locking a search's output folder and finding the tables already in it.
#include "batch/search_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace codon {

namespace {

const std::string lockPrefix = ".codon-garden-search";

// Opens the lock file and takes the lock, without waiting. A lock file removed by a run ending
// between our open and our flock would leave us holding a lock nobody else can see, so the
// file locked must still be the one the name gives. False when another run holds it.
bool takeLock(const std::filesystem::path& path, int mode, FileDescriptor& lock) {
    for (;;) {
        FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (file.get() < 0) {
            throw FolderRefused(path.parent_path().string() + ": cannot make the lock file " +
                                path.filename().string());
        }
        if (::flock(file.get(), mode | LOCK_NB) != 0) return false;
        struct stat held {};
        struct stat named {};
        if (::fstat(file.get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock = std::move(file);
            return true;
        }
    }
}

// The N of ".codon-garden-search-I-of-N.lock" or of "lineages-I-of-N.tsv", else 0.
std::int64_t shardCountIn(const std::string& name, const std::string& prefix, const std::string& suffix) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    long long index = 0;
    long long count = 0;
    char end = 0;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (std::sscanf(middle.c_str(), "%lld-of-%lld%c", &index, &count, &end) != 2 || index < 1 ||
        count < index) {
        return 0;
    }
    return count;
}

}  // namespace

std::string tableFileName(TableKind kind) {
    if (!kind.sharded()) return "lineages.tsv";
    return "lineages-" + std::to_string(kind.shardIndex) + "-of-" + std::to_string(kind.shardCount) +
           ".tsv";
}

std::string sheetFileName(TableKind kind) {
    if (!kind.sharded()) return "best.png";
    return "best-" + std::to_string(kind.shardIndex) + "-of-" + std::to_string(kind.shardCount) + ".png";
}

SearchFolderLock::SearchFolderLock(const std::filesystem::path& folder, TableKind kind)
    : folderLockPath_(folder / (lockPrefix + ".lock")), exclusive_(!kind.sharded()) {
    const std::string inUse = folder.string() + ": the folder is in use by another search";
    if (!takeLock(folderLockPath_, exclusive_ ? LOCK_EX : LOCK_SH, folderLock_)) {
        throw FolderRefused(inUse);
    }
    if (!kind.sharded()) return;
    const std::string shard = std::to_string(kind.shardIndex) + "-of-" + std::to_string(kind.shardCount);
    shardLockPath_ = folder / (lockPrefix + "-" + shard + ".lock");
    if (!takeLock(shardLockPath_, LOCK_EX, shardLock_)) {
        shardLockPath_.clear();
        throw FolderRefused(inUse + " (shard " + shard + ")");
    }
    // Shards of another count would write gene files of other lineages under the same names.
    // Each shard takes its own lock before looking, so of two starting together at least one
    // sees the other.
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const std::int64_t count = shardCountIn(name, lockPrefix + "-", ".lock");
        if (count == 0 || count == kind.shardCount) continue;
        FileDescriptor other(::open(entries->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (other.get() >= 0 && ::flock(other.get(), LOCK_SH | LOCK_NB) != 0) {
            ::unlink(shardLockPath_.c_str());
            shardLockPath_.clear();
            throw FolderRefused(inUse + " (sharded " + std::to_string(count) + " ways)");
        }
    }
}

SearchFolderLock::~SearchFolderLock() {
    // Removed while held: a run that opened the file meanwhile finds the name gone and retries.
    if (!shardLockPath_.empty()) ::unlink(shardLockPath_.c_str());
    if (exclusive_ || ::flock(folderLock_.get(), LOCK_EX | LOCK_NB) == 0) {
        ::unlink(folderLockPath_.c_str());
    }
}

std::optional<std::string> conflictingTable(const std::filesystem::path& folder, TableKind kind,
                                            bool shardTablesAllowed) {
    std::error_code error;
    std::optional<std::string> found;
    std::optional<std::string> own;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name == "lineages.tsv") return name;
        const std::int64_t count = shardCountIn(name, "lineages-", ".tsv");
        if (count == 0) continue;
        if (kind.sharded() && name == tableFileName(kind)) {
            own = name;
            continue;
        }
        const bool allowed = kind.sharded() ? count == kind.shardCount : shardTablesAllowed;
        if (!allowed && !found) found = name;
    }
    return found ? found : own;
}

}  // namespace codon
