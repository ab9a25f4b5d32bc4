// A run's own name in the recovery folder, claimed so that no other run takes it and held by a
// lock for as long as the run goes on, and the durable write of the copy under it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "genefile/kept_files.h"
#include "genefile/regular_file.h"

namespace codon {

// STEM-STAMP-SEQ.DNA (SEQ the folder's next number), claimed beside its lock file
// .STEM-STAMP-SEQ.lock: the lock file is made locked under a temporary name and linked into place,
// which fails when another run holds the name, so two programs started in the same second never
// share one. The lock is held while the slot lives, telling every other run that the copy
// belongs to a run still going; the lock file goes with the slot.
class RecoverySlot {
public:
    // Throws FileFailure when the folder cannot be made or no name can be claimed.
    static RecoverySlot claim(const std::filesystem::path& folder, std::string_view hostStem,
                              std::string_view stamp);
    RecoverySlot(RecoverySlot&&) noexcept = default;
    RecoverySlot& operator=(RecoverySlot&&) noexcept = default;
    ~RecoverySlot();

    const std::filesystem::path& copyPath() const { return copyPath_; }
    const StampedName& name() const { return name_; }

    // Gives the copy (and its origin, when it has one) the folder's next number, once its last
    // write is done: the folder orders its copies by number, and the copy a run ends with is
    // the newest, however long ago the run started. Throws FileFailure; the copy then keeps
    // its name.
    void renumber();

private:
    RecoverySlot() = default;
    FileDescriptor lock_;
    std::filesystem::path lockPath_;
    std::filesystem::path copyPath_;
    StampedName name_;
};

// The lock file that tells whether the copy at copyPath belongs to a run still going.
std::filesystem::path recoveryLockPath(const std::filesystem::path& copyPath);

// True while a run holds the copy's lock (this process's own slots included).
bool recoveryCopyIsLive(const std::filesystem::path& copyPath);

// Removes the lock files in the folder that no run holds (those of runs that were killed), and
// the origins of copies that are gone once no run holds them.
void removeStaleRecoveryLocks(const std::filesystem::path& folder);

}  // namespace codon
