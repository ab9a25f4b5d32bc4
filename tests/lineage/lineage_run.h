// Helpers for the lineage tests: a headless run of the program with its history, requests and
// script wired as the interactive command wires them, every trial's outcome kept.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "evolution/evolution_loop.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "lineage/scripted_requests.h"
#include "machine/graphics_plane.h"
#include "frontends/headless/headless_front_end.h"
#include "evolution/key_script.h"
#include "evolution/observer_fan_out.h"
#include "evolution/resuming_mutant_scorer.h"
#include "machine/text_screen.h"

namespace codon::lineagetest {

namespace fs = std::filesystem;

// What one trial gave, as the loop reports it.
struct TrialRecord {
    std::int32_t generation = 0;
    int kind = 0;
    float lifeValue = 0.0f;
    bool accepted = false;
    std::string mutantDna;

    bool operator==(const TrialRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TrialRecord& trial) {
    return out << "generation " << trial.generation << " kind " << trial.kind << " life " << trial.lifeValue
               << (trial.accepted ? " accepted" : "") << " length " << trial.mutantDna.size();
}

class TrialCollector : public ProgressObserver {
public:
    void trialFinished(std::int64_t, const TrialResult& result, const std::string& mutantDna) override {
        trials.push_back(TrialRecord{result.trialNumber, static_cast<int>(result.kind),
                                     result.mutantLifeValue, result.accepted, mutantDna});
    }
    std::vector<TrialRecord> trials;  // trials[k] is trial k + 1
};

// Notes the reference's history index when each trial starts: current[k] for trial k + 1.
class CurrentIndexCollector : public ProgressObserver {
public:
    explicit CurrentIndexCollector(const LineageHistory& history) : history_(history) {}
    void trialStarting(std::int64_t) override { current.push_back(history_.currentIndex()); }
    std::vector<std::size_t> current;

private:
    const LineageHistory& history_;
};

// Every brood shown, in order.
class BroodCollector : public ProgressObserver {
public:
    void broodChanged(const Brood* brood) override {
        if (brood) broods.push_back(*brood);
    }
    std::vector<Brood> broods;
};

struct LineageRun {
    explicit LineageRun(std::string_view script)
        : keys(KeyScript::parse(script)),
          scripted(keys, history, requests),
          frontEnd(std::move(keys), errors),
          indices(history) {}

    // Starts the program on the gene named by commandText in folder and runs trials trials;
    // alsoTold follow the run too, after the others.
    void run(const fs::path& folder, std::string_view commandText, std::int64_t trials,
             const std::vector<ProgressObserver*>& alsoTold = {}) {
        ObserverFanOut observers({&frontEnd, &history, &scripted, &collector, &indices, &broods});
        for (ProgressObserver* observer : alsoTold) observers.add(*observer);
        // A brood on show waits for the script's next line, as the headless program's does.
        Host host{screen, plane, frontEnd, frontEnd, frontEnd, observers, &requests, &scripted};
        EvolutionOptions options;
        options.trialLimit = trials;
        options.folder = folder;
        options.paintEveryMutant = paintEveryMutant;
        options.broodSize = broodSize;
        if (resumingScorer) options.scorer = &scorer;
        outcome = runProgram(host, commandText, options);
    }

    bool paintEveryMutant = false;
    int broodSize = defaultBroodSize;
    // Mutants scored as every front-end's run set-up scores them, resuming the reference's reading.
    bool resumingScorer = false;
    ResumingMutantScorer scorer;

    GraphicsPlane plane;
    TextScreen screen{&plane};
    std::ostringstream errors;
    KeyScript keys;
    LineageHistory history;
    RunRequests requests{history};
    ScriptedRequests scripted;
    HeadlessFrontEnd frontEnd;
    TrialCollector collector;
    CurrentIndexCollector indices;
    BroodCollector broods;
    ProgramOutcome outcome;
};

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "codon-lineage-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void copySample(const std::string& name, const fs::path& folder) {
    fs::copy_file(fs::path(CODON_SOURCE_DIR) / "samples" / name, folder / name,
                  fs::copy_options::overwrite_existing);
}

}  // namespace codon::lineagetest
