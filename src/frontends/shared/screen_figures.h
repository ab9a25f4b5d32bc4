// The figures the emulated screen shows at this moment: each panel's birth generation and life
// value read back from the text where the status panels print them, so that what the window
// shows beside the screen agrees with the screen to the trial.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/text_screen.h"

namespace codon {

struct PanelFigures {
    std::optional<std::int32_t> generation;
    std::optional<float> lifeValue;
};

struct ScreenFigures {
    PanelFigures reference;  // the left panel
    PanelFigures mutant;  // the right panel
};

// A figure that is not a printed number where it belongs (the screen before start-up, a menu
// over it) is left out.
ScreenFigures readScreenFigures(const TextScreen& screen);

}  // namespace codon
