// The window's frames: the composed screen presented at the display's refresh, with the
// captions, the explaining overlay and the panel beside it; the panel's room; the title.
#include "frontends/sdl/sdl_window_state.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "expression/expression.h"
#include "insight/page_terms.h"
#include "pictures/explain_overlay.h"
#include "pictures/image_drawing.h"
#include "frontends/shared/screen_figures.h"
#include "frontends/shared/notices.h"
#include "frontends/shared/window_title.h"

namespace codon {

using namespace sdlwindow;

namespace {

// The overlay is drawn at least this many pixels per world unit, so that the numbers of
// neighbouring blocks stay apart.
constexpr int overlayDrawScale = defaultExplainScale;
// The overlay's marks for the border reach this far outside the viewport.
constexpr int overlayMargin = 6;
constexpr int viewportSide = creatureSide;
constexpr int overlaySide = viewportSide + 2 * overlayMargin;

// The part of the composed screen under the overlay: the viewport and the margin around it.
RgbImage cropViewport(const RgbImage& screen) {
    const int left = creatureViewport.left - overlayMargin;
    const int top = creatureViewport.top - overlayMargin;
    const int side = overlaySide;
    RgbImage crop(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) crop.set(x, y, screen.at(left + x, top + y));
    }
    return crop;
}

}  // namespace

void SdlFrontEnd::Impl::readRefreshRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
        pacer.setRefreshRate(mode.refresh_rate);
    } else {
        pacer.setRefreshRate(0);
    }
}

// The window keeps its size when the side area opens and closes, so that F1 and F3 never make
// it jump: the screen takes the room left beside the panel. Only a window too narrow to hold the
// screen at scale 1 beside the panel grows, once, and it keeps that width afterwards.
// The panel narrows to what the display has room for, down to a width it still reads at;
// past that the window is kept on the display and the screen takes a smaller scale.
void SdlFrontEnd::Impl::showPanel(bool shown) {
    if (shown == panelShown) return;
    panelShown = shown;
    if (!shown) return;
    const Uint32 flags = SDL_GetWindowFlags(window.get());
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    const int wanted = GraphicsPlane::width + InsightPanel::baseWidth;
    if (width >= wanted) {
        panelWidth = InsightPanel::baseWidth;
        return;
    }
    int room = InsightPanel::baseWidth;
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    int left = 0, right = 0, top = 0, bottom = 0;
    SDL_GetWindowBordersSize(window.get(), &top, &left, &bottom, &right);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        room = usable.w - left - right - GraphicsPlane::width;
    }
    panelWidth = std::clamp(room, InsightPanel::narrowestWidth, static_cast<int>(InsightPanel::baseWidth));
    int grown = std::max(width, GraphicsPlane::width + panelWidth);
    if (usable.w > 0) grown = std::min(grown, usable.w - left - right);
    if (grown <= width) return;
    SDL_SetWindowSize(window.get(), grown, height);
    if (usable.w > 0) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window.get(), &x, &y);
        // Moved left as far as needed to keep the panel on the display.
        const int overhang = x + grown + right - (usable.x + usable.w);
        if (overhang > 0) SDL_SetWindowPosition(window.get(), std::max(usable.x + left, x - overhang), y);
    }
}

// The panel's width in output pixels, which differ from the window's on a high-density
// display.
int SdlFrontEnd::Impl::panelOutputWidth(int outputWidth) const {
    if (!panelShown) return 0;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window.get(), &windowWidth, &windowHeight);
    const double density = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
    int width = static_cast<int>(panelWidth * density);
    if ((SDL_GetWindowFlags(window.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0 &&
        !broodOver()) {
        // A window that fills the display gives the panel (and a brood beside the screen) what
        // the screen at its largest whole scale beside the panel leaves over; a brood over the
        // screen's place takes that room itself.
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer.get(), nullptr, &outputHeight);
        const int narrowest = static_cast<int>(InsightPanel::baseWidth * density);
        const int scale = std::max(1, std::min((outputWidth - narrowest) / GraphicsPlane::width,
                                               outputHeight / GraphicsPlane::height));
        width = std::max(narrowest, outputWidth - scale * GraphicsPlane::width);
    }
    return std::min(outputWidth / 2, width);
}

// The overlay that explains the creature on display, drawn over the viewport's place.
void SdlFrontEnd::Impl::drawOverlay(const RgbImage& image, const ScreenPlacement& placement) {
    const LifeValueTerms terms = lifeValueTermsOfPage(shown.plane, shown.plane.visiblePage());
    const int drawScale = std::max(overlayDrawScale, placement.width / GraphicsPlane::width);
    RgbImage picture = scaleImage(cropViewport(image), drawScale);
    drawExplainOverlay(picture, overlayMargin * drawScale, overlayMargin * drawScale, drawScale, terms);
    if (!overlayTexture || overlayTextureSide != picture.width) {
        overlayTexture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB24,
                                               SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height));
        overlayTextureSide = picture.width;
        if (!overlayTexture) return;
    }
    SDL_UpdateTexture(overlayTexture.get(), nullptr, picture.rgb.data(), picture.width * 3);
    SDL_SetTextureScaleMode(overlayTexture.get(), SDL_ScaleModeLinear);
    const double perPixel = static_cast<double>(placement.width) / GraphicsPlane::width;
    const SDL_Rect target{placement.x +
                              static_cast<int>((creatureViewport.left - overlayMargin) * perPixel),
                          placement.y + static_cast<int>((creatureViewport.top - overlayMargin) * perPixel),
                          static_cast<int>(overlaySide * perPixel),
                          static_cast<int>(overlaySide * perPixel)};
    SDL_RenderCopy(renderer.get(), overlayTexture.get(), nullptr, &target);
    drawLegend(terms, target);
}

// The legend of the overlay, at one pixel per output pixel so that its words stay sharp, beside
// the overlay on the side with room for it.
void SdlFrontEnd::Impl::drawLegend(const LifeValueTerms& terms, const SDL_Rect& overlayTarget) {
    constexpr int margin = 8;
    // The most the legend takes, with the border's lines.
    constexpr int legendHeight = 17 * (fontHeight + 6);
    RgbImage legend(explainLegendWidth + 2 * margin, legendHeight + 2 * margin, Rgb{32, 32, 32});
    const int used = drawExplainLegend(legend, margin, margin, terms);
    const int height = std::min(legend.height, used + 2 * margin);
    if (!legendTexture) {
        legendTexture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB24,
                                              SDL_TEXTUREACCESS_STREAMING, legend.width, legend.height));
        if (!legendTexture) return;
    }
    SDL_UpdateTexture(legendTexture.get(), nullptr, legend.rgb.data(), legend.width * 3);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer.get(), &outputWidth, &outputHeight);
    const int pictureWidth = outputWidth - panelOutputWidth(outputWidth);
    constexpr int gap = 6;
    int x = overlayTarget.x + overlayTarget.w + gap;
    if (x + legend.width > pictureWidth) x = std::max(0, overlayTarget.x - gap - legend.width);
    const SDL_Rect source{0, 0, legend.width, height};
    const SDL_Rect place{x, overlayTarget.y, legend.width, height};
    SDL_RenderCopy(renderer.get(), legendTexture.get(), &source, &place);
}

PanelStatus SdlFrontEnd::Impl::panelStatus() {
    PanelStatus status;
    const std::lock_guard lock(paceMutex);
    status.paused = pace.paused();
    // The panel's line says "Pace:" itself.
    std::string label = paceLabel(pace.trialsPerSecond());
    constexpr std::string_view paceWord = "pace ";
    if (label.starts_with(paceWord)) label.erase(0, paceWord.size());
    status.pace = std::move(label);
    status.screen = readScreenFigures(shown.text);
    if (status.screen.mutant.generation) {
        // Read once per mutant shown: the page stays as it is until the next trial's.
        const auto shownMutant = std::make_pair(status.screen.mutant.generation,
                                                status.screen.mutant.lifeValue);
        if (screenMutantTermsOf != shownMutant) {
            screenMutantTerms = lifeValueTermsOfPage(shown.plane, 1);
            screenMutantTermsOf = shownMutant;
        }
        status.screenMutantTerms = screenMutantTerms;
    }
    return status;
}

void SdlFrontEnd::Impl::updateTitle() {
    std::string paceNote;
    bool paused = false;
    {
        const std::lock_guard lock(paceMutex);
        paused = pace.paused();
        if (pace.labelShown(Clock::now())) paceNote = paceLabel(pace.trialsPerSecond());
    }
    {
        std::optional<std::filesystem::path> recording;
        {
            const std::lock_guard lock(recordingMutex);
            recording = recordingLog;
        }
        recordLogGrowth.follow(Clock::now(), recording);
        if (recording) {
            const std::string note = recordingNote(recordLogGrowth.bytes(),
                                                   recordLogGrowth.bytesPerSecond());
            paceNote = paceNote.empty() ? note : paceNote + " \xE2\x80\x94 " + note;
        }
    }
    if (std::string news = notice.current(Clock::now()); !news.empty()) {
        paceNote = paceNote.empty() ? news : paceNote + " \xE2\x80\x94 " + news;
    }
    std::string title = windowTitle(titleName, paceNote, paused);
    if (title == shownTitle) return;
    SDL_SetWindowTitle(window.get(), title.c_str());
    shownTitle = std::move(title);
}

void SdlFrontEnd::Impl::present() {
    const bool blinkLit = blinkLitAt(SDL_GetTicks64());
    const RgbImage image = composeScreen(shown.text, shown.plane, blinkLit);
    if (!frameGuard.beginFrame()) {
        windowDestroyed.store(true);
        return;
    }
    SDL_UpdateTexture(texture.get(), nullptr, image.rgb.data(), image.width * 3);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer.get(), &outputWidth, &outputHeight);
    const int panelWidth = panelOutputWidth(outputWidth);
    const ScreenPlacement placement = placeScreen(outputWidth - panelWidth, outputHeight,
                                                  GraphicsPlane::width, GraphicsPlane::height);
    // Whole multiples keep the pixels square and sharp; a window smaller than the screen is
    // better smoothed than missing rows.
    SDL_SetTextureScaleMode(texture.get(), placement.width >= GraphicsPlane::width ? SDL_ScaleModeNearest
                                                                                   : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer.get());
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    const bool over = panel && broodOver();
    if (!over) {
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &target);
        std::string startupWords;
        {
            const std::lock_guard lock(startupNoteMutex);
            startupWords = startupNote;
        }
        // A start-up failure is said in English without F4: the captions and the reason.
        if (captionsShown || !startupWords.empty()) {
            if (!captions) captions = std::make_unique<SdlCaptionLayer>(renderer.get());
            captions->draw(shown.text, target);
            if (!startupWords.empty()) captions->drawNote(startupWords, target);
        }
    }
    if (panel && imguiShown()) {
        if (panelShown && !over && panel->overlayShown()) drawOverlay(image, placement);
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window.get(), &windowWidth, &windowHeight);
        const double density = outputWidth > 0 ? static_cast<double>(windowWidth) / outputWidth : 1.0;
        const int areaX = static_cast<int>((outputWidth - panelWidth) * density);
        std::optional<SDL_Rect> broodArea;
        std::optional<SDL_Rect> broodOutputArea;
        // A brood over the screen takes the whole picture area, the screen's place and its margins.
        if (over) {
            broodArea = SDL_Rect{0, 0, areaX, windowHeight};
            broodOutputArea = SDL_Rect{0, 0, outputWidth - panelWidth, outputHeight};
        }
        panel->render(SDL_Rect{areaX, 0, panelShown ? windowWidth - areaX : 0, windowHeight},
                      SDL_Rect{outputWidth - panelWidth, 0, panelWidth, outputHeight}, panelStatus(),
                      broodArea, broodOutputArea);
    }
    SDL_RenderPresent(renderer.get());
    frameGuard.endFrame();
    lastPresentMs = nowMs();
    pacer.markPresented(lastPresentMs);
    presentedBlinkLit = blinkLit;
    frameFresh = false;
    windowNeedsRedraw = false;
}

void SdlFrontEnd::Impl::takeArrivedSnapshot() {
    if (!link.takeSnapshot(shown)) return;
    frameFresh = true;
    shownBlinks = false;
    for (int row = 1; row <= TextScreen::rowCount && !shownBlinks; ++row) {
        for (int column = 1; column <= TextScreen::columnCount; ++column) {
            if (shown.text.cell(row, column).attribute & attribute::blinkBit) {
                shownBlinks = true;
                break;
            }
        }
    }
}

bool SdlFrontEnd::Impl::blinkPhaseChanged() const {
    return shownBlinks && presentedBlinkLit != blinkLitAt(SDL_GetTicks64());
}

// What to do once a refresh is due: show a snapshot that has come; else ask for one when the
// program has drawn since; else redraw for the window or the blink phase, which need no
// new snapshot.
void SdlFrontEnd::Impl::refresh() {
    if (frameFresh) {
        present();
        return;
    }
    if (link.programHasDrawn()) {
        if (!link.snapshotRequested()) link.requestSnapshot();
        // A window uncovered or resized while a long trial runs shows the last picture
        // rather than nothing.
        if (windowNeedsRedraw) present();
        return;
    }
    if (windowNeedsRedraw || blinkPhaseChanged() || panelDue()) present();
}

// How long the window's thread may sleep before it has something to do.
int SdlFrontEnd::Impl::sleepMs() const {
    const double now = nowMs();
    const bool frameWork = frameFresh || windowNeedsRedraw ||
                           (link.programHasDrawn() && !link.snapshotRequested());
    double sleep = frameWork     ? pacer.msUntilDue(now)
                   : shownBlinks ? static_cast<double>(msUntilBlinkFlip(SDL_GetTicks64()))
                                 : longestSleepMs;
    sleep = std::min(sleep, static_cast<double>(longestSleepMs));
    if (imguiShown()) sleep = std::min(sleep, std::max(0.0, panelRedrawMs - (now - lastPresentMs)));
    return static_cast<int>(sleep + 0.999);
}

}  // namespace codon
