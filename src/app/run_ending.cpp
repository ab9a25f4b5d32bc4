// The recovery copy kept for the interactive command, and the status of a run ended by a signal.
#include "app/run_ending.h"

#include <cstdio>

#include "frontends/shared/notices.h"
#include "genefile/file_failure.h"
#include "genefile/file_names.h"
#include "machine/charset.h"
#include "machine/interrupt.h"
#include "recovery/recovery_policy.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_listing.h"

namespace codon {

RecoveryKeeping::RecoveryKeeping(bool wanted, std::filesystem::path geneFolder,
                                 std::optional<std::int32_t> baseGeneration)
    : geneFolder_(std::move(geneFolder)) {
    if (!wanted) return;
    if (std::optional<std::filesystem::path> folder = recoveryFolderFromEnvironment()) {
        folder_ = *folder;
        copy_ = std::make_unique<RecoveryCopy>(*folder, recoveryCopyInterval);
        if (!geneFolder_.empty()) copy_->setOrigin(geneFolder_, baseGeneration);
    } else {
        std::fputs(
            "codon-garden: no recovery copy is kept: neither XDG_STATE_HOME nor HOME names "
            "a folder\n",
            stderr);
    }
}

void RecoveryKeeping::follow(ObserverFanOut& observers,
                             std::function<void(const std::string&)> showNotice) {
    if (!copy_) return;
    observers.add(*copy_);
    if (geneFolder_.empty()) return;
    copy_->setLoadedHook([folder = folder_, geneFolder = geneFolder_,
                          showNotice = std::move(showNotice)](const GeneRecord& record, float lifeValue,
                                                              const std::filesystem::path& own) {
        const std::optional<KeptRecoveryCopy> better = betterRecoveryCopy(folder,
                                                                          recoveryStem(record.geneName),
                                                                          geneFolder, lifeValue, own);
        if (!better) return;
        // Its trials are counted from the gene its lineage began with, so that the number is the
        // same whichever gene this run loaded (a resumed copy, a later save).
        const std::string notice = laterCopyNotice(shiftJisToUtf8(ownName(record.geneName)),
                                                   better->lifeValue, better->gene->birthGeneration,
                                                   better->origin->baseGeneration, better->written,
                                                   better->path.string());
        // --resume takes the best copy of the folder: this one.
        std::fprintf(stderr, "codon-garden: %s; --resume starts from it, --list-recovery lists them\n",
                     notice.c_str());
        if (showNotice) showNotice(notice);
    });
}

void RecoveryKeeping::finish(const ProgramOutcome& outcome) {
    if (!copy_ || finished_) return;
    // A failure before the gene was read leaves nothing to keep; one after it keeps the gene.
    if (outcome.reason != EndReason::startupFailure) {
        keep(outcome.record);
    } else if (std::optional<GeneRecord> latest = copy_->latest()) {
        keep(*latest);
    }
    // Set even when keep could only report a failure, so a later call does not try again.
    finished_ = true;
}

void RecoveryKeeping::finishAbruptly() {
    if (!copy_ || finished_) return;
    if (std::optional<GeneRecord> latest = copy_->latest()) keep(*latest);
    finished_ = true;
}

void RecoveryKeeping::keep(const GeneRecord& record) {
    try {
        const std::filesystem::path path = copy_->keepFinal(record);
        std::fprintf(stderr, "codon-garden: the last reference is kept in %s\n", path.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "codon-garden: %s: cannot keep the last reference there: %s\n",
                     copy_->pathFor(record.geneName).c_str(), failure.what());
        failed_ = true;
    }
}

int statusAfterFailures(int status, const RunFailureCount& failures, const RecoveryKeeping& recovery) {
    if (status != 0) return status;
    return failures.count() > 0 || recovery.failed() ? 1 : 0;
}

int exitStatusOf(const ProgramOutcome& outcome) {
    // Both conditions are needed: a run that ended for another reason keeps its status even when
    // the number is the same.
    if (outcome.reason == EndReason::ended && outcome.exitStatus == interruptExitStatus) {
        return breakExitStatus();
    }
    return outcome.exitStatus;
}

}  // namespace codon
