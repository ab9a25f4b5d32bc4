// Helpers for the interactive program's tests: a scratch folder, gene files, scripted headless
// runs through the program's own start-up, the built binary, and golden files.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "evolution/evolution_loop.h"
#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "frontends/headless/headless_front_end.h"
#include "display/screen_dump.h"
#include "evolution/key_script.h"
#include "machine/text_screen.h"
#include "support/program_run.h"

namespace codon::testing {

namespace fs = std::filesystem;

// A gene that is accepted often in its first trials: its first acceptance is at trial 3.
inline constexpr std::string_view seedDna = "ATGCCAGAGTACGGATCCATGAAGT";

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
public:
    // A test that needs several folders tells them apart by tag.
    explicit ScratchFolder(std::string_view tag = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + std::string(tag);
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = fs::temp_directory_path() / ("codon-evolution-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::optional<std::string> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A DNA file as the reader takes it.
inline void writeGene(const fs::path& path, std::int32_t birthGeneration, std::string_view dna,
                      std::string_view parent = "") {
    std::string bytes = "AGE=" + std::to_string(birthGeneration) + "\r\n";
    if (!parent.empty()) bytes += "MOM=" + std::string(parent) + "\r\n";
    bytes += "DNA=" + std::string(dna) + "\r\n";
    writeBytes(path, bytes);
}

// The lines of a CR LF file, in UTF-8, without their line ends.
inline std::vector<std::string> crlfLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(shiftJisToUtf8(bytes.substr(start)));
            break;
        }
        lines.push_back(shiftJisToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// One run of the program through its own start-up, headless, with a key script.
struct ScriptedRun {
    explicit ScriptedRun(std::string_view script) : frontEnd(KeyScript::parse(script), errors) {}

    GraphicsPlane plane;
    TextScreen screen{&plane};
    std::ostringstream errors;
    HeadlessFrontEnd frontEnd;
    ProgramOutcome outcome;
    // Each time the record log stopped by itself: "KIROKU.DAT: " and the reason.
    std::vector<std::string> recordLogStops;
    // Called before the key step of each trial, after the front-end has been told.
    std::function<void(std::int64_t)> atTrial;

    Host host() { return Host{screen, plane, frontEnd, frontEnd, frontEnd, progress}; }

    struct Progress : ProgressObserver {
        explicit Progress(ScriptedRun& run) : run(run) {}
        void trialStarting(std::int64_t trial) override {
            run.frontEnd.trialStarting(trial);
            if (run.atTrial) run.atTrial(trial);
        }
        // A failure the run goes on after is said by the front-end, as the program's host has it.
        void runFailed(const std::string& problem) override { run.frontEnd.runFailed(problem); }
        void recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) override {
            run.recordLogStops.push_back(logPath.filename().string() + ": " + reason);
        }
        ScriptedRun& run;
    } progress{*this};

    // A row in UTF-8 with trailing blanks removed.
    std::string row(int number) const {
        std::string line = shiftJisToUtf8(screen.rowBytes(number));
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
    // Columns first..last of a row (single-byte columns; Shift-JIS pairs count two), in UTF-8.
    std::string columns(int number, int first, int last) const {
        return shiftJisToUtf8(screen.rowBytes(number).substr(first - 1, last - first + 1));
    }
};

inline std::unique_ptr<ScriptedRun> runScripted(const fs::path& folder, std::string_view commandText,
                                                std::string_view script, std::optional<std::int64_t> trials,
                                                std::function<void(std::int64_t)> atTrial = {},
                                                RecordLogWriting logWriting = {}) {
    auto run = std::make_unique<ScriptedRun>(script);
    run->atTrial = std::move(atTrial);
    EvolutionOptions options;
    options.recordLog = logWriting;
    options.trialLimit = trials;
    options.folder = folder;
    Host host = run->host();
    run->outcome = runProgram(host, commandText, options);
    return run;
}

// Runs the built program in a folder; standard output and error go to files there.
struct BinaryRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

inline BinaryRun runBinary(const fs::path& folder, const std::vector<std::string>& arguments) {
    // Whatever the program keeps in the user's state folder stays in the scratch folder.
    testsupport::ChildProgram child(folder, arguments);
    BinaryRun run;
    const int status = child.wait();
    run.exitStatus = status < 1000 ? status : -1;
    run.out = child.out();
    run.err = child.err();
    return run;
}

inline fs::path goldenPath(std::string_view name) {
    return fs::path(CODON_SOURCE_DIR) / "tests" / "evolution" / "golden" / name;
}

// CODON_UPDATE_GOLDENS=1 rewrites the golden files from the current output instead of
// comparing; the run then says which files it wrote.
inline bool updatingGoldens() {
    const char* value = std::getenv("CODON_UPDATE_GOLDENS");
    return value != nullptr && std::string_view(value) == "1";
}

// The printed number stands at the column and the cell after it is blank.
inline ::testing::AssertionResult shows(const ScriptedRun& run, int row, int column,
                                        const std::string& text) {
    const std::string shown = run.screen.rowBytes(row).substr(column - 1, text.size() + 1);
    if (shown == text + " ") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " column " << column << " shows '" << shown << "', not '" << text << "'";
}

inline constexpr std::int32_t loadedGeneration = 100;

// A folder holding SEED.DNA, born in generation 100.
class SeedGeneTest : public ::testing::Test {
protected:
    void SetUp() override { writeGene(folder / "SEED.DNA", loadedGeneration, seedDna); }

    std::unique_ptr<ScriptedRun> run(std::string_view script, std::optional<std::int64_t> trials,
                                     std::function<void(std::int64_t)> atTrial = {}) {
        return runScripted(folder.path(), "SEED", script, trials, std::move(atTrial), logWriting);
    }

    std::vector<std::string> logLines() const {
        return crlfLines(readBytes(folder / "KIROKU.DAT").value_or(""));
    }

    ScratchFolder folder;
    // How the runs' record logs reach their files.
    RecordLogWriting logWriting;
};

}  // namespace codon::testing
