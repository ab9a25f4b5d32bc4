// The replaced gene files kept in the state folder, and the save that keeps them.
#include "genefile/replaced_files.h"

#include <fcntl.h>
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

// Saves a gene file after putting the one it replaces into a folder of stamped names.
// writeGeneFileKeepingReplaced builds the new bytes, has keepReplacedFile compare them with the
// old file and keep that one by hard link or by copy, and only then writes. The keeping must come
// first, since afterwards the path holds the new gene. Each successful keep ends with
// pruneReplaced, which bounds the folder.
constexpr int mostSerials = 999;

// Cuts at the first dot, not the last: "A.B.DNA" gives "A", and ".DNA" leaves nothing and so
// becomes "UNNAMED".
std::string stemOf(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    name = name.substr(0, name.find('.'));
    return name.empty() ? "UNNAMED" : name;
}

std::string readWhole(const std::filesystem::path& path) {
    FileDescriptor file = openRegularFileForReading(path);
    std::string bytes;
    char buffer[65536];
    while (const std::size_t read = readSome(file.get(), buffer, sizeof buffer)) bytes.append(buffer, read);
    return bytes;
}

void copyInto(const std::filesystem::path& kept, std::string_view bytes) {
    // O_EXCL makes a taken name fail with EEXIST instead of overwriting an earlier kept file;
    // keepReplacedFile relies on this to move on to the next serial.
    FileDescriptor file(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) throw FileFailure(failureCodeFromErrno(errno, false));
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so EIO stands in for it. The partial copy is
        // removed, so that it can't pass for a kept gene.
        if (written <= 0) {
            const int error = written == 0 ? EIO : errno;
            ::unlink(kept.c_str());
            throw FileFailure(failureCodeFromErrno(error, false));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::fsync(file.get());
}

// Age is judged by the stamp in the name, not by the file's times, as a linked file still carries
// the times of its last change. Files whose names don't parse as stamped are neither counted nor
// removed.
void pruneReplaced(const std::filesystem::path& folder) {
    std::vector<std::pair<StampedName, std::filesystem::path>> kept;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (auto stamped = readStampedFileName(entry->path().filename().string())) {
            kept.emplace_back(std::move(*stamped), entry->path());
        }
    }
    if (kept.size() <= replacedFilesKept) return;
    // The arguments are swapped to sort newest first, so the entries from index 50 on are the
    // oldest; with 52 kept files, indexes 50 and 51 go.
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return stampedEarlier(b.first, a.first); });
    for (std::size_t i = replacedFilesKept; i < kept.size(); ++i) ::unlink(kept[i].second.c_str());
}

}  // namespace

std::optional<std::filesystem::path> replacedFolderFromEnvironment() {
    if (std::optional<std::filesystem::path> state = stateFolderFromEnvironment()) return *state / "replaced";
    return std::nullopt;
}

std::optional<std::filesystem::path> keepReplacedFile(const std::filesystem::path& path,
                                                      std::string_view newBytes,
                                                      const std::filesystem::path& keptFolder) {
    // Links are followed first, so that the file itself is linked or copied and not a symbolic
    // link that points to it.
    const std::filesystem::path target = followLinks(path);
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const std::string oldBytes = readWhole(target);
    // Saving the same gene again loses nothing.
    if (oldBytes == newBytes) return std::nullopt;
    makePrivateFolders(keptFolder);
    StampedName name{stemOf(target), fileTimeStamp(std::time(nullptr)), 1};
    // The stamp is taken once, so files of the same stem kept within one second differ only by
    // serial, from 1 to 999.
    for (; name.serial <= mostSerials; ++name.serial) {
        const std::filesystem::path kept = keptFolder / stampedFileName(name);
        // A link keeps the very file, which the save's rename then leaves in place of nothing;
        // another file system gets a copy of its bytes.
        if (::link(target.c_str(), kept.c_str()) == 0) {
            pruneReplaced(keptFolder);
            return kept;
        }
        if (errno == EEXIST) continue;
        // These three errors mean that a hard link can't be made here though a copy may still
        // work; any other error ends the attempt.
        if (errno != EXDEV && errno != EPERM && errno != EMLINK) throw FileFailure(failureCodeFromErrno(errno, false));
        try {
            copyInto(kept, oldBytes);
        } catch (const FileFailure& failure) {
            // Different errors may share one failure code, so the code alone doesn't prove that
            // the name is taken; the file must also be there before the next serial is tried.
            if (failure.code() == failureCodeFromErrno(EEXIST, false) && ::access(kept.c_str(), F_OK) == 0) continue;
            throw;
        }
        pruneReplaced(keptFolder);
        return kept;
    }
    throw FileFailure(FailureCode::deviceError, "every kept name of this second is taken");
}

std::optional<std::filesystem::path> writeGeneFileKeepingReplaced(
    const std::filesystem::path& path, std::int32_t birthGeneration, std::string_view parentName,
    std::string_view dna, const std::optional<std::filesystem::path>& keptFolder,
    std::optional<std::uint32_t> randomState) {
    std::optional<std::filesystem::path> kept;
    if (keptFolder) {
        try {
            // The arguments match those of writeGeneFile below, so the comparison is with the
            // bytes about to be saved.
            kept = keepReplacedFile(path, geneFileBytes(birthGeneration, parentName, dna, randomState), *keptFolder);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "codon-garden: %s will be replaced, but the old one cannot be kept in %s: %s\n",
                         path.c_str(), keptFolder->c_str(), failure.what());
        }
    }
    writeGeneFile(path, birthGeneration, parentName, dna, randomState);
    if (kept) {
        std::fprintf(stderr, "codon-garden: %s is replaced; the old one is kept in %s\n", path.c_str(),
                     kept->c_str());
    }
    return kept;
}

}  // namespace codon
