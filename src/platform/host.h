// Everything the interactive program reaches of its host, bundled: the screen models it draws
// on and the hooks a front-end provides.
#pragma once

#include <cstdint>

#include "platform/graphics_plane.h"
#include "platform/keyboard.h"
#include "platform/platform_hooks.h"
#include "platform/text_screen.h"

namespace codon {

// Told where the program is, so that a front-end can show frames and a key script can release
// keys by trial.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    // Before the key step of each trial; 1 is the first trial after start-up.
    virtual void trialStarting(std::int64_t trial) { (void)trial; }
};

struct Host {
    TextScreen& screen;
    GraphicsPlane& plane;
    KeySource& keys;
    Bell& bell;
    FailureHook& failure;
    ProgressObserver& progress;
};

}  // namespace codon
