// The text a trial prints on the panels (the mutation's label, the generation and life value of
// either side), put off until someone looks, as the creatures' painting is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/pending_painting.h"
#include "mutation/mutation.h"

namespace codon {

class TextScreen;

// Stands for the label mutateDna prints and for showStatus. Done at once, each prints its
// numbers, which costs more than the rest of a short gene's trial does. Put off, each only moves
// the cursor where printing leaves it; the cells are written when the screen is read or written
// by anything else. Only the last of a run of prints at one place matters then, as long as it
// covers every cell the ones before it covered: the label always does. A narrower life value
// leaves only blanks of the one before it uncovered (each value is followed by eleven), so it
// is printed later with as many more blanks; a narrower generation leaves digits, so what waits
// is printed first.
class DeferredPanelText final : public PendingPainting {
public:
    // With deferring false every call prints at once.
    DeferredPanelText(TextScreen& screen, bool deferring);
    // Prints what is still put off and unlinks the screen, which outlives the program's run.
    ~DeferredPanelText();

    // locateText(7, 71), then the kind's label with a line end, as mutateDna prints it.
    void showMutationLabel(MutationKind kind);
    // showStatus(screen, side, generation, lifeValue).
    void showStatus(int side, std::int32_t generation, float lifeValue);

private:
    struct Status {
        std::int32_t generation = 0;
        float lifeValue = 0.0f;
        int colour = 0;
        std::size_t lifeValueWidth = 0;
        // The cells of row 13 on (wrapping onto row 14) that the value and its blanks cover.
        std::size_t lifeValueCells = 0;
    };

    void paint() override;

    TextScreen& screen_;
    const bool deferring_;
    std::optional<MutationKind> label_;
    int labelColour_ = 0;
    std::optional<Status> status_[2];
};

inline std::uint32_t printedMagnitude(std::int32_t value) {
    return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

// The number of bytes numberPrintText(value) prints, found without printing it: sign or blank,
// the digits, one blank.
inline std::size_t printedWidth(std::int32_t value) {
    const std::uint32_t m = printedMagnitude(value);
    std::size_t digits = 1;
    if (m >= 10000) {
        digits = m >= 100000000 ? 9 : m >= 10000000 ? 8 : m >= 1000000 ? 7 : m >= 100000 ? 6 : 5;
        if (m >= 1000000000) digits = 10;
    } else {
        digits = m >= 1000 ? 4 : m >= 100 ? 3 : m >= 10 ? 2 : 1;
    }
    return digits + 2;
}

}  // namespace codon
