// Opening files for reading and checking targets for replacing, regular files only.
#include "genefile/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "genefile/file_failure.h"

namespace codon {

namespace {

// Opens paths for reading and vets save targets so that only regular files pass, turning system
// errors into FileFailure. openRegularFileForReading opens first and then examines the open
// descriptor, which a FileDescriptor owns throughout, so every throw on the way closes it.
// refuseNonRegularTarget makes the same test by path without opening anything, and both take their
// wording from notRegularFileReason. readSome works on a bare descriptor and leaves its ownership
// to the caller.
FailureCode missingFileCode(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
        return FailureCode::pathNotFound;
    }
    return FailureCode::fileNotFound;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// The descriptor held before is closed first, and release() leaves other at -1, so only one object
// ever closes a given number.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

std::string kindOfNonRegularFile(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string notRegularFileReason(mode_t mode) {
    return "not a regular file (" + kindOfNonRegularFile(mode) + ")";
}

FileDescriptor openRegularFileForReading(const std::filesystem::path& path) {
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; it has no
    // effect on reading a regular file.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // errno is copied at once, because missingFileCode makes file system calls of its own that may
    // change it.
    if (file.get() < 0) {
        const int errorNumber = errno;
        if (errorNumber == ENOENT) throw FileFailure(missingFileCode(path));
        throw FileFailure(failureCodeFromErrno(errorNumber, true));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throw FileFailure(failureCodeFromErrno(errno, true));
    if (!S_ISREG(status.st_mode)) {
        throw FileFailure(FailureCode::badPath, notRegularFileReason(status.st_mode));
    }
    // O_NONBLOCK was needed only for the open, so it is cleared before the caller gets the
    // descriptor.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

void refuseNonRegularTarget(const std::filesystem::path& path) {
    struct stat status {};
    // Any failure of stat passes here, not just a missing path.
    if (::stat(path.c_str(), &status) != 0) return;
    if (!S_ISREG(status.st_mode)) {
        throw FileFailure(FailureCode::badPath, notRegularFileReason(status.st_mode));
    }
}

std::size_t readSome(int descriptor, char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(descriptor, bytes, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw FileFailure(failureCodeFromErrno(errno, true));
    }
}

}  // namespace codon
