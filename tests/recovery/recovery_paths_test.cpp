// Tests of where the recovery copy goes: the folder the environment gives and the file a gene's
// name gives in it.
#include <gtest/gtest.h>

#include "genefile/kept_files.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_listing.h"

namespace codon {
namespace {

// Checks three pure steps on the way to a recovery copy: environment values to a folder, a gene
// name to a file stem, and a stamped file name to its parts and back. Each test walks a table of
// inputs and expected results, with nullopt marking input that must be refused. The environment
// values are passed as arguments, so no test here has to change the process's own environment.
TEST(RecoveryFolder, FollowsTheStateHomeThenTheHomeFolder) {
    const struct {
        const char* what;
        const char* xdgStateHome;
        const char* home;
        std::optional<std::string> folder;
    } cases[] = {
        {"state home set", "/var/st", "/home/u", "/var/st/codon-garden/recovery"},
        {"state home unset", nullptr, "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"state home empty", "", "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"state home relative is ignored", "st", "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"neither", nullptr, nullptr, std::nullopt},
        {"home empty", nullptr, "", std::nullopt},
        {"only the state home", "/st", nullptr, "/st/codon-garden/recovery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = recoveryFolder(c.xdgStateHome, c.home);
        // Both sides must agree on having a value before either is dereferenced; a mismatch ends
        // the whole test, so later rows do not run.
        ASSERT_EQ(folder.has_value(), c.folder.has_value());
        if (folder) {
            EXPECT_EQ(folder->string(), *c.folder);
        }
    }
}

// Only the part after the last slash counts, so "../POOL/ABC" gives ABC and no gene name can lead
// out of the folder. When that part is empty or "..", as in "A/..", the stem falls back to
// UNNAMED.
TEST(RecoveryFolder, AGeneNameGivesTheStemOfItsCopies) {
    const struct {
        std::string geneName;  // Shift-JIS
        std::string stem;  // UTF-8
    } cases[] = {
        {"NUKL", "NUKL"},
        {"POOL/ABC", "ABC"},
        {"../POOL/ABC", "ABC"},
        {"/HOME/U/POOL/ABC", "ABC"},
        {"\x88\xe2\x93\x60", "\xe9\x81\xba\xe4\xbc\x9d"},  // 遺伝
        {"MY SEQ", "MY SEQ"},
        {"", "UNNAMED"},
        {"POOL/", "UNNAMED"},
        {"..", "UNNAMED"},
        {"A/..", "UNNAMED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geneName);
        EXPECT_EQ(recoveryStem(c.geneName), c.stem);
    }
}

// The stamp is taken from the end of the name, so a stem may itself hold dashes or even a whole
// earlier stamp. Numbers have one accepted spelling: zero, leading zeros and a count too large for
// 64 bits are refused, and so is an older name ending in "-1", because serial 1 is written by
// leaving it out.
TEST(RecoveryFolder, StampedNamesReadBackAndOthersAreNotTakenForThem) {
    const struct {
        std::string fileName;
        // In the expected values sequence 0 marks the older kind, and serial stays 1 for the newer
        // kind.
        std::optional<StampedName> read;
    } cases[] = {
        {"NUKL-20261221T045900Z-1.DNA", StampedName{"NUKL", "20261221T045900Z", 1, 1}},
        {"NUKL-20261221T045900Z-40.DNA", StampedName{"NUKL", "20261221T045900Z", 40, 1}},
        {"MY-GENE-20261221T045900Z-12.DNA", StampedName{"MY-GENE", "20261221T045900Z", 12, 1}},
        {"A-20260101T120000Z-3-20260101T120001Z-4.DNA",
         StampedName{"A-20260101T120000Z-3", "20260101T120001Z", 4, 1}},
        // Names of the older kind, local time with a serial within the second, are still read.
        {"NUKL-20261221-045900.DNA", StampedName{"NUKL", "20261221-045900", 0, 1}},
        {"NUKL-20261221-045900-3.DNA", StampedName{"NUKL", "20261221-045900", 0, 3}},
        {"MY-GENE-20261221-045900-12.DNA", StampedName{"MY-GENE", "20261221-045900", 0, 12}},
        {"A-20260101-120000-20260101-120001.DNA",
         StampedName{"A-20260101-120000", "20260101-120001", 0, 1}},
        {"NUKL-20261221T045900Z.DNA", std::nullopt},
        {"NUKL-20261221T045900Z-0.DNA", std::nullopt},
        {"NUKL-20261221T045900Z-07.DNA", std::nullopt},
        {"NUKL-20261221T045900-7.DNA", std::nullopt},
        {"NUKL-20261221T045900Z-99999999999999999999.DNA", std::nullopt},
        {"NUKL.DNA", std::nullopt},
        {"NUKL-20261221-0459.DNA", std::nullopt},
        {"NUKL-20261221-045900-1.DNA", std::nullopt},
        {"NUKL-20261221-045900-02.DNA", std::nullopt},
        {"-20261221-045900.DNA", std::nullopt},
        {"NUKL-20261221-045900.TXT", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto read = readStampedFileName(c.fileName);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        // A refused name has no parts to compare.
        if (!read) continue;
        EXPECT_EQ(read->stem, c.read->stem);
        EXPECT_EQ(read->stamp, c.read->stamp);
        EXPECT_EQ(read->serial, c.read->serial);
        EXPECT_EQ(read->sequence, c.read->sequence);
        // Writing the parts back must give the same bytes: sequence 0 with serial 3 ends in
        // "-045900-3.DNA", with serial 1 in just "-045900.DNA".
        EXPECT_EQ(stampedFileName(*read), c.fileName);
    }
}

}  // namespace
}  // namespace codon
