// Painting the captions, in the screen's own font on dark boxes, into a texture over the screen.
#include "frontends/sdl/sdl_captions.h"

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
constexpr Rgb boxMarker{1, 1, 1};
constexpr std::uint8_t boxAlpha = 215;

}  // namespace

void SdlCaptionLayer::draw(const TextScreen& screen, const SDL_Rect& screenPlace) {
    const std::vector<PlacedCaption> captions = captionsFor(screen);
    std::string key;
    for (const PlacedCaption& caption : captions) {
        key += std::to_string(caption.row) + ":" + std::to_string(caption.column) + ":" + caption.english + "\n";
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
        for (const PlacedCaption& caption : captions) {
            const int x = (caption.column - 1) * cellWidth;
            const int y = (caption.row - 1) * cellHeight;
            const int width = static_cast<int>(caption.english.size()) * cellWidth;
            for (int row = y; row < y + cellHeight && row < picture.height; ++row) {
                for (int column = std::max(0, x - 2); column < x + width + 2 && column < picture.width; ++column) {
                    picture.set(column, row, boxMarker);
                }
            }
            drawText(picture, x, y, caption.english, captionColour);
        }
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
        SDL_UpdateTexture(texture_.get(), nullptr, rgba.data(), picture.width * 4);
        drawnKey_ = std::move(key);
    }
    // Whole multiples keep the captions' pixels sharp, as the screen's are.
    SDL_SetTextureScaleMode(texture_.get(), screenPlace.w >= GraphicsPlane::width ? SDL_ScaleModeNearest
                                                                            : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, &screenPlace);
}

}  // namespace codon
