// The recovery copy: the current reference kept in a gene file of its own while the interactive
// program runs, so that a run ended by anything short of a power cut can be taken up again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "genefile/gene_record.h"
#include "evolution/host.h"
#include "recovery/recovery_origin.h"
#include "recovery/recovery_slot.h"

namespace codon {

// Follows the run as a progress observer. After an acceptance (or a branch) the copy is written by a thread
// of its own, at once when none has been written for the interval, otherwise once the interval
// since the last write is up; the program's thread only hands the reference over. Each run keeps
// its own copy, FOLDER/NAME-YYYYMMDDTHHMMSSZ-SEQ.DNA (the run's start in UTC, SEQ the folder's
// next number, given anew to the final copy; NAME the gene's own name), with its origin beside
// it, claimed when the gene is loaded and held by a lock until the run is over, so that no
// later run overwrites it and no other run's pruning removes it. It is in the gene-file format
// with the reference's birth generation, parent and DNA, written to a temporary file and
// renamed, so that it always holds a whole gene and loads back to the reference it was written
// from. A rename (Save) moves the copy to a slot of the new name; the one of the former name
// stays as it was last written.
class RecoveryCopy : public ProgressObserver {
public:
    static constexpr std::chrono::milliseconds defaultInterval{10000};

    // The loaded gene, its life value and the file the run's own copy goes to: for telling of a
    // better copy kept by an earlier run.
    using LoadedHook = std::function<void(const GeneRecord&, float, const std::filesystem::path&)>;

    explicit RecoveryCopy(std::filesystem::path folder,
                          std::chrono::milliseconds interval = defaultInterval,
                          std::time_t runStart = std::time(nullptr));
    // Stops the writing thread after the write under way, if any; writes nothing more.
    ~RecoveryCopy() override;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;

    // Called on the program's thread once the gene is loaded and its name claimed (or not).
    void setLoadedHook(LoadedHook hook) { loadedHook_ = std::move(hook); }

    // The folder of the gene file the run began with, and the birth generation its lineage began
    // at (the loaded gene's when none is given: a run resumed from a copy gives the copy's),
    // kept beside every copy the run claims. Without it the copies have no origin.
    void setOrigin(std::filesystem::path geneFolder,
                   std::optional<std::int32_t> baseGeneration = std::nullopt);

    // The file that this run's copy of a gene of this name goes to.
    std::filesystem::path pathFor(std::string_view shiftJisGeneName) const;

    // The reference as last told (its names as last renamed); nothing before a gene is loaded.
    std::optional<GeneRecord> latest() const;

    // The final copy, once the run is over: stops the writing thread, then writes record under
    // its name, gives the file the folder's next number (so that the copy a run ends with is
    // the newest, however long the run) and returns it. Throws FileFailure when it cannot be
    // written.
    std::filesystem::path keepFinal(const GeneRecord& record);

    // Copies written by the thread so far (the final one not counted).
    int writesDone() const;

private:
    void writerLoop();
    void startWriter();
    void stopWriter();
    // Writes one copy into the run's slot of the gene's name (claimed first when the name is
    // new); the folder is made first when missing. A copy the same as the last one written is
    // not written again. Throws FileFailure.
    std::filesystem::path write(const GeneRecord& record);
    // The run's slot of the stem, claimed (and the stem's older copies pruned) when it has none.
    std::filesystem::path slotFor(const std::string& stem);

    std::filesystem::path folder_;
    std::chrono::milliseconds interval_;
    std::string stamp_;
    LoadedHook loadedHook_;

    // Guarded by slotMutex_: the claimed names, and what the last write put where.
    mutable std::mutex slotMutex_;
    std::vector<RecoverySlot> slots_;
    std::optional<std::filesystem::path> originFolder_;
    std::optional<std::int32_t> originBase_;
    std::optional<RecoveryOrigin> origin_;
    std::filesystem::path lastWrittenPath_;
    std::string lastWrittenBytes_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_.
    std::optional<GeneRecord> reference_;
    bool unwritten_ = false;
    bool stopping_ = false;
    int writesDone_ = 0;
    bool failureSaid_ = false;

    std::thread writer_;
};

}  // namespace codon
