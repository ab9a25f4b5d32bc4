// The console bell through SDL audio: a short, high square-wave beep, on a
// device opened ahead by prepare or else the first time the bell rings.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace codon {

constexpr int beepFrequencyHz = 2000;
constexpr int beepLengthMs = 100;

// One beep as signed 16-bit mono samples at the given rate.
std::vector<std::int16_t> makeBeepSamples(int sampleRate, int frequencyHz = beepFrequencyHz,
                                          int lengthMs = beepLengthMs);

class BeepPlayer {
public:
    BeepPlayer() = default;
    ~BeepPlayer();
    BeepPlayer(const BeepPlayer&) = delete;
    BeepPlayer& operator=(const BeepPlayer&) = delete;

    // Opens the device now, on the thread that owns SDL's subsystems, so that play and
    // stillQueued can then be called from another thread; false when there is none.
    bool prepare() { return open(); }
    // Queues one beep; false when there is no audio device (the bell is then silent).
    bool play();
    // True while queued sound has not yet gone to the device.
    bool stillQueued() const;

private:
    bool open();

    bool tried_ = false;
    bool audioStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<std::int16_t> samples_;
};

}  // namespace codon
