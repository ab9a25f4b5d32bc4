// Start-up and the evolution loop of the interactive program.
#include "evolution/evolution_loop.h"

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
#include "mutation/mutation.h"

namespace codon {

namespace {

// A trial on the screen: the label shown, the mutant drawn on page 1 and scored there, the
// right panel updated, and an accepted mutant redrawn on page 0, recorded and rung in.
class ShownTrialStage : public TrialStage {
public:
    explicit ShownTrialStage(EvolutionSession& session) : session_(session) {}

    MutationKind mutate(std::string& mutantDna, std::int32_t& generationCounter,
                        RandomGenerator& random) override {
        return mutateDna(mutantDna, generationCounter, random, session_.host.screen);
    }

    void mutantMade(const std::string& mutantDna) override {
        expressGene(1, session_.showMutants, mutantDna, session_.host.screen, session_.host.plane);
        restoreFailureMessage(session_);
    }

    float scoreMutant(const std::string&) override {
        return evaluateLifeValue(1, session_.showMutants, session_.host.plane);
    }

    void mutantScored(std::int32_t trialNumber, float lifeValue) override {
        showStatus(session_.host.screen, mutantSide, trialNumber, lifeValue);
    }

    void mutantAccepted(const GeneRecord& record, float lifeValue) override {
        // Page 1 shows the same creature while page 0 is redrawn.
        expressGene(0, 1, record.dna, session_.host.screen, session_.host.plane);
        restoreFailureMessage(session_);
        recordAcceptance(session_, lifeValue);
        session_.host.bell.ringBell();
    }

private:
    EvolutionSession& session_;
};

}  // namespace

GeneRecord loadStartupGene(std::string_view commandText, const std::filesystem::path& folder) {
    const FileNames names = deriveFileNames(commandText);
    GeneRecord record;
    record.geneName = names.geneName;
    const std::filesystem::path path = findIgnoringCase(folder / hostPath(names.fileName));
    warnOfLineFeedLines(path, readGeneFile(path, record));
    return record;
}

void runEvolution(Host& host, GeneRecord& record, const EvolutionOptions& options) {
    EvolutionSession session(host, record, options.folder);
    expressGene(0, 0, record.dna, host.screen, host.plane);
    const float loadedLifeValue = evaluateLifeValue(0, session.showMutants, host.plane);
    EvolutionState state = startEvolution(record, loadedLifeValue);
    host.progress.referenceChanged(record, state.referenceLifeValue, state.random.state(),
                                   ReferenceChange::loaded);
    ShownTrialStage stage(session);
    std::string mutantDna;
    std::int64_t trial = 0;
    for (;;) {
        showStatus(host.screen, referenceSide, record.birthGeneration, state.referenceLifeValue);
        for (;;) {
            // The limit is checked only here, so the last trial's acceptance and the left
            // panel's update with the new reference are finished first.
            if (options.trialLimit && trial >= *options.trialLimit) throw TrialLimitReached{{0}};
            ++trial;
            host.progress.trialStarting(trial);
            if (host.runChanges != nullptr) makeRunChanges(session, state, *host.runChanges);
            if (std::optional<std::string> key = host.keys.pollKey()) handleKey(session, *key);
            const TrialResult result = runTrial(record, state, stage, mutantDna);
            // After an acceptance the record holds the mutant, the scratch text the former one.
            host.progress.trialFinished(trial, result, result.accepted ? record.dna : mutantDna);
            if (result.accepted) {
                host.progress.referenceChanged(record, state.referenceLifeValue,
                                               state.random.state(), ReferenceChange::accepted);
                break;
            }
        }
    }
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

        try {
            outcome.record = loadStartupGene(commandText, options.folder);
        } catch (const FileFailure& failure) {
            host.screen.printText("", true);
            host.screen.printText(failure.shiftJisMessage(), true);
            host.failure.reportFailure(failure.shiftJisMessage());
            outcome.exitStatus = 1;
            outcome.reason = EndReason::startupFailure;
            return outcome;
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
