// The recovery copy: the current reference kept in a gene file of its own while the interactive
// program runs, so that a run ended by anything short of a power cut can be taken up again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "genefile/gene_record.h"
#include "evolution/host.h"

namespace codon {

// Follows the run as a progress observer. After an acceptance (or a branch) the copy is written by a thread
// of its own, at once when none has been written for the interval, otherwise once the interval
// since the last write is up; the program's thread only hands the reference over. The file is
// FOLDER/NAME.DNA (recoveryFileName) in the gene-file format with the reference's birth
// generation, parent and DNA, written to a temporary file and renamed, so that it always holds a
// whole gene and loads back to the reference it was written from.
class RecoveryCopy : public ProgressObserver {
public:
    static constexpr std::chrono::milliseconds defaultInterval{10000};

    explicit RecoveryCopy(std::filesystem::path folder,
                          std::chrono::milliseconds interval = defaultInterval);
    // Stops the writing thread after the write under way, if any; writes nothing more.
    ~RecoveryCopy() override;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;

    // The file that the copy of a gene of this name goes to.
    std::filesystem::path pathFor(std::string_view shiftJisGeneName) const;

    // The reference as last told (its names as last renamed); nothing before a gene is loaded.
    std::optional<GeneRecord> latest() const;

    // The final copy, once the run is over: stops the writing thread, then writes record under
    // its name and returns the file. Throws FileFailure when it cannot be written.
    std::filesystem::path keepFinal(const GeneRecord& record);

    // Copies written by the thread so far (the final one not counted).
    int writesDone() const;

private:
    void writerLoop();
    void startWriter();
    void stopWriter();
    // Writes one copy; the folder is made first when missing. Throws FileFailure.
    std::filesystem::path write(const GeneRecord& record) const;

    std::filesystem::path folder_;
    std::chrono::milliseconds interval_;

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
