// Opening the files the program reads and replaces only when they are regular files: a FIFO, a
// device or a folder given as a gene, a key script, a record log or a save target is refused at
// once instead of blocking in open or being read without end.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace codon {

// Closes its descriptor when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_ = -1;
};

// "a FIFO", "a folder", "a character device", ... for a mode that is not a regular file's, and
// the empty text for a regular file.
std::string kindOfNonRegularFile(mode_t mode);

// The reason given when a path names something other than a regular file: "not a regular
// file (a FIFO)".
std::string notRegularFileReason(mode_t mode);

// Opens an existing regular file for reading, following links. Never blocks: a FIFO is opened
// without waiting for a writer and then refused. Throws FileFailure: fileNotFound, pathNotFound,
// badPath (with the reason) for anything that is not a regular file, or the code of the error.
FileDescriptor openRegularFileForReading(const std::filesystem::path& path);

// Throws FileFailure(badPath) with the reason when path exists (after following links) and is
// not a regular file; a missing path passes, since it is about to be created.
void refuseNonRegularTarget(const std::filesystem::path& path);

// Reads up to size bytes, going on after interruptions; returns the count, 0 at the end of the
// file. Throws FileFailure for a read error.
std::size_t readSome(int descriptor, char* bytes, std::size_t size);

}  // namespace codon
