// The record step of an acceptance.
#include "evolution/record_step.h"

#include "evolution/key_commands.h"
#include "genefile/file_failure.h"
#include "genefile/record_log.h"

namespace codon {

namespace {

// The log stopped before the disk was full. It is closed whole; the bell rings once, the
// front-end tells why, and the run's end says it as it says a full disk.
void recordingStoppedShort(EvolutionSession& session, RecordLogStop stop) {
    session.recording = 0;
    showRecordingIndicator(session.host.screen, false);
    session.host.progress.recordingChanged(false, session.recordLogPath());
    session.host.bell.ringBell();
    const std::string reason = recordLogStopReason(stop, session.log);
    session.host.progress.recordLogStopped(session.recordLogPath(), reason);
    session.host.progress.runFailed(session.recordLogPath().lexically_normal().string() +
                                    ": recording stopped, " + reason);
}

}  // namespace

void recordAcceptance(EvolutionSession& session, float referenceLifeValue) {
    if (session.recording != 1) return;
    try {
        const RecordLogStop stop = session.log.appendRecord(session.record.dna,
                                                            session.record.birthGeneration,
                                                            referenceLifeValue);
        if (stop != RecordLogStop::none) recordingStoppedShort(session, stop);
    } catch (const FileFailure& failure) {
        session.recording = 0;
        showRecordingIndicator(session.host.screen, false);
        session.host.progress.recordingChanged(false, session.recordLogPath());
        // The log keeps its whole records; the run goes on without recording, and ends saying so.
        showRunFailure(session, session.recordLogPath(), failure);
    }
}

}  // namespace codon
