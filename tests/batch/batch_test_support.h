// Helpers for the batch tools' tests: a scratch folder, gene and log files, the built program
// run as a child process, and a reference evolution that paints every creature on the page.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "evolution/trial.h"
#include "expression/expression.h"
#include "genefile/gene_record.h"
#include "lifevalue/life_value.h"
#include "mutation/mutation.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"
#include "support/program_run.h"

namespace codon::batchtest {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "codon-batch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

inline void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Permission tests mean nothing for root, whom no mode bit refuses.
inline bool permissionsAreEnforced() { return ::geteuid() != 0; }

inline void writeGene(const fs::path& path, std::int32_t birthGeneration, std::string_view parent,
                      std::string_view dna) {
    writeBytes(path, "AGE=" + std::to_string(birthGeneration) + "\r\nMOM=" + std::string(parent) +
                         "\r\nDNA=" + std::string(dna) + "\r\n");
}

// A gene that draws inside its viewport with a life value above 0 and is accepted often: its
// log fills quickly.
inline constexpr std::string_view lively =
    "TTGTACATCCATGGCGAGTATTATCAGAAACAGGTGCGATGAATGATGCCTTCGGATCTTAACGATGATTGTTGCGAGTGGTTAG"
    "AGATCGCTGGTAGGATTTGATGTGGTTTTATAATGGCGTCTACACCATCTACTTGCTACTTGATGAAGAACTGTACCGTGTGCTAG";

// A text that mixes codons, skip codons and markers, from a fixed little generator.
inline std::string mixedDna(std::size_t length, std::uint32_t seed) {
    static constexpr char letters[] = "ACGT";
    std::string dna;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        dna += letters[(seed >> 16) & 3];
    }
    return dna;
}

// The program's own screen models, set up as the interactive program sets them.
struct PaintedScreen {
    GraphicsPlane plane;
    TextScreen screen{&plane};
    PaintedScreen() { plane.setWorldWindow(-320, -269, 319, 130); }

    float paintAndScore(int page, std::string_view dna) {
        expressGene(page, 1, dna, screen, plane);
        return evaluateLifeValue(page, 1, plane);
    }
};

// The trial steps of the shown evolution: the label on the screen, the mutant painted on page 1
// and scored from its pixels.
class PaintedStage : public TrialStage {
public:
    explicit PaintedStage(PaintedScreen& screen) : screen_(screen) {}
    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return mutateDna(mutantDna, generationCounter, random, screen_.screen);
    }
    void mutantMade(const std::string& mutantDna) override {
        expressGene(1, 1, mutantDna, screen_.screen, screen_.plane);
    }
    float scoreMutant(const std::string&) override { return evaluateLifeValue(1, 1, screen_.plane); }

private:
    PaintedScreen& screen_;
};

struct HandTrial {
    TrialResult result;
    GeneRecord recordAfter;
};

// Trials run one by one through runTrial with the painted stage, from a freshly loaded gene.
inline std::vector<HandTrial> paintedEvolution(GeneRecord record, std::int64_t trials) {
    PaintedScreen screen;
    PaintedStage stage(screen);
    EvolutionState state = startEvolution(record, screen.paintAndScore(0, record.dna));
    std::string scratch;
    std::vector<HandTrial> log;
    for (std::int64_t i = 0; i < trials; ++i) {
        const TrialResult result = runTrial(record, state, stage, scratch);
        log.push_back({result, record});
    }
    return log;
}

// The built program, run in a folder as a child process with its output in files there.
using testsupport::ChildProgram;
using testsupport::ProgramStart;

struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline ProgramRun runProgram(const fs::path& folder, const std::vector<std::string>& arguments,
                             const std::string& input = {}) {
    ChildProgram child(folder, arguments, ProgramStart{.input = input});
    ProgramRun run;
    run.exitStatus = child.wait();
    run.out = child.out();
    run.err = child.err();
    return run;
}

// The width and height a PNG file's header gives, or {-1, -1} when it is no PNG.
inline std::pair<int, int> pngSize(const std::string& bytes) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {-1, -1};
    }
    auto word = [&bytes](std::size_t at) {
        return (std::uint8_t(bytes[at]) << 24) | (std::uint8_t(bytes[at + 1]) << 16) |
               (std::uint8_t(bytes[at + 2]) << 8) | std::uint8_t(bytes[at + 3]);
    };
    return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

}  // namespace codon::batchtest
