// The brood while breeding by eye: its tiles drawn with Dear ImGui over the screen's place in the
// window or in the side area beside it (never on the program's screen or pages), picked by a
// click, the keys 1 to 9, or the arrows and Enter; the tile under the pointer or the cursor shown
// enlarged with its life value and kind of mutation in words. The program's thread hands each
// brood over; the window's thread draws and picks.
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
    // Whether the brood takes the screen's place (over) or the side area (beside).
    bool over() const { return over_; }
    void setOver(bool over) { over_ = over; }
    // Takes a brood handed over since the last call; true when what is on show has changed.
    bool refresh(SDL_Renderer* renderer);
    // A key of breeding while a brood is on show: 1 to 9 pick, the arrows move the cursor, Enter
    // picks the cursor's tile, R asks for another brood, S keeps the tile under the pointer or
    // the cursor. True when the key was taken (its typed text then reaches nobody either).
    bool handleKey(SDL_Keycode key);
    // The typed text of a key handleKey took.
    static bool isBreedingText(const char* text);
    // The tile a keep acts on: the one under the pointer, else the cursor's.
    std::size_t focusedTile() const { return hovered_.value_or(cursor_); }
    // Draws the tiles in the current ImGui window, which is the side area; a click picks.
    void drawBeside();
    // Draws the tiles in a window of their own over area (in window coordinates), large, with the
    // focused tile enlarged beside them.
    void drawOver(float x, float y, float width, float height);

private:
    void dropTextures();
    int columns() const;
    // The grid of tiles with their labels, each side pixels square.
    void drawGrid(float side);
    // The focused tile at side pixels, with its words beside or below it.
    void drawFocused(float side);
    void drawButtons();
    void chooseOnce(BreedChange change);

    std::function<void(BreedChange)> choose_;
    std::mutex mutex_;
    std::optional<Brood> handedOver_;  // guarded by mutex_
    bool handedOverEnd_ = false;  // guarded by mutex_: breeding has ended
    std::uint64_t serial_ = 0;  // guarded by mutex_
    std::uint64_t shownSerial_ = 0;
    std::optional<Brood> shown_;
    std::vector<SdlTexture> pictures_;
    // Whether each tile's drawing reaches the viewport's edge, which is why a life value is 0.
    std::vector<bool> reachesBorder_;
    // A choice made for the brood on show: no second one until the next brood comes.
    bool chosen_ = false;
    bool over_ = true;
    // The keyboard's tile, kept from one brood to the next so that Enter after Enter goes on in
    // the same place; and the tile under the pointer in the last frame drawn.
    std::size_t cursor_ = 0;
    std::optional<std::size_t> hovered_;
};

}  // namespace codon
