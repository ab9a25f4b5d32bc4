// The SDL2 window front-end: shows the emulated screen, takes the keyboard, sounds the bell.
#pragma once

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

// Implements the host's hooks for a window. pollKey pumps the window's events and presents a
// frame at most once per display refresh; the break key (closing the window, Ctrl+C, Pause)
// throws ProgramEnd{130}.
class SdlFrontEnd : public KeySource, public Bell, public FailureHook, public ProgressObserver {
public:
    // Throws std::runtime_error with a one-line message when no window can be opened.
    SdlFrontEnd(TextScreen& screen, GraphicsPlane& plane, SdlOptions options);
    ~SdlFrontEnd() override;

    std::optional<std::string> pollKey() override;
    std::string waitKey() override;
    void ringBell() override;
    void reportFailure(std::string_view shiftJisMessage) override;
    void trialStarting(std::int64_t trial) override;

    void setTitle(const std::string& titleUtf8);
    // Presents the current screen now.
    void presentNow();
    // Keeps the closing screen on show until a key is pressed or about three seconds pass.
    void holdClosingScreen();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace codon
