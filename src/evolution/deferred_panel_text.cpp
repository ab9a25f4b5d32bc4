// Printing the panels' text only when someone looks.
#include "evolution/deferred_panel_text.h"

#include <algorithm>
#include <cmath>

#include "evolution/screen_frame.h"
#include "machine/number_print.h"
#include "machine/text_screen.h"

namespace codon {

namespace {

constexpr int labelRow = 7;
constexpr int labelColumn = 71;
constexpr std::size_t labelCells = 4;  // two double-byte characters, from column 71 on
// The panel rows and the blanks that follow a life value, as showStatus prints them.
constexpr int generationRow = 11;
constexpr int lifeValueRow = 13;

int statusColumn(int side) { return side * 52 + 18; }

std::uint32_t magnitude(std::int32_t value) { return printedMagnitude(value); }

// The width of lifeValueText(value): whole values print as integers do.
std::size_t lifeValueWidth(float lifeValue) {
    // Below ten million a non-negative value is whole exactly when dropping its fraction keeps it.
    if (lifeValue >= 0.0f && lifeValue < 1.0e7f && !std::signbit(lifeValue)) {
        const auto whole = static_cast<std::int32_t>(lifeValue);
        if (static_cast<float>(whole) == lifeValue) return printedWidth(whole);
    }
    return lifeValueText(lifeValue).size();
}

}  // namespace

DeferredPanelText::DeferredPanelText(TextScreen& screen, bool deferring)
    : screen_(screen), deferring_(deferring) {
    if (deferring_) screen_.deferTextTo(this);
}

DeferredPanelText::~DeferredPanelText() {
    paintNow();
    if (deferring_) screen_.deferTextTo(nullptr);
}

void DeferredPanelText::showMutationLabel(MutationKind kind) {
    screen_.locateText(labelRow, labelColumn);
    if (!deferring_ || !screen_.moveCursorAsPrinting(labelCells, true)) {
        screen_.printText(mutationLabel(kind), true);
        return;
    }
    label_ = kind;
    labelColour_ = screen_.textColour();
    markPending();
}

void DeferredPanelText::showStatus(int side, std::int32_t generation, float lifeValue) {
    if (!deferring_) {
        codon::showStatus(screen_, side, generation, lifeValue);
        return;
    }
    Status status{generation, lifeValue, screen_.textColour(), lifeValueWidth(lifeValue), 0};
    status.lifeValueCells = status.lifeValueWidth + blanksAfterLifeValue;
    std::optional<Status>& waiting = status_[side];
    if (waiting) {
        // What the waiting print covers beyond this one, this one must cover as it would.
        const bool blanksBeyond = status.lifeValueCells >= waiting->lifeValueCells ||
                                  (status.lifeValueCells >= waiting->lifeValueWidth &&
                                   status.colour == waiting->colour);
        // A number of no smaller magnitude has no fewer digits, so the widths are seldom needed.
        const bool generationNarrower = magnitude(generation) < magnitude(waiting->generation) &&
                                        printedWidth(generation) < printedWidth(waiting->generation);
        if (generationNarrower || !blanksBeyond) {
            paintNow();
        } else {
            status.lifeValueCells = std::max(status.lifeValueCells, waiting->lifeValueCells);
        }
    }
    const int column = statusColumn(side);
    // The cursor goes on to row 13 after row 11's line end, so row 11 matters only where that
    // text would scroll the window, which only a window ending on row 11 or 12 makes it do.
    bool moved = true;
    if (screen_.windowBottom() == generationRow || screen_.windowBottom() == generationRow + 1) {
        screen_.locateText(generationRow, column);
        moved = screen_.moveCursorAsPrinting(printedWidth(generation), true);
    }
    screen_.locateText(lifeValueRow, column);
    if (!moved || !screen_.moveCursorAsPrinting(status.lifeValueWidth + blanksAfterLifeValue, false)) {
        codon::showStatus(screen_, side, generation, lifeValue);
        return;
    }
    waiting = status;
    markPending();
}

void DeferredPanelText::paint() {
    const TextCursorState cursor = screen_.cursorState();
    // Rows 7 to 14 never scroll in the whole-screen window, and a print that would have
    // scrolled the window of its time was never put off (the cursor refused to move), so each
    // print writes here the cells it would have written then.
    screen_.setTextWindow(1, TextScreen::rowCount);
    if (label_) {
        screen_.setTextColour(labelColour_);
        screen_.locateText(labelRow, labelColumn);
        screen_.printText(mutationLabel(*label_), true);
        label_.reset();
    }
    for (int side = 0; side < 2; ++side) {
        if (!status_[side]) continue;
        screen_.setTextColour(status_[side]->colour);
        const Status& status = *status_[side];
        codon::showStatus(screen_, side, status.generation, status.lifeValue,
                          status.lifeValueCells - status.lifeValueWidth);
        status_[side].reset();
    }
    screen_.restoreCursorState(cursor);
}

}  // namespace codon
