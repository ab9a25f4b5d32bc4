// Drawing a creature on a graphics page while its codons are echoed into the text window.
#include <string_view>

#include "expression/expression.h"
#include "machine/graphics_plane.h"
#include "machine/text_screen.h"

namespace codon {
namespace {

constexpr int skippedTextColour = 4;  // red
constexpr int textColourAfterSkip = 7;  // white

class ScreenSink final : public ExpressionSink {
public:
    ScreenSink(TextScreen& screen, GraphicsPlane& plane, bool echo)
        : screen_(screen), plane_(plane), echo_(echo) {}

    void echoCodon(std::string_view threeCharacters) override {
        if (echo_) screen_.printText(threeCharacters, false);
    }
    void echoSkipped(std::string_view stretch) override {
        if (!echo_) return;
        screen_.setTextColour(skippedTextColour);
        screen_.printText(stretch, false);
        screen_.setTextColour(textColourAfterSkip);
    }
    void fill(const PenBox& box) override { plane_.fillBox(box.x1, box.y1, box.x2, box.y2, box.colour); }

private:
    TextScreen& screen_;
    GraphicsPlane& plane_;
    bool echo_;
};

}  // namespace

void expressGene(int activePage, int visiblePage, std::string_view dna, TextScreen& screen,
                 GraphicsPlane& plane) {
    plane.selectPages(activePage, visiblePage);
    plane.setView(creatureViewport.left, creatureViewport.top, creatureViewport.right,
                  creatureViewport.bottom);
    screen.setTextWindow(16, 25);
    if (visiblePage == 0) {
        // The window keeps its text: a hidden mutant must not wipe the reference's listing.
        plane.clearView();
    } else {
        // What clearScreen does (blank the window, clear the view), done on the plane given
        // here, so that a screen attached to no plane or another one still leaves a clean view.
        screen.clearTextWindow();
        plane.clearView();
    }

    // A mutant drawn unseen behind the shown reference prints nothing.
    const bool echo = !(activePage == 1 && visiblePage == 0);
    ScreenSink sink(screen, plane, echo);
    interpretGene(dna, sink);

    screen.setTextWindow(1, 25);
}

}  // namespace codon
