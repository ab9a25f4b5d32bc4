// The key step of every trial: space shows or hides the mutants, K or k starts or stops the
// record log, ESC opens the Save / Quit menu bar.
#pragma once

#include <string_view>

#include "evolution/session.h"
#include "evolution/platform_hooks.h"

namespace codon {

class TextScreen;
class GraphicsPlane;

// Menu selections: Save is highlighted when the menu opens.
namespace menu {
constexpr int save = 0;
constexpr int quit = -1;
constexpr int cancelled = 1;
}  // namespace menu

// Thrown by Quit once the closing screen is shown, so that a front-end can hold it on show.
struct QuitChosen : ProgramEnd {};

// Handles one key; after every key but Quit the menu area is erased. Quit shows the closing
// screen, closes the log and throws QuitChosen with status 0.
void handleKey(EvolutionSession& session, std::string_view key);

// The menu bar on row 24 over its blue box, on the page that is on show.
void drawMenu(TextScreen& screen, GraphicsPlane& plane, int menuSelection, int showMutants);

// Blanks rows 23-25, columns 27-54 and the box behind them on the active page.
void eraseMenuArea(TextScreen& screen, GraphicsPlane& plane);

// "記録中" in the title bar, or the bar's own reverse-video blanks again.
void showRecordingIndicator(TextScreen& screen, bool recording);

}  // namespace codon
