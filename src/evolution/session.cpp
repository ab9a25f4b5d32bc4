// The failure shown in the menu area, and stopping the record log.
#include "evolution/session.h"

#include "evolution/key_commands.h"
#include "genefile/file_failure.h"
#include "platform/text_screen.h"

namespace codon {

namespace {
constexpr int failureRow = 25;
constexpr int failureColumn = 27;
}  // namespace

void showFailureInMenuArea(EvolutionSession& session, std::string shiftJisMessage) {
    session.failureMessage = std::move(shiftJisMessage);
    restoreFailureMessage(session);
}

void restoreFailureMessage(EvolutionSession& session) {
    if (session.failureMessage.empty()) return;
    TextScreen& screen = session.host.screen;
    const int colour = screen.textColour();
    screen.setTextColour(attribute::normalWhite);
    screen.locateText(failureRow, failureColumn);
    screen.printText(session.failureMessage, false);
    screen.setTextColour(colour);
}

void stopRecording(EvolutionSession& session) {
    session.recording = 0;
    showRecordingIndicator(session.host.screen, false);
    session.host.progress.recordingChanged(false, session.recordLogPath());
    try {
        session.log.closeRecordLog();
    } catch (const FileFailure& failure) {
        showFailureInMenuArea(session, failure.shiftJisMessage());
    }
}

}  // namespace codon
