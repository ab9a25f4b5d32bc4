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

// Works from the folder's files alone: each call lists it afresh, reads and scores the genes, and
// sorts by time of writing. The choosing functions lean on that order, while pruning sorts again
// by the run's start and asks the lock before it removes a copy.
constexpr std::string_view copyExtension = ".DNA";

std::optional<KeptRecoveryCopy> readCopy(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The size test comes first so that the subtraction below cannot wrap; it also turns away a
    // bare ".DNA". The leading dot shuts out lock files, and the extension must match in case.
    if (name.size() <= copyExtension.size() || name.front() == '.' ||
        name.substr(name.size() - copyExtension.size()) != copyExtension) {
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    KeptRecoveryCopy copy;
    copy.path = path;
    copy.written = status.st_mtime;
    copy.writtenNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    copy.stamped = readStampedFileName(name);
    copy.stem = copy.stamped ? copy.stamped->stem : name.substr(0, name.size() - copyExtension.size());
    try {
        GeneRecord gene;
        readGeneFile(path, gene);
        // The gene is moved in last: if reading or scoring throws, copy.gene stays empty and
        // lifeValue stays 0.
        copy.lifeValue = lifeValueWithoutPainting(gene.dna);
        copy.gene = std::move(gene);
    } catch (const std::exception&) {
        // Listed all the same, as a file that holds no gene.
    }
    return copy;
}

}  // namespace

std::string recoveryStem(std::string_view shiftJisGeneName) {
    std::string own = hostPath(ownName(shiftJisGeneName)).string();
    if (own.empty() || own == "." || own == "..") own = "UNNAMED";
    return own;
}

std::vector<KeptRecoveryCopy> listRecoveryCopies(const std::filesystem::path& folder,
                                                 std::optional<std::string_view> stem) {
    std::vector<KeptRecoveryCopy> copies;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return copies;
    // A failing increment turns the iterator into the end one, so the loop stops and what was read
    // so far is returned.
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::optional<KeptRecoveryCopy> copy = readCopy(entries->path());
        if (!copy || (stem && copy->stem != *stem)) continue;
        copies.push_back(std::move(*copy));
    }
    std::sort(copies.begin(), copies.end(), [](const KeptRecoveryCopy& a, const KeptRecoveryCopy& b) {
        // Equal times fall back to the path, so that the order never depends on how the folder is
        // read.
        if (a.writtenNanoseconds != b.writtenNanoseconds) return a.writtenNanoseconds < b.writtenNanoseconds;
        return a.path < b.path;
    });
    return copies;
}

std::optional<KeptRecoveryCopy> newestRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem) {
    std::vector<KeptRecoveryCopy> copies = listRecoveryCopies(folder, stem);
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
        if (copy->gene) return std::move(*copy);
    }
    return std::nullopt;
}

std::optional<KeptRecoveryCopy> betterRecoveryCopy(const std::filesystem::path& folder,
                                                   std::string_view stem, float lifeValue,
                                                   const std::filesystem::path& skip) {
    std::optional<KeptRecoveryCopy> best;
    for (KeptRecoveryCopy& copy : listRecoveryCopies(folder, stem)) {
        // Paths are compared as spelled, so skip must be built from the same folder text as the
        // listing's.
        if (!copy.gene || copy.path == skip || copy.lifeValue <= lifeValue) continue;
        // The list runs oldest first, so >= lets a later equal replace an earlier one: of 5 then
        // 5, the second wins.
        if (!best || copy.lifeValue >= best->lifeValue) best = std::move(copy);
    }
    return best;
}

void pruneRecoveryCopies(const std::filesystem::path& folder, std::string_view stem, std::size_t keep) {
    std::vector<KeptRecoveryCopy> stamped;
    for (KeptRecoveryCopy& copy : listRecoveryCopies(folder, stem)) {
        if (copy.stamped) stamped.push_back(std::move(copy));
    }
    std::sort(stamped.begin(), stamped.end(), [](const KeptRecoveryCopy& a, const KeptRecoveryCopy& b) {
        return stampedEarlier(*b.stamped, *a.stamped);
    });
    // Newest first, so with keep 19 and 21 copies the two oldest are candidates. A live one stays,
    // and more than keep may remain.
    for (std::size_t i = keep; i < stamped.size(); ++i) {
        if (!recoveryCopyIsLive(stamped[i].path)) ::unlink(stamped[i].path.c_str());
    }
    removeStaleRecoveryLocks(folder);
}

}  // namespace codon
