// The brood beside the emulated screen while breeding by eye: its tiles drawn with Dear ImGui in
// the window's side area (never on the program's screen or pages), picked by a click or the keys
// 1 to 9. The program's thread hands each brood over; the window's thread draws and picks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "evolution/brood.h"
#include "frontends/sdl/sdl_handles.h"
#include "evolution/run_changes.h"

namespace codon {

class BroodView {
public:
    // choose passes a choice on to the run (and wakes the program waiting for it).
    explicit BroodView(std::function<void(BreedChange)> choose) : choose_(std::move(choose)) {}
    ~BroodView();
    BroodView(const BroodView&) = delete;
    BroodView& operator=(const BroodView&) = delete;

    // --- the program's thread ---
    void setBrood(const Brood* brood);

    // --- the window's thread ---
    // Whether a brood is on show, as of the last call of refresh.
    bool onShow() const { return shown_.has_value(); }
    // Takes a brood handed over since the last call; true when what is on show has changed.
    bool refresh(SDL_Renderer* renderer);
    // A key of breeding while a brood is on show: 1 to 9 pick, R asks for another brood. True
    // when the key was taken (its typed text then reaches nobody either).
    bool handleKey(SDL_Keycode key);
    // The typed text of a key handleKey took.
    static bool isBreedingText(const char* text);
    // Draws the tiles in the current ImGui window; a click picks.
    void draw();

private:
    void dropTextures();

    std::function<void(BreedChange)> choose_;
    std::mutex mutex_;
    std::optional<Brood> handedOver_;  // guarded by mutex_
    bool handedOverEnd_ = false;       // guarded by mutex_: breeding has ended
    std::uint64_t serial_ = 0;         // guarded by mutex_
    std::uint64_t shownSerial_ = 0;
    std::optional<Brood> shown_;
    std::vector<SdlTexture> pictures_;
    // A choice made for the brood on show: no second one until the next brood comes.
    bool chosen_ = false;
};

}  // namespace codon
