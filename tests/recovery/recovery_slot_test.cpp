// Tests of a run's claim of its recovery name against another run's sweep of stale locks: the
// lock file is never seen free while it is being claimed, so the sweep never takes a live one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "recovery/program_runs.h"
#include "recovery/recovery_slot.h"

namespace codon::recoverytest {
namespace {

TEST(RecoverySlot, ASweepOfStaleLocksNeverTakesTheLockOfAClaimUnderWay) {
    ScratchFolder scratch;
    const fs::path folder = scratch / "recovery";
    makePrivateFolders(folder);
    std::atomic<bool> claiming{true};
    // Other runs sweeping the folder all the while: their locks are separate open files, as
    // other programs' would be. The claim's moment of danger is short; many claims against
    // three sweepers meet it every time when the order is wrong.
    std::vector<std::thread> sweepers;
    for (int i = 0; i < 3; ++i) {
        sweepers.emplace_back([&] {
            while (claiming.load()) removeStaleRecoveryLocks(folder);
        });
    }
    int taken = 0;
    constexpr int claims = 3000;
    for (int i = 0; i < claims; ++i) {
        const RecoverySlot slot = RecoverySlot::claim(folder, "NUKL", "20270101T000000Z");
        if (!recoveryCopyIsLive(slot.copyPath())) ++taken;
    }
    claiming = false;
    for (std::thread& sweeper : sweepers) sweeper.join();
    EXPECT_EQ(taken, 0) << "of " << claims << " claims, the sweep took the lock of " << taken;
}

}  // namespace
}  // namespace codon::recoverytest
