// The recovery copy's hand-over from the program's thread and its writing thread.
#include "recovery/recovery_copy.h"

#include <algorithm>
#include <cstdio>

#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"
#include "genefile/kept_files.h"
#include "recovery/recovery_listing.h"

namespace codon {

RecoveryCopy::RecoveryCopy(std::filesystem::path folder, std::chrono::milliseconds interval,
                           std::time_t runStart)
    : folder_(std::move(folder)), interval_(interval), stamp_(fileTimeStamp(runStart)) {}

RecoveryCopy::~RecoveryCopy() { stopWriter(); }

void RecoveryCopy::referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t,
                                    ReferenceChange why) {
    bool wakeWriter = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!reference_) reference_.emplace();
        // Assigning into the kept strings reuses their storage: no allocation once the DNA has
        // been as long before.
        reference_->geneName.assign(record.geneName);
        reference_->parentName.assign(record.parentName);
        reference_->birthGeneration = record.birthGeneration;
        reference_->dna.assign(record.dna);
        // The loaded gene is in its own file already; an acceptance or a branch back to an
        // earlier individual is a reference the run could lose.
        if (why != ReferenceChange::loaded && !unwritten_) {
            unwritten_ = true;
            wakeWriter = true;
        }
    }
    if (wakeWriter) {
        if (!writer_.joinable()) startWriter();
        wake_.notify_one();
    }
    if (why == ReferenceChange::loaded) {
        {
            std::lock_guard<std::mutex> lock(slotMutex_);
            if (originFolder_)
                origin_ = RecoveryOrigin{*originFolder_, originBase_.value_or(record.birthGeneration)};
        }
        // The name is claimed at once, so that a run started in the same second takes another,
        // and a run still going is known by its lock from its start.
        std::filesystem::path own = pathFor(record.geneName);
        try {
            own = slotFor(recoveryStem(record.geneName));
        } catch (const std::exception&) {
            // Said, if it still fails, by the first write.
        }
        if (loadedHook_) loadedHook_(record, lifeValue, own);
    }
}

void RecoveryCopy::geneRenamed(const GeneRecord& record) {
    bool wakeWriter = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!reference_) return;
        reference_->geneName = record.geneName;
        reference_->parentName = record.parentName;
        // The copy follows the gene to its new name, unless it is still the loaded gene.
        if (!unwritten_ && writesDone_ > 0) {
            unwritten_ = true;
            wakeWriter = true;
        }
    }
    if (wakeWriter) wake_.notify_one();
}

void RecoveryCopy::setOrigin(std::filesystem::path geneFolder, std::optional<std::int32_t> baseGeneration) {
    std::lock_guard<std::mutex> lock(slotMutex_);
    originFolder_ = std::move(geneFolder);
    originBase_ = baseGeneration;
}

std::filesystem::path RecoveryCopy::pathFor(std::string_view shiftJisGeneName) const {
    const std::string stem = recoveryStem(shiftJisGeneName);
    std::lock_guard<std::mutex> lock(slotMutex_);
    for (const RecoverySlot& slot : slots_) {
        if (slot.name().stem == stem) return slot.copyPath();
    }
    return folder_ / stampedFileName(StampedName{stem, stamp_, 0, 1});
}

std::filesystem::path RecoveryCopy::slotFor(const std::string& stem) {
    std::lock_guard<std::mutex> lock(slotMutex_);
    for (const RecoverySlot& slot : slots_) {
        if (slot.name().stem == stem) return slot.copyPath();
    }
    slots_.push_back(RecoverySlot::claim(folder_, stem, stamp_));
    if (origin_) {
        try {
            writeRecoveryOrigin(slots_.back().copyPath(), *origin_);
        } catch (const std::exception&) {
            // The copy is kept all the same; it is listed as of an unknown folder.
        }
    }
    // Room is made for the copy this run is about to keep.
    pruneRecoveryCopies(folder_, stem, recoveryCopiesKept - 1);
    return slots_.back().copyPath();
}

std::optional<GeneRecord> RecoveryCopy::latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reference_;
}

int RecoveryCopy::writesDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writesDone_;
}

std::filesystem::path RecoveryCopy::keepFinal(const GeneRecord& record) {
    stopWriter();
    const std::filesystem::path written = write(record);
    // The copy the run ends with is the newest of the folder, whenever the run began.
    std::lock_guard<std::mutex> lock(slotMutex_);
    for (RecoverySlot& slot : slots_) {
        if (slot.copyPath() != written) continue;
        try {
            slot.renumber();
        } catch (const std::exception&) {
            // Kept under the number it was claimed with: in the folder's order, as old as the
            // run's start.
            return written;
        }
        lastWrittenPath_ = slot.copyPath();
        return slot.copyPath();
    }
    return written;
}

void RecoveryCopy::startWriter() {
    writer_ = std::thread([this] { writerLoop(); });
}

void RecoveryCopy::stopWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void RecoveryCopy::writerLoop() {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastWrite;
    GeneRecord copy;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (!unwritten_) {
            wake_.wait(lock);
            continue;
        }
        if (lastWrite) {
            const Clock::time_point due = *lastWrite + interval_;
            if (Clock::now() < due) {
                wake_.wait_until(lock, due);
                continue;
            }
        }
        copy.geneName.assign(reference_->geneName);
        copy.parentName.assign(reference_->parentName);
        copy.birthGeneration = reference_->birthGeneration;
        copy.dna.assign(reference_->dna);
        unwritten_ = false;
        lock.unlock();
        lastWrite = Clock::now();
        bool written = true;
        std::string problem;
        try {
            write(copy);
        } catch (const std::exception& failure) {
            written = false;
            problem = pathFor(copy.geneName).string() + ": " + failure.what();
        }
        lock.lock();
        if (written) {
            ++writesDone_;
        } else if (!failureSaid_) {
            // Said once: the run goes on, and the final copy is tried again at the end.
            failureSaid_ = true;
            std::fprintf(stderr, "codon-garden: cannot keep the recovery copy in %s\n", problem.c_str());
        }
    }
}

std::filesystem::path RecoveryCopy::write(const GeneRecord& record) {
    const std::filesystem::path path = slotFor(recoveryStem(record.geneName));
    std::string bytes = geneFileBytes(record.birthGeneration, record.parentName, record.dna);
    {
        std::lock_guard<std::mutex> lock(slotMutex_);
        // The run's end waits for no write that would change nothing.
        if (path == lastWrittenPath_ && bytes == lastWrittenBytes_) return path;
    }
    writeFileWhole(path, bytes);
    std::lock_guard<std::mutex> lock(slotMutex_);
    lastWrittenPath_ = path;
    lastWrittenBytes_ = std::move(bytes);
    return path;
}

}  // namespace codon
