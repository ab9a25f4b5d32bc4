// Start-up and the evolution loop of the interactive program.
#include "evolution/evolution_loop.h"

#include <string_view>

#include "evolution/key_commands.h"
#include "evolution/record_step.h"
#include "evolution/run_change_step.h"
#include "evolution/screen_frame.h"
#include "evolution/session.h"
#include "evolution/trial.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/file_names.h"
#include "lifevalue/life_value.h"
#include "machine/charset.h"
#include "mutation/mutation.h"

namespace codon {

namespace {

// A trial on the screen: the label shown, the mutant drawn on page 1 and scored there, the
// right panel updated, and an accepted mutant redrawn on page 0, recorded and rung in.
class ShownTrialStage : public TrialStage {
public:
    ShownTrialStage(EvolutionSession& session, MutantScorer* scorer)
        : session_(session), scorer_(session.painting.deferring() ? scorer : nullptr) {}

    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        // The copy is still the reference's text here.
        if (scorer_ != nullptr && (!scorerHasReference_ || session_.referenceReplaced)) {
            scorer_->setReference(mutantDna);
            scorerHasReference_ = true;
            session_.referenceReplaced = false;
        }
        const MutationKind kind = applyMutation(mutantDna, generationCounter, random, &edit_);
        session_.panelText.showMutationLabel(kind);
        scoredThisTrial_ = false;
        return kind;
    }

    std::optional<DnaEdit> lastEdit() const override { return edit_; }

    void mutantMade(const std::string& mutantDna) override {
        session_.painting.drawMutant(mutantDna, session_.showMutants);
        restoreFailureMessage(session_);
    }

    float scoreMutant(const std::string& mutantDna) override {
        if (!session_.painting.deferring()) {
            return evaluateLifeValue(1, session_.showMutants, session_.host.plane);
        }
        // The value the pixels would give (the two scorers agree), and the pages it selects.
        session_.host.plane.selectPages(1, session_.showMutants);
        scoredThisTrial_ = scorer_ != nullptr;
        return scorer_ != nullptr ? scorer_->score(mutantDna) : lifeValueWithoutPainting(mutantDna);
    }

    void mutantScored(std::int32_t trialNumber, float lifeValue) override {
        session_.panelText.showStatus(mutantSide, trialNumber, lifeValue);
    }

    void mutantAccepted(const GeneRecord& record, float lifeValue) override {
        // Only a pick takes a mutant that was never scored (its text is the reference's): the
        // scorer's last reading is then of another trial, so it starts again from the record.
        if (scoredThisTrial_) {
            scorer_->acceptLastScored(record.dna);
        } else if (scorer_ != nullptr) {
            session_.referenceReplaced = true;
        }
        // Page 1 shows the same creature while page 0 is redrawn.
        session_.painting.drawAcceptedReference();
        restoreFailureMessage(session_);
        recordAcceptance(session_, lifeValue);
        session_.host.bell.ringBell();
    }

private:
    EvolutionSession& session_;
    MutantScorer* scorer_;
    bool scorerHasReference_ = false;
    // Whether the scorer read this trial's mutant, whose reading an acceptance splices in.
    bool scoredThisTrial_ = false;
    DnaEdit edit_;
};

// What every trial of the shown run works on: the session (with the host and the record), the
// loop's state, and the loop's stage, scratch texts, trial count and limit, which breeding takes
// over as they are. Only references, so that nothing waits to be destroyed.
struct ShownRun {
    EvolutionSession& session;
    EvolutionState& state;
    BreedingLoop& loop;
};

// The branches, saves and breeding waiting beside the run, made now.
void makeWaitingChanges(ShownRun& run) {
    Host& host = run.session.host;
    if (host.runChanges != nullptr) {
        makeRunChanges(run.session, run.state, *host.runChanges, host.choices, &run.loop);
    }
}

// The key step of the trial the loop stands at: the changes asked for before it, then one key
// and the changes asked for after that key (a script's lines of one trial act in its order, so
// that a K before a BREED records the pick). Breeding may move the loop on to a later trial,
// whose key step then follows.
void keyStep(ShownRun& run) {
    Host& host = run.session.host;
    const std::int64_t& trial = run.loop.trial;
    for (;;) {
        makeWaitingChanges(run);
        std::optional<std::string> key = host.keys.pollKey();
        if (!key) return;
        handleKey(run.session, *key);
        const std::int64_t keyTrial = trial;
        host.progress.keyHandled(keyTrial);
        makeWaitingChanges(run);
        if (trial == keyTrial) return;
    }
}

// One trial of the shown run, from the limit's check to the progress report; true when the
// mutant was accepted.
bool runShownTrial(ShownRun& run) {
    EvolutionSession& session = run.session;
    GeneRecord& record = session.record;
    Host& host = session.host;
    std::int64_t& trial = run.loop.trial;
    // The limit is checked only here, so the last trial's acceptance and the left panel's
    // update with the new reference are finished first.
    if (run.loop.trialLimit && trial >= *run.loop.trialLimit) throw TrialLimitReached{{0}};
    ++trial;
    host.progress.trialStarting(trial);
    keyStep(run);
    std::string& mutantDna = run.loop.scratch[trial % 2];
    const TrialResult result = runTrial(record, run.state, run.loop.stage, mutantDna);
    // After an acceptance the record holds the mutant, the scratch text the former one.
    host.progress.trialFinished(trial, result, result.accepted ? record.dna : mutantDna);
    if (result.accepted) {
        host.progress.referenceChanged(record, run.state.referenceLifeValue, run.state.random.state(),
                                       ReferenceChange::accepted);
    }
    return result.accepted;
}

// The shown run's trials, until an exception ends them. Kept out of line and free of objects to
// destroy, so that the browser build (whose exceptions are JavaScript's) makes its calls
// directly rather than through exception trampolines: the cleanup as the run unwinds is
// runEvolution's.
[[gnu::noinline, noreturn]] void runShownTrials(ShownRun& run) {
    for (;;) {
        run.session.panelText.showStatus(referenceSide, run.session.record.birthGeneration,
                                         run.state.referenceLifeValue);
        while (!runShownTrial(run)) {
        }
    }
}

}  // namespace

GeneRecord loadStartupGene(std::string_view commandText, const std::filesystem::path& folder,
                           const std::optional<std::filesystem::path>& geneFile, GeneFileNotes* notes) {
    const FileNames names = deriveFileNames(commandText);
    GeneRecord record;
    record.geneName = names.geneName;
    const std::filesystem::path path = geneFile ? *geneFile
                                                : findIgnoringCase(folder / hostPath(names.fileName));
    const GeneFileNotes read = readGeneFile(path, record);
    warnOfLineFeedLines(path, read);
    if (notes != nullptr) *notes = read;
    requireRoomForATrial(record);
    return record;
}

void runEvolution(Host& host, GeneRecord& record, const EvolutionOptions& options) {
    // Two scratch texts in turn: a mutant whose painting is put off keeps its text through the
    // next trial, which mutates the other one. Made before the session, so that they are still
    // there when the session's painting is done as the run unwinds.
    std::string scratch[2];
    EvolutionSession session(host, record, options.folder, !options.paintEveryMutant, options.recordLog);
    session.replacedFolder = options.replacedFolder;
    expressGene(0, 0, record.dna, host.screen, host.plane);
    const float loadedLifeValue = evaluateLifeValue(0, session.showMutants, host.plane);
    EvolutionState state = startEvolution(record, loadedLifeValue);
    host.progress.referenceChanged(record, state.referenceLifeValue, state.random.state(),
                                   ReferenceChange::loaded);
    ShownTrialStage stage(session, options.scorer);
    std::int64_t trial = 0;
    BreedingLoop breeding{stage, scratch, trial, options.trialLimit, options.broodSize};
    ShownRun run{session, state, breeding};
    runShownTrials(run);
}

ProgramOutcome runProgram(Host& host, std::string_view commandText, const EvolutionOptions& options) {
    ProgramOutcome outcome;
    try {
        host.screen.clearScreen();
        // Page 1 is cleared as well, so that outside the viewport it shows only the frame and
        // its underline, whatever the plane held before.
        host.plane.selectPages(1, 0);
        host.plane.clearView();
        host.plane.selectPages(0, 0);

        GeneFileNotes notes;
        try {
            outcome.record = loadStartupGene(commandText, options.folder, options.geneFile, &notes);
        } catch (const FileFailure& failure) {
            // The screen has room for the Japanese message alone; the host says the rest in
            // English, naming the file.
            const std::string file = options.geneFile
                                         ? options.geneFile->string()
                                         : shiftJisToUtf8(deriveFileNames(commandText).fileName);
            outcome.startupFailureReason = file + ": " + failure.what();
            host.screen.printText("", true);
            host.screen.printText(failure.shiftJisMessage(), true);
            host.failure.reportFailure(failure.shiftJisMessage());
            outcome.exitStatus = 1;
            outcome.reason = EndReason::startupFailure;
            return outcome;
        }
        if (notes.lineFeedInLine) {
            host.progress.lineFeedGeneFile(options.geneFile
                                               ? options.geneFile->string()
                                               : shiftJisToUtf8(deriveFileNames(commandText).fileName));
        }
        drawScreenFrame(host.screen, host.plane, outcome.record.parentName, outcome.record.geneName);
        runEvolution(host, outcome.record, options);
    } catch (const QuitChosen& end) {
        outcome.exitStatus = end.exitStatus;
        outcome.reason = EndReason::quit;
    } catch (const TrialLimitReached& end) {
        outcome.exitStatus = end.exitStatus;
        outcome.reason = EndReason::trialLimit;
    } catch (const ProgramEnd& end) {
        outcome.exitStatus = end.exitStatus;
        outcome.reason = EndReason::ended;
    }
    return outcome;
}

}  // namespace codon
