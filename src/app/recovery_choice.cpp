// --list-recovery and --resume: the recovery folder read for the user.
#include "app/recovery_choice.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "frontends/shared/notices.h"
#include "machine/charset.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_listing.h"

namespace codon {

namespace {

// Answers two questions about the recovery folder: which copies it holds, and which one a resumed
// run starts from. Both public functions first get the folder through folderOrSay, which has
// already told the user on standard error when it comes back empty, so they simply return early. A
// gene name arrives in Shift-JIS and is turned into a stem, by which the copies are looked up. The
// table goes to standard output; the notices of a resumed run go to standard error.
std::string localMinute(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::optional<std::filesystem::path> folderOrSay() {
    std::optional<std::filesystem::path> folder = recoveryFolderFromEnvironment();
    if (!folder) {
        std::fputs("codon-garden: no recovery folder: neither XDG_STATE_HOME nor HOME names a folder\n", stderr);
    }
    return folder;
}

}  // namespace

int printRecoveryCopies(const std::optional<std::string>& shiftJisGeneName) {
    const std::optional<std::filesystem::path> folder = folderOrSay();
    if (!folder) return 1;
    std::optional<std::string> stem;
    // Without a name the stem stays empty, and the listing then covers every gene.
    if (shiftJisGeneName) stem = recoveryStem(*shiftJisGeneName);
    const auto copies = listRecoveryCopies(*folder, stem);
    // Finding no copies is an answer and not a failure, hence status 0; status 1 is left for the
    // case where no folder is named.
    if (copies.empty()) {
        std::printf("no recovery copies%s in %s\n", stem ? (" of " + *stem).c_str() : "", folder->c_str());
        return 0;
    }
    std::printf("%-12s %-16s %6s %8s  %s\n", "gene", "written", "life", "length", "file");
    for (const KeptRecoveryCopy& copy : copies) {
        // A file that cannot be read as a gene still gets its row, with dashes for life and
        // length, so gene must be tested before it is dereferenced.
        if (copy.gene) {
            std::printf("%-12s %-16s %6ld %8zu  %s\n", copy.stem.c_str(), localMinute(copy.written).c_str(),
                        std::lround(copy.lifeValue), copy.gene->dna.size(), copy.path.c_str());
        } else {
            std::printf("%-12s %-16s %6s %8s  %s (not readable as a gene)\n", copy.stem.c_str(),
                        localMinute(copy.written).c_str(), "-", "-", copy.path.c_str());
        }
    }
    return 0;
}

std::optional<std::filesystem::path> copyToResume(const std::string& shiftJisGeneName) {
    const std::optional<std::filesystem::path> folder = folderOrSay();
    if (!folder) return std::nullopt;
    const std::string stem = recoveryStem(shiftJisGeneName);
    const std::optional<KeptRecoveryCopy> newest = newestRecoveryCopy(*folder, stem);
    if (!newest) {
        std::fprintf(stderr, "codon-garden: --resume: no recovery copy of %s in %s\n", stem.c_str(),
                     folder->c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "codon-garden: %s starts from %s (life %ld, generation %s, written %s)\n",
                 shiftJisToUtf8(shiftJisGeneName).c_str(), newest->path.c_str(), std::lround(newest->lifeValue),
                 withThousands(newest->gene->birthGeneration).c_str(), localMinute(newest->written).c_str());
    return newest->path;
}

}  // namespace codon
