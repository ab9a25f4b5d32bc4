// The SDL2 window front-end: shows the emulated screen, takes the keyboard, sounds the bell.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/key_script.h"

namespace codon {

struct SdlOptions {
    int scale = 2;
    bool mute = false;
    std::string titleUtf8 = "Codon Garden";
    KeyScript* script = nullptr;  // keys given ahead, on top of the real keyboard
};

// Implements the host's hooks for a window. The thread that creates the front-end owns the
// window: run makes it present frames and gather events while the program runs on a thread of
// its own, so the display never slows the program. The hooks below are for that program only;
// they never wait for the display, except for copying the screen when a frame is due. The
// break key (closing the window, Ctrl+C or Pause in it, SIGINT, SIGTERM) throws
// ProgramEnd{130} from the next pollKey, waitKey or ringBell.
class SdlFrontEnd : public KeySource, public Bell, public FailureHook, public ProgressObserver {
public:
    // Throws std::runtime_error with a one-line message when no window can be opened, or when
    // it would be opened on no display at all (unless SDL_VIDEODRIVER names a driver).
    SdlFrontEnd(TextScreen& screen, GraphicsPlane& plane, SdlOptions options);
    ~SdlFrontEnd() override;

    // Runs program on a new thread while this thread keeps the window alive; returns program's
    // result once it has finished, or throws what it threw. The screen models belong to
    // program while it runs, and the hooks below may be called only from it. Called once.
    int run(const std::function<int()>& program);

    std::optional<std::string> pollKey() override;
    std::string waitKey() override;
    void ringBell() override;
    void reportFailure(std::string_view shiftJisMessage) override;
    void trialStarting(std::int64_t trial) override;

    void setTitle(const std::string& titleUtf8);
    // Keeps the closing screen on show until a key is pressed, the break key is used or about
    // three seconds pass.
    void holdClosingScreen();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace codon
