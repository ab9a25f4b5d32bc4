// What the program asks of a window, whatever draws it: the host's hooks, and running the
// program beside the window. The commands reach the window only through this, so that the
// window's libraries are loaded only when a window opens.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "evolution/front_end.h"

namespace codon {

// A gene file dropped onto the window, and the window as the drop found it, so that the run
// started on the gene looks as the one it replaces did.
struct DroppedGene {
    std::filesystem::path file;
    bool muted = false;
    bool fullScreen = false;
    bool panelShown = false;
    int pace = 0;  // trials per second, 0 for no limit
};

// A front-end with a window of its own, which it keeps shown while the program runs beside it.
// A brood on show waits on its clicks and keys once the key script has no choice left.
class WindowFrontEnd : public FrontEnd {
public:
    // Runs program on a new thread while this thread keeps the window alive; returns program's
    // result once it has finished, or throws what it threw. Called once.
    virtual int run(const std::function<int()>& program) = 0;
    // Keeps the closing screen on show until a key is pressed, the break key is used or about
    // three seconds pass.
    virtual void holdClosingScreen() = 0;
    // What runs when the display breaks under the window: the same ending as after run returns
    // (the recovery copy, the files asked for); its result is the exit status. The process then
    // ends.
    virtual void setEndingAfterDisplayLoss(std::function<int()> ending) = 0;
    // Any thread: the title shows the notice beside the gene's name for the length given.
    virtual void showNotice(std::string utf8, std::chrono::milliseconds length) = 0;
    // Once run has returned: the gene file dropped onto the window, which ended the run as the
    // break key does; the program is then to start again on it. None when no file was dropped.
    virtual std::optional<DroppedGene> droppedGene() const = 0;
};

}  // namespace codon
