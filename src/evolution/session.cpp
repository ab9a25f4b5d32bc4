// The failure shown in the menu area, and stopping the record log.
#include "evolution/session.h"

#include <cstdint>
#include <string_view>

#include "evolution/key_commands.h"
#include "genefile/file_failure.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

constexpr int failureRow = 25;
constexpr int failureColumn = 27;
// Row 25 is the last: a message running past column 80 would scroll the whole screen.
constexpr int failureRoom = TextScreen::columnCount - failureColumn + 1;

// The message as it fits on the rest of row 25, never splitting a double-byte character.
std::string_view shownPart(std::string_view message) {
    std::size_t kept = 0;
    while (kept < message.size()) {
        const bool pair = isShiftJisLeadByte(static_cast<std::uint8_t>(message[kept])) &&
                          kept + 1 < message.size();
        const std::size_t next = kept + (pair ? 2 : 1);
        if (next > static_cast<std::size_t>(failureRoom)) break;
        kept = next;
    }
    return message.substr(0, kept);
}

}  // namespace

void showFailureInMenuArea(EvolutionSession& session, std::string shiftJisMessage) {
    session.painting.catchUp();
    // A longer message before this one must not leave its tail beside it.
    eraseFailureMessage(session);
    session.failureMessage = std::move(shiftJisMessage);
    restoreFailureMessage(session);
}

void showRunFailure(EvolutionSession& session, const std::filesystem::path& file,
                    const FileFailure& failure) {
    showFailureInMenuArea(session, failure.shiftJisMessage());
    session.host.progress.runFailed(file.lexically_normal().string() + ": " + failure.what());
}

void restoreFailureMessage(EvolutionSession& session) {
    if (session.failureMessage.empty()) return;
    TextScreen& screen = session.host.screen;
    const int colour = screen.textColour();
    const std::string_view shown = shownPart(session.failureMessage);
    screen.setTextColour(attribute::normalWhite);
    screen.locateText(failureRow, failureColumn);
    screen.printText(shown, false);
    screen.setTextColour(colour);
    session.failureShownWidth = static_cast<int>(shown.size());
}

void eraseFailureMessage(EvolutionSession& session) {
    session.failureMessage.clear();
    if (session.failureShownWidth == 0) return;
    TextScreen& screen = session.host.screen;
    const int colour = screen.textColour();
    screen.setTextColour(attribute::normalWhite);
    screen.locateText(failureRow, failureColumn);
    screen.printText(std::string(static_cast<std::size_t>(session.failureShownWidth), ' '), false);
    screen.setTextColour(colour);
    session.failureShownWidth = 0;
}

void stopRecording(EvolutionSession& session) {
    session.recording = 0;
    showRecordingIndicator(session.host.screen, false);
    session.host.progress.recordingChanged(false, session.recordLogPath());
    try {
        session.log.closeRecordLog();
    } catch (const FileFailure& failure) {
        showRunFailure(session, session.recordLogPath(), failure);
    }
}

}  // namespace codon
