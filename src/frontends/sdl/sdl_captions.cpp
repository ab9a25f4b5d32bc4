// Painting the captions, in the screen's own font on dark boxes, into a texture over the screen.
#include "frontends/sdl/sdl_captions.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display/screen_image.h"
#include "frontends/shared/screen_captions.h"
#include "machine/graphics_plane.h"

namespace codon {

namespace {

constexpr int cellWidth = 8;
constexpr int cellHeight = 16;
// The captions stand apart from the screen's white text by their colour.
constexpr Rgb captionColour{255, 220, 110};
// Painted first as markers in an RGB picture, then turned into transparency and the box.
constexpr Rgb clearMarker{0, 0, 0};
// One step away from the clear marker, so the conversion below can tell a box from empty screen.
// Text in either marker's colour would be lost.
constexpr Rgb boxMarker{1, 1, 1};
constexpr std::uint8_t boxAlpha = 215;

// The picture's markers as transparency and dark boxes, the rest as it is.
std::vector<std::uint8_t> boxedPixels(const RgbImage& picture) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i) {
        const std::uint8_t* p = &picture.rgb[i * 3];
        std::uint8_t* out = &rgba[i * 4];
        const bool clear = p[0] == clearMarker.r && p[1] == clearMarker.g && p[2] == clearMarker.b;
        const bool box = p[0] == boxMarker.r && p[1] == boxMarker.g && p[2] == boxMarker.b;
        out[0] = box ? 0 : p[0];
        out[1] = box ? 0 : p[1];
        out[2] = box ? 0 : p[2];
        out[3] = clear ? 0 : box ? boxAlpha : 255;
    }
    return rgba;
}

// One line of English in a box, cell by cell from column, on row (both from 1).
void paintLine(RgbImage& picture, int row, int column, std::string_view english) {
    const int x = (column - 1) * cellWidth;
    const int y = (row - 1) * cellHeight;
    const int width = static_cast<int>(english.size()) * cellWidth;
    for (int line = y; line < y + cellHeight && line < picture.height; ++line) {
        for (int at = std::max(0, x - 2); at < x + width + 2 && at < picture.width; ++at) {
            picture.set(at, line, boxMarker);
        }
    }
    drawText(picture, x, y, english, captionColour);
}

// Words too long for one line of the screen, broken at spaces into lines of at most width cells.
std::vector<std::string> wrapped(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

void SdlCaptionLayer::drawNote(const std::string& english, const SDL_Rect& screenPlace) {
    if (!noteTexture_) {
        noteTexture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             GraphicsPlane::width, GraphicsPlane::height));
        if (!noteTexture_) return;
        SDL_SetTextureBlendMode(noteTexture_.get(), SDL_BLENDMODE_BLEND);
        drawnNote_ = "\x01";
    }
    if (english != drawnNote_) {
        RgbImage picture(GraphicsPlane::width, GraphicsPlane::height, clearMarker);
        // At the screen's foot, the last line on row 24, above the menu bar's row.
        constexpr std::size_t lineCells = 76;
        const std::vector<std::string> lines = wrapped(english, lineCells);
        int row = 25 - static_cast<int>(lines.size());
        for (const std::string& line : lines) paintLine(picture, std::max(1, row++), 3, line);
        const std::vector<std::uint8_t> rgba = boxedPixels(picture);
        SDL_UpdateTexture(noteTexture_.get(), nullptr, rgba.data(), picture.width * 4);
        drawnNote_ = english;
    }
    SDL_SetTextureScaleMode(noteTexture_.get(), screenPlace.w >= GraphicsPlane::width
                                                    ? SDL_ScaleModeNearest
                                                    : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, noteTexture_.get(), nullptr, &screenPlace);
}

void SdlCaptionLayer::draw(const TextScreen& screen, const SDL_Rect& screenPlace) {
    const std::vector<PlacedCaption> captions = captionsFor(screen);
    std::string key;
    for (const PlacedCaption& caption : captions) {
        key += std::to_string(caption.row) + ":" + std::to_string(caption.column) + ":" + caption.english +
               "\n";
    }
    if (!texture_) {
        texture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                         GraphicsPlane::width, GraphicsPlane::height));
        if (!texture_) return;
        SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
        drawnKey_ = "\x01";
    }
    if (key != drawnKey_) {
        RgbImage picture(GraphicsPlane::width, GraphicsPlane::height, clearMarker);
        for (const PlacedCaption& caption : captions)
            paintLine(picture, caption.row, caption.column, caption.english);
        const std::vector<std::uint8_t> rgba = boxedPixels(picture);
        SDL_UpdateTexture(texture_.get(), nullptr, rgba.data(), picture.width * 4);
        drawnKey_ = std::move(key);
    }
    // Whole multiples keep the captions' pixels sharp, as the screen's are.
    SDL_SetTextureScaleMode(texture_.get(), screenPlace.w >= GraphicsPlane::width ? SDL_ScaleModeNearest
                                                                                  : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, &screenPlace);
}

}  // namespace codon
