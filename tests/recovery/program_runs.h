// Helpers for the tests of how runs end: the built program started in a scratch folder (its
// state folder inside it), with a signal already waiting or with standard output a pipe that
// nobody reads, and what the run left there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_test_support.h"
#include "support/program_run.h"
#include "genefile/dna_file.h"
#include "genefile/kept_files.h"
#include "genefile/record_log_reader.h"

namespace codon::recoverytest {

namespace fs = std::filesystem;
using batchtest::readBytes;
using batchtest::ScratchFolder;

// The built program in a scratch folder, started as a test asks (a signal already waiting,
// standard output a closed pipe, SIGHUP ignored).
using Start = testsupport::ProgramStart;
using Program = testsupport::ChildProgram;

// Waits, a while at most, until the file has grown past so many bytes.
inline bool waitForGrowth(const fs::path& path, std::uintmax_t bytes) {
    for (int i = 0; i < 6000; ++i) {
        std::error_code error;
        if (fs::file_size(path, error) > bytes && !error) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline fs::path recoveryFolderOf(const fs::path& folder) {
    return folder / "state" / "codon-garden" / "recovery";
}

// Every copy a run kept of the gene in the recovery folder (NAME-STAMP-SEQ.DNA), in the
// folder's order: the runs' numbers.
inline std::vector<fs::path> recoveryCopies(const fs::path& recovery, std::string_view name) {
    std::vector<fs::path> paths;
    for (const KeptFile& kept : listKeptFiles(recovery, name)) paths.push_back(kept.path);
    return paths;
}

// The copy of the gene that the one run in this scratch folder kept (a path that does not
// exist when there is none, so that the checks on it fail with the name shown).
inline fs::path recoveryPath(const fs::path& folder, std::string_view name) {
    const fs::path recovery = recoveryFolderOf(folder);
    const std::vector<fs::path> copies = recoveryCopies(recovery, name);
    EXPECT_LE(copies.size(), 1u) << "more than one copy of " << name;
    return copies.empty() ? recovery / (std::string(name) + "-no-copy.DNA") : copies.back();
}
inline fs::path recoveryPath(const ScratchFolder& folder, std::string_view name) {
    return recoveryPath(folder.path(), name);
}

// A gene file as our writer writes it, read back; the record's name is not in the file.
inline GeneRecord readGene(const fs::path& path) {
    GeneRecord record;
    readGeneFile(path, record);
    return record;
}

// Every record line of a log that must be complete: its bytes end with a line end and the
// reader takes all of them.
inline RecordLogContents completeLog(const fs::path& path) {
    const std::string bytes = readBytes(path);
    EXPECT_GE(bytes.size(), 2u);
    if (bytes.size() >= 2) {
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the log ends mid-line";
    }
    return parseRecordLog(bytes);
}

}  // namespace codon::recoverytest
