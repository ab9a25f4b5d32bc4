// Tests of what the interactive command does as a run ends: the recovery copy kept from the
// outcome, from the last reference told when the run ended by an exception or failed after the
// load, none when no gene was loaded; and the status a signal gives.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "app/run_ending.h"
#include "batch/batch_test_support.h"
#include "genefile/dna_file.h"
#include "genefile/kept_files.h"
#include "machine/interrupt.h"

namespace codon {
namespace {

using batchtest::readBytes;
using batchtest::ScratchFolder;

// Points the state folder at a scratch folder for one test.
class RunEndingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* before = std::getenv("XDG_STATE_HOME")) stateHomeBefore = before;
        ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
    }
    void TearDown() override {
        if (stateHomeBefore) {
            ::setenv("XDG_STATE_HOME", stateHomeBefore->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
    }
    std::optional<std::string> stateHomeBefore;
    // The one copy of the gene the run kept (NAME-YYYYMMDD-HHMMSS.DNA), or a path that does not
    // exist.
    std::filesystem::path copyOf(const std::string& name) const {
        const std::filesystem::path folder = scratch / "state" / "codon-garden" / "recovery";
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const auto stamped = readStampedFileName(entry->path().filename().string());
            if (stamped && stamped->stem == name) return entry->path();
        }
        return folder / (name + "-no-copy.DNA");
    }
    ScratchFolder scratch;
};

GeneRecord gene(std::string name, std::int32_t age, std::string dna) {
    return GeneRecord{std::move(name), "GOD", age, std::move(dna)};
}

TEST_F(RunEndingTest, TheCopyComesFromTheOutcomeOrTheLastReferenceOrNotAtAll) {
    const struct {
        const char* what;
        bool loaded;  // the run told of a loaded gene
        bool abrupt;  // ended by an exception, with no outcome
        EndReason reason;
        bool kept;
    } cases[] = {
        {"trial limit", true, false, EndReason::trialLimit, true},
        {"break key", true, false, EndReason::ended, true},
        {"failure after loading", true, false, EndReason::startupFailure, true},
        {"exception after loading", true, true, EndReason::ended, true},
        {"gene not read", false, false, EndReason::startupFailure, false},
        {"exception before loading", false, true, EndReason::ended, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(scratch / "state");
        RecoveryKeeping keeping(true);
        ObserverFanOut observers;
        keeping.follow(observers);
        if (c.loaded) observers.referenceChanged(gene("LOADED", 5, "ACG"), 1, 0, ReferenceChange::loaded);
        ProgramOutcome outcome;
        outcome.reason = c.reason;
        // A run that ended normally knows its record better than any copy told before.
        if (c.reason != EndReason::startupFailure) outcome.record = gene("LOADED", 9, "ACGTT");
        ::testing::internal::CaptureStderr();
        if (c.abrupt) {
            keeping.finishAbruptly();
        } else {
            keeping.finish(outcome);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (!c.kept) {
            EXPECT_FALSE(std::filesystem::exists(copyOf("LOADED")));
            EXPECT_EQ(said, "");
            continue;
        }
        const bool fromOutcome = !c.abrupt && c.reason != EndReason::startupFailure;
        EXPECT_EQ(readBytes(copyOf("LOADED")),
                  fromOutcome ? geneFileBytes(9, "GOD", "ACGTT") : geneFileBytes(5, "GOD", "ACG"));
        EXPECT_EQ(said, "codon-garden: the last reference is kept in " + copyOf("LOADED").string() + "\n");
    }
}

// The wrong statuses as bits, 0 when each outcome gave the status it should.
int wrongStatusesAfter(int signalNumber) {
    if (signalNumber == 0) {
        // The window's own break key: no signal.
        requestInterrupt();
    } else {
        installInterruptHandlers();
        ::raise(signalNumber);
    }
    const ProgramOutcome broken{interruptExitStatus, EndReason::ended, {}};
    const ProgramOutcome quit{0, EndReason::quit, {}};
    const ProgramOutcome failed{1, EndReason::startupFailure, {}};
    int wrong = 0;
    if (exitStatusOf(broken) != (signalNumber == 0 ? 130 : 128 + signalNumber)) wrong |= 1;
    if (exitStatusOf(quit) != 0) wrong |= 2;
    if (exitStatusOf(failed) != 1) wrong |= 4;
    return wrong;
}

TEST(RunEndingStatus, OnlyTheBreakKeyTakesTheSignalsNumber) {
    // Each in a child of its own: the break key, once asked for, stays asked for.
    for (int signalNumber : {0, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signalNumber);
        EXPECT_EXIT(std::exit(wrongStatusesAfter(signalNumber)), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace codon
