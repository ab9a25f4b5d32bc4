// The record step of an acceptance.
#include "evolution/record_step.h"

#include "evolution/key_commands.h"
#include "genefile/file_failure.h"

namespace codon {

void recordAcceptance(EvolutionSession& session, float referenceLifeValue) {
    if (session.recording != 1) return;
    try {
        session.log.appendRecord(session.record.dna, session.record.birthGeneration,
                                 referenceLifeValue);
    } catch (const FileFailure& failure) {
        session.recording = 0;
        showRecordingIndicator(session.host.screen, false);
        session.host.progress.recordingChanged(false, session.recordLogPath());
        // The log keeps its whole records; the run goes on without recording, and ends saying so.
        showRunFailure(session, session.recordLogPath(), failure);
    }
}

}  // namespace codon
