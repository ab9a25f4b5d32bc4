// The key step: space, K or k, and the ESC menu with Save and Quit.
#include "evolution/key_commands.h"

#include "evolution/save_dialog.h"
#include "evolution/screen_frame.h"
#include "genefile/file_failure.h"
#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "machine/keyboard.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

constexpr int menuColumn = 27;
constexpr int menuWidth = 28;
const std::string menuBlanks(menuWidth, ' ');

constexpr int indicatorColumn = 72;

// The box behind the menu bar, in world coordinates.
constexpr float boxLeft = -100, boxTop = -229, boxRight = 100, boxBottom = -261;

bool isKey(std::string_view key, char code) { return key.size() == 1 && key[0] == code; }

void toggleMutants(EvolutionSession& session) {
    TextScreen& screen = session.host.screen;
    if (session.showMutants == 1) {
        session.showMutants = 0;
        // With the mutants hidden, the reference's DNA is listed where the codons were echoed.
        screen.setTextWindow(16, 25);
        screen.clearTextWindow();
        screen.printText(session.record.dna, true);
        screen.setTextWindow(1, 25);
    } else {
        session.showMutants = 1;
    }
    session.host.progress.mutantsShownChanged(session.showMutants == 1);
}

void toggleRecording(EvolutionSession& session) {
    if (session.recording == 1) {
        stopRecording(session);
        return;
    }
    try {
        session.log.openRecordLog(session.recordLogPath(), session.record.geneName,
                                  session.record.parentName);
    } catch (const FileFailure& failure) {
        // Recording never started; the evolution goes on without a log.
        showRunFailure(session, session.recordLogPath(), failure);
        return;
    }
    session.recording = 1;
    showRecordingIndicator(session.host.screen, true);
    session.host.progress.recordingChanged(true, session.recordLogPath());
}

[[noreturn]] void quit(EvolutionSession& session) {
    TextScreen& screen = session.host.screen;
    screen.setTextWindow(1, 25);
    screen.clearScreen();
    screen.printText(quitBanner(), false);
    screen.setTextColour(attribute::blinkingWhite);
    screen.printText("END", true);
    screen.setTextColour(attribute::normalWhite);
    int status = 0;
    if (session.recording == 1) {
        session.recording = 0;
        try {
            session.log.closeRecordLog();
        } catch (const FileFailure& failure) {
            // The last lines of the log are lost: say so on the closing screen and to the host.
            screen.printText("", true);
            screen.printText(failure.shiftJisMessage(), true);
            session.host.failure.reportFailure(failure.shiftJisMessage());
            session.host.progress.runFailed(session.recordLogPath().lexically_normal().string() + ": " +
                                            failure.what());
            status = 1;
        }
    }
    throw QuitChosen{{status}};
}

void openMenu(EvolutionSession& session) {
    Host& host = session.host;
    int selection = menu::save;
    for (;;) {
        drawMenu(host.screen, host.plane, selection, session.showMutants);
        const std::string key = host.keys.waitKey();
        if (isKey(key, keycode::left)) selection = menu::save;
        if (isKey(key, keycode::right)) selection = menu::quit;
        if (isKey(key, keycode::escape)) selection = menu::cancelled;
        if (isKey(key, keycode::enter) || isKey(key, keycode::escape)) break;
    }
    if (selection == menu::quit) quit(session);
    if (selection == menu::save) {
        SavedGeneFile saved;
        try {
            if (saveGene(host.screen, host.keys, session.record, session.folder, session.replacedFolder,
                         &saved)) {
                host.progress.geneRenamed(session.record);
                host.progress.geneSaved(saved.file, saved.keptOld);
            }
        } catch (const FileFailure& failure) {
            // The evolved gene is not thrown away: the record keeps its names and the run goes on.
            showRunFailure(session, saved.file, failure);
        }
    }
}

}  // namespace

void showRecordingIndicator(TextScreen& screen, bool recording) {
    screen.setTextColour(attribute::reverseWhite);
    screen.locateText(1, indicatorColumn);
    screen.printText(recording ? sjis("記録中") : std::string(8, ' '), true);
    screen.setTextColour(attribute::normalWhite);
}

void drawMenu(TextScreen& screen, GraphicsPlane& plane, int menuSelection, int showMutants) {
    screen.locateText(23, menuColumn);
    screen.printText(menuBlanks, false);
    screen.locateText(25, menuColumn);
    screen.printText(menuBlanks, false);

    screen.locateText(24, menuColumn);
    screen.printText("       ", false);
    screen.setTextColour(menuSelection * 8 + 15);
    screen.printText(sjis("保存"), false);
    screen.setTextColour(attribute::normalWhite);
    screen.printText("      ", false);
    screen.setTextColour(7 - menuSelection * 8);
    screen.printText(sjis("終了"), false);
    screen.setTextColour(attribute::normalWhite);
    screen.printText("       ", false);

    // The menu goes over whichever individual is on show.
    plane.selectPages(showMutants, showMutants);
    plane.resetView();
    plane.fillBox(boxLeft, boxTop, boxRight, boxBottom, 1);
    plane.drawBox(boxLeft, boxTop, boxRight, boxBottom, 7);
}

void eraseMenuArea(TextScreen& screen, GraphicsPlane& plane) {
    plane.fillBox(boxLeft, boxTop, boxRight, boxBottom, 0);
    for (int row = 23; row <= 25; ++row) {
        screen.locateText(row, menuColumn);
        screen.printText(menuBlanks, false);
    }
}

void handleKey(EvolutionSession& session, std::string_view key) {
    // Every key writes over the echo rows or the pages, or opens a dialog that someone watches.
    session.painting.catchUp();
    // A failure shown since the last key goes before this key acts: the menu bar redraws only
    // 28 columns, and a wider message's tail would stay beside it.
    eraseFailureMessage(session);

    if (isKey(key, keycode::space)) {
        toggleMutants(session);
    } else if (isKey(key, 'K') || isKey(key, 'k')) {
        toggleRecording(session);
    } else if (isKey(key, keycode::escape)) {
        openMenu(session);
    }

    eraseMenuArea(session.host.screen, session.host.plane);
    // A failure of this very key stays on show until the next one.
    restoreFailureMessage(session);
}

}  // namespace codon
