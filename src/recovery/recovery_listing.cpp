// Listing, choosing and pruning the recovery copies of the folder.
#include "recovery/recovery_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "genefile/dna_file.h"
#include "genefile/file_names.h"
#include "lifevalue/life_value.h"
#include "recovery/recovery_slot.h"

namespace codon {

namespace {

// Reads the recovery folder into a list of scored copies, and chooses or removes copies from it.
// Each entry goes through readCopy, which gathers its name, times, origin and gene;
// listRecoveryCopies sorts the results earliest first, and both choosers walk that order, so the
// later of equal copies wins. Pruning takes its list from listKeptFiles instead. Nothing is
// remembered between calls: the folder is read afresh each time.
constexpr std::string_view copyExtension = ".DNA";

// The leading-dot test leaves out the hidden origin files beside the copies. A file that is a copy
// by name but not readable as a gene still gives an entry, with gene empty and lifeValue 0, so
// callers must check gene first.
std::optional<KeptRecoveryCopy> readCopy(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.size() <= copyExtension.size() || name.front() == '.' ||
        name.substr(name.size() - copyExtension.size()) != copyExtension) {
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    KeptRecoveryCopy copy;
    copy.path = path;
    copy.written = status.st_mtime;
    copy.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 +
                              status.st_ctim.tv_nsec;
    copy.stamped = readStampedFileName(name);
    copy.origin = readRecoveryOrigin(path);
    copy.stem = copy.stamped ? copy.stamped->stem : name.substr(0, name.size() - copyExtension.size());
    try {
        GeneRecord gene;
        readGeneFile(path, gene);
        // Scored before the move below, which may empty gene.dna; copy.gene is set only once
        // reading and scoring have both succeeded.
        copy.lifeValue = lifeValueWithoutPainting(gene.dna);
        copy.gene = std::move(gene);
    } catch (const std::exception&) {
        // Listed all the same, as a file that holds no gene.
    }
    return copy;
}

}  // namespace

// Copies are matched by exact equality of stems, so claiming, listing and pruning must all use
// this same spelling.
std::string recoveryStem(std::string_view shiftJisGeneName) {
    std::string own = hostPath(ownName(shiftJisGeneName)).string();
    if (own.empty() || own == "." || own == "..") own = "UNNAMED";
    return shortenedStem(std::move(own));
}

std::vector<KeptRecoveryCopy> listRecoveryCopies(const std::filesystem::path& folder,
                                                 std::optional<std::string_view> stem) {
    std::vector<KeptRecoveryCopy> copies;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A missing or unreadable folder gives an empty list; a failure while stepping through it ends
    // the loop with the copies found so far.
    if (error) return copies;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::optional<KeptRecoveryCopy> copy = readCopy(entries->path());
        if (!copy || (stem && copy->stem != *stem)) continue;
        copies.push_back(std::move(*copy));
    }
    std::sort(copies.begin(), copies.end(), [](const KeptRecoveryCopy& a, const KeptRecoveryCopy& b) {
        // The one-slot copies of old have no name to order by: they come first, by their change.
        if (a.stamped.has_value() != b.stamped.has_value()) return !a.stamped;
        const KeptFile first{a.path, a.stamped.value_or(StampedName{}), a.changedNanoseconds};
        const KeptFile second{b.path, b.stamped.value_or(StampedName{}), b.changedNanoseconds};
        return keptEarlier(first, second);
    });
    return copies;
}

// Widened to 64 bits before subtracting, so that distant generations cannot overflow; a gene born
// at 1500 with a base of 1200 gives 300.
std::optional<std::int64_t> KeptRecoveryCopy::trials() const {
    if (!origin || !gene) return std::nullopt;
    return static_cast<std::int64_t>(gene->birthGeneration) - origin->baseGeneration;
}

std::optional<KeptRecoveryCopy> bestRecoveryCopy(const std::filesystem::path& folder, std::string_view stem,
                                                 const std::filesystem::path& geneFolder) {
    std::optional<KeptRecoveryCopy> best;
    for (KeptRecoveryCopy& copy : listRecoveryCopies(folder, stem)) {
        if (!copy.gene || !copy.origin || copy.origin->folder != geneFolder) continue;
        // With life values 5, 7, 7 in the folder's order, >= lets the second 7 replace the first.
        if (!best || copy.lifeValue >= best->lifeValue) best = std::move(copy);
    }
    return best;
}

std::optional<KeptRecoveryCopy> betterRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem,
                                                   const std::filesystem::path& geneFolder, float lifeValue,
                                                   const std::filesystem::path& skip) {
    std::optional<KeptRecoveryCopy> best;
    for (KeptRecoveryCopy& copy : listRecoveryCopies(folder, stem)) {
        if (!copy.gene || !copy.origin || copy.origin->folder != geneFolder) continue;
        // Only a strictly higher value counts. Paths are compared as spelled, so skip must name
        // the folder the same way as the folder argument does.
        if (copy.path == skip || copy.lifeValue <= lifeValue) continue;
        if (!best || copy.lifeValue >= best->lifeValue) best = std::move(copy);
    }
    return best;
}

void pruneRecoveryCopies(const std::filesystem::path& folder, std::string_view stem, std::size_t keep) {
    const std::vector<KeptFile> stamped = listKeptFiles(folder, stem);
    // Written as a sum because stamped.size() - keep would wrap around when there are fewer copies
    // than keep. With 22 copies and keep 19, indexes 0 to 2 go. A live copy passed over still
    // counts, so more than keep may remain.
    for (std::size_t i = 0; i + keep < stamped.size(); ++i) {
        if (recoveryCopyIsLive(stamped[i].path)) continue;
        ::unlink(stamped[i].path.c_str());
        ::unlink(recoveryOriginPath(stamped[i].path).c_str());
    }
    removeStaleRecoveryLocks(folder);
}

}  // namespace codon
