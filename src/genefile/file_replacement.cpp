// Durable replacement of a file by rename, through links, with our own left-over temporary files
// cleaned up.
// fopencookie, for a stream that remembers why the disk refused a write.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include "genefile/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "genefile/file_failure.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

// More links than this in a row are taken as a loop, as the kernel takes them.
constexpr int maxLinkDepth = 40;

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// A folder that cannot be synced (some file systems refuse, EINVAL) still holds its entries;
// the sync only makes them survive a power loss where that can be done.
void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// The writer's process number in a temporary file's name of ours, or -1 for any other name.
pid_t writerOf(std::string_view name) {
    if (name.substr(0, temporaryFilePrefix.size()) != temporaryFilePrefix) return -1;
    name.remove_prefix(temporaryFilePrefix.size());
    if (name.size() < temporaryFileSuffix.size() ||
        name.substr(name.size() - temporaryFileSuffix.size()) != temporaryFileSuffix) {
        return -1;
    }
    pid_t writer = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), writer);
    if (error != std::errc{} || end == name.data() || *end != '-' || writer <= 0) return -1;
    return writer;
}

bool processIsGone(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

// A fresh, locked temporary file in the folder. The lock tells a later cleaner that the file is
// still being written, even should the process number belong to another run by then.
FileDescriptor createTemporary(const std::filesystem::path& folder, std::filesystem::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporary = folder / (std::string(temporaryFilePrefix) + std::to_string(::getpid()) + "-" +
                              std::to_string(counter.fetch_add(1)) + std::string(temporaryFileSuffix));
        FileDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (file.get() >= 0) {
            ::flock(file.get(), LOCK_EX | LOCK_NB);
            return file;
        }
        if (errno != EEXIST) throw FileFailure(failureCodeFromErrno(errno, false));
    }
    throw FileFailure(FailureCode::deviceError);
}

[[noreturn]] void abandonTemporary(FileDescriptor& file, const std::filesystem::path& temporary,
                                   int errorNumber) {
    ::unlink(temporary.c_str());
    file = FileDescriptor();
    throw FileFailure(failureCodeFromErrno(errorNumber, false));
}

}  // namespace

std::filesystem::path followLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) throw FileFailure(failureCodeFromErrno(error.value(), false));
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw FileFailure(FailureCode::badPath, "too many symbolic links");
}

void removeAbandonedTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const pid_t writer = writerOf(name);
        if (writer < 0 || writer == ::getpid() || !processIsGone(writer)) continue;
        const std::filesystem::path path = entries->path();
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (file.get() < 0) continue;
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        ::unlink(path.c_str());
    }
}

namespace {

// A folder is swept of dead writers' temporaries the first time this process writes into it:
// they are left only by a process that died, and sweeping at every write would make a run that
// writes many files into one folder (a search) read the whole folder for each.
void removeAbandonedTemporariesOnce(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(std::filesystem::absolute(folder).lexically_normal().string()).second) return;
    }
    removeAbandonedTemporaries(folder);
}

// The stream handed to a writer: its bytes go to the temporary file, and the first error number
// of a refused write is kept, so that a full disk is reported as one whatever the writer makes of
// the failed write (libpng, for one, only says "Write Error").
struct TemporaryStream {
    int descriptor = -1;
    int errorNumber = 0;
};

ssize_t writeToTemporary(void* cookie, const char* bytes, std::size_t size) {
    auto* stream = static_cast<TemporaryStream*>(cookie);
    if (stream->errorNumber != 0) return 0;
    if (!writeAll(stream->descriptor, std::string_view(bytes, size))) {
        stream->errorNumber = errno != 0 ? errno : EIO;
        return 0;
    }
    return static_cast<ssize_t>(size);
}

// The descriptor is the caller's to sync and close.
int leaveTemporaryOpen(void*) { return 0; }

struct StreamCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Refuses, before anything is written, a target that is not a regular file, one that may not be
// written, and a log a run is recording into. Returns whether the target exists, with its status.
bool checkTarget(const std::filesystem::path& target, struct stat& existing) {
    if (::stat(target.c_str(), &existing) != 0) return false;
    if (!S_ISREG(existing.st_mode)) {
        throw FileFailure(FailureCode::badPath, notRegularFileReason(existing.st_mode));
    }
    if (::access(target.c_str(), W_OK) != 0) throw FileFailure(failureCodeFromErrno(errno, false));
    // A recording run holds its log locked; replacing the name would leave it writing into a
    // file nobody can reach any more.
    const FileDescriptor file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() >= 0 && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw FileFailure(FailureCode::badPath, fileInUseReason);
    }
    return true;
}

}  // namespace

void writeFileWhole(const std::filesystem::path& path, const FileContentsWriter& writeContents) {
    if (path.filename().empty()) throw FileFailure(FailureCode::badPath);
    const std::filesystem::path target = followLinks(path);
    if (target.filename().empty()) throw FileFailure(FailureCode::badPath);

    struct stat existing {};
    const bool replacing = checkTarget(target, existing);

    const std::filesystem::path folder = folderOf(target);
    removeAbandonedTemporariesOnce(folder);
    std::filesystem::path temporary;
    FileDescriptor file = createTemporary(folder, temporary);
    if (replacing) ::fchmod(file.get(), existing.st_mode & 07777);

    TemporaryStream stream{file.get(), 0};
    int errorNumber = 0;
    try {
        std::unique_ptr<std::FILE, StreamCloser> contents(
            ::fopencookie(&stream, "w", {nullptr, writeToTemporary, nullptr, leaveTemporaryOpen}));
        if (!contents) throw FileFailure(FailureCode::deviceError);
        std::setvbuf(contents.get(), nullptr, _IOFBF, 1 << 16);
        writeContents(contents.get());
        if (std::fflush(contents.get()) != 0 || std::ferror(contents.get())) {
            errorNumber = stream.errorNumber != 0 ? stream.errorNumber : EIO;
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        // The disk's refusal says more than the writer's account of it.
        if (stream.errorNumber != 0) throw FileFailure(failureCodeFromErrno(stream.errorNumber, false));
        throw;
    }
    if (errorNumber != 0) abandonTemporary(file, temporary, errorNumber);
    // File systems that cannot sync (EINVAL) still hold the bytes once they are closed.
    if (::fsync(file.get()) != 0 && errno != EINVAL) abandonTemporary(file, temporary, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) abandonTemporary(file, temporary, errno);
    // One folder sync keeps both the new name and the entry it replaced durable.
    syncFolder(folder);
    // The descriptor, and with it the lock, is let go only now that the name is in place: a
    // cleaner never sees our temporary unlocked while it is still ours.
}

void writeFileWhole(const std::filesystem::path& path, std::string_view bytes) {
    writeFileWhole(path, [bytes](std::FILE* file) { std::fwrite(bytes.data(), 1, bytes.size(), file); });
}

void replaceFileDurably(const std::filesystem::path& path, std::string_view bytes) {
    writeFileWhole(path, bytes);
}

bool sameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    struct stat one {};
    struct stat other {};
    const bool firstExists = ::stat(first.c_str(), &one) == 0;
    const bool secondExists = ::stat(second.c_str(), &other) == 0;
    if (firstExists && secondExists) return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    if (firstExists != secondExists) return false;
    std::error_code error;
    try {
        const auto place = [&error](const std::filesystem::path& path) {
            return std::filesystem::weakly_canonical(std::filesystem::absolute(followLinks(path)), error);
        };
        const std::filesystem::path firstPlace = place(first);
        const std::filesystem::path secondPlace = place(second);
        return !error && firstPlace == secondPlace;
    } catch (const FileFailure&) {
        return false;  // a loop of links names no file
    }
}

}  // namespace codon
