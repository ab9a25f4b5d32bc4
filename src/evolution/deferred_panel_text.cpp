// Printing the panels' text only when someone looks.
#include "evolution/deferred_panel_text.h"

#include <cmath>
#include <cstdlib>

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
constexpr std::size_t blanksAfterLifeValue = 11;

int statusColumn(int side) { return side * 52 + 18; }

// The width of lifeValueText(value): whole values print as integers do.
std::size_t lifeValueWidth(float lifeValue) {
    if (lifeValue >= 0.0f && lifeValue < 1.0e7f && !std::signbit(lifeValue) &&
        lifeValue == std::floor(lifeValue)) {
        return printedWidth(static_cast<std::int32_t>(lifeValue));
    }
    return lifeValueText(lifeValue).size();
}

}  // namespace

std::size_t printedWidth(std::int32_t value) {
    // Sign or blank, the digits, one blank.
    std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(value)));
    std::size_t digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits + 2;
}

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
    Status status{generation, lifeValue, screen_.textColour(), printedWidth(generation),
                  lifeValueWidth(lifeValue)};
    std::optional<Status>& waiting = status_[side];
    // A narrower number leaves the tail of the wider one before it on show.
    if (waiting && (status.generationWidth < waiting->generationWidth ||
                    status.lifeValueWidth < waiting->lifeValueWidth)) {
        paintNow();
    }
    const int column = statusColumn(side);
    screen_.locateText(generationRow, column);
    const bool moved = screen_.moveCursorAsPrinting(status.generationWidth, true);
    screen_.locateText(lifeValueRow, column);
    if (!moved ||
        !screen_.moveCursorAsPrinting(status.lifeValueWidth + blanksAfterLifeValue, false)) {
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
        codon::showStatus(screen_, side, status_[side]->generation, status_[side]->lifeValue);
        status_[side].reset();
    }
    screen_.restoreCursorState(cursor);
}

}  // namespace codon
