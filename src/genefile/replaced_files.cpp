// The replaced gene files kept in the state folder, and the save that keeps them.
#include "genefile/replaced_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/kept_files.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

// A link or name taken by another program between the number and the link is tried again with
// the next number; more than this in a row would be a runaway loop.
constexpr int mostAttempts = 100;

std::string stemOf(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    name = name.substr(0, name.find('.'));
    return name.empty() ? "UNNAMED" : shortenedStem(std::move(name));
}

// Whether the file holds exactly these bytes. Only a file of their very size is read, and then
// a piece at a time: a save over a file of gigabytes reads none of it.
bool holdsBytes(const std::filesystem::path& path, const struct stat& status, std::string_view bytes) {
    if (static_cast<std::uintmax_t>(status.st_size) != bytes.size()) return false;
    FileDescriptor file = openRegularFileForReading(path);
    char buffer[65536];
    while (const std::size_t read = readSome(file.get(), buffer, sizeof buffer)) {
        if (read > bytes.size() || bytes.substr(0, read) != std::string_view(buffer, read)) return false;
        bytes.remove_prefix(read);
    }
    return bytes.empty();
}

// True while a run records into the file: it holds its log locked, and a save over it is
// refused, so there is nothing to keep.
bool recordingInto(const std::filesystem::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return file.get() >= 0 && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Across file systems there is no link: the bytes are copied a piece at a time.
void copyInto(const std::filesystem::path& from, const std::filesystem::path& kept) {
    FileDescriptor source = openRegularFileForReading(from);
    FileDescriptor file(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) throw FileFailure(failureCodeFromErrno(errno, false));
    char buffer[65536];
    try {
        while (const std::size_t read = readSome(source.get(), buffer, sizeof buffer)) {
            std::string_view bytes(buffer, read);
            while (!bytes.empty()) {
                const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0)
                    throw FileFailure(failureCodeFromErrno(written == 0 ? EIO : errno, false));
                bytes.remove_prefix(static_cast<std::size_t>(written));
            }
        }
        if (::fsync(file.get()) != 0 && errno != EINVAL)
            throw FileFailure(failureCodeFromErrno(errno, false));
    } catch (...) {
        ::unlink(kept.c_str());
        throw;
    }
}

void pruneReplaced(const std::filesystem::path& folder) {
    const std::vector<KeptFile> kept = listKeptFiles(folder);
    if (kept.size() <= replacedFilesKept) return;
    for (std::size_t i = 0; i + replacedFilesKept < kept.size(); ++i) ::unlink(kept[i].path.c_str());
}

}  // namespace

std::optional<std::filesystem::path> replacedFolderFromEnvironment() {
    if (std::optional<std::filesystem::path> state = stateFolderFromEnvironment())
        return *state / "replaced";
    return std::nullopt;
}

std::optional<std::filesystem::path> keepReplacedFile(const std::filesystem::path& path,
                                                      std::string_view newBytes,
                                                      const std::filesystem::path& keptFolder) {
    const std::filesystem::path target = followLinks(path);
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // Saving the same gene again loses nothing.
    if (holdsBytes(target, status, newBytes)) return std::nullopt;
    // A log a run is recording into is never linked: the link would grow with the log, and the
    // save is refused anyway.
    if (recordingInto(target)) return std::nullopt;
    makePrivateFolders(keptFolder);
    for (int attempt = 0; attempt < mostAttempts; ++attempt) {
        const StampedName name{stemOf(target), fileTimeStamp(std::time(nullptr)),
                               takeKeptSequence(keptFolder), 1};
        const std::filesystem::path kept = keptFolder / stampedFileName(name);
        // A link keeps the very file, which the save's rename then leaves in place of nothing;
        // another file system gets a copy of its bytes.
        if (::link(target.c_str(), kept.c_str()) == 0) {
            pruneReplaced(keptFolder);
            return kept;
        }
        if (errno == EEXIST) continue;
        if (errno != EXDEV && errno != EPERM && errno != EMLINK)
            throw FileFailure(failureCodeFromErrno(errno, false));
        try {
            copyInto(target, kept);
        } catch (const FileFailure& failure) {
            if (failure.code() == failureCodeFromErrno(EEXIST, false) && ::access(kept.c_str(), F_OK) == 0)
                continue;
            throw;
        }
        pruneReplaced(keptFolder);
        return kept;
    }
    throw FileFailure(FailureCode::deviceError, "every kept name tried is taken");
}

std::optional<std::filesystem::path> writeGeneFileKeepingReplaced(
    const std::filesystem::path& path, std::int32_t birthGeneration, std::string_view parentName,
    std::string_view dna, const std::optional<std::filesystem::path>& keptFolder,
    std::optional<std::uint32_t> randomState) {
    std::optional<std::filesystem::path> kept;
    if (keptFolder) {
        try {
            kept = keepReplacedFile(path, geneFileBytes(birthGeneration, parentName, dna, randomState),
                                    *keptFolder);
        } catch (const std::exception& failure) {
            std::fprintf(stderr,
                         "codon-garden: %s will be replaced, but the old one cannot be kept in %s: %s\n",
                         path.c_str(), keptFolder->c_str(), failure.what());
        }
    }
    try {
        writeGeneFile(path, birthGeneration, parentName, dna, randomState);
    } catch (...) {
        // The old file is still in its place: a save that failed keeps nothing beside it.
        if (kept) ::unlink(kept->c_str());
        throw;
    }
    if (kept) {
        std::fprintf(stderr, "codon-garden: %s is replaced; the old one is kept in %s\n", path.c_str(),
                     kept->c_str());
    }
    return kept;
}

}  // namespace codon
