// The bell's sound: sample generation and the lazily opened SDL audio device.
#include "frontends/sdl/sdl_beep.h"

namespace codon {

std::vector<std::int16_t> makeBeepSamples(int sampleRate, int frequencyHz, int lengthMs) {
    if (sampleRate <= 0 || frequencyHz <= 0 || lengthMs <= 0) return {};
    const std::int64_t count = static_cast<std::int64_t>(sampleRate) * lengthMs / 1000;
    // A quarter of full scale: loud enough to hear, soft enough not to startle.
    constexpr std::int16_t level = 8192;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Half-periods counted in whole numbers, so the wave has no drift and no rounding.
        const std::int64_t halfPeriods = i * frequencyHz * 2 / sampleRate;
        samples[static_cast<std::size_t>(i)] = halfPeriods % 2 == 0 ? level
                                                                    : static_cast<std::int16_t>(-level);
    }
    return samples;
}

BeepPlayer::~BeepPlayer() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool BeepPlayer::open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts from this format to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    samples_ = makeBeepSamples(wanted.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool BeepPlayer::play() {
    if (!open()) return false;
    return SDL_QueueAudio(device_, samples_.data(),
                          static_cast<Uint32>(samples_.size() * sizeof(std::int16_t))) == 0;
}

bool BeepPlayer::stillQueued() const { return device_ != 0 && SDL_GetQueuedAudioSize(device_) > 0; }

}  // namespace codon
